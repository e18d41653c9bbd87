/*
 * Checks how trace events become JSON lines and when those lines reach the file. Formatting is
 * tested alone, from a time, an event name and fields; the file tests go through open and record.
 * A virtual clock that moves only when told makes the expected times exact. A trace that could not
 * open its file or failed to write is off, and record may still be called on it.
 */
#include "engine/automation/trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/platform/clock.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TraceTest, TimeKeepsItsMillisecondsOverALongRun) {
  // Times are rounded to three decimals and trailing zeros are dropped: 1234.5678 gives 1234.568.
  // A tiny negative such as -0.0001 rounds to 0 and must not print as -0.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {0.0333333350718021, "0.033"},
      {1.0, "1"},
      {2.5, "2.5"},
      {1234.5678, "1234.568"},
      {3600.001, "3600.001"},
      {1234567.25, "1234567.25"},
      {-0.0001, "0"},
  };
  for (const auto& [t, text] : cases) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Trace::formatLine(t, "end", {}), std::string(R"({"t":)") + text + R"(,"ev":"end"})");
  }
}

TEST(TraceTest, FieldsAreWrittenAsTypedJson) {
  ValueMap map;
  map["b"] = Value(2);
  map["a"] = Value("x");
  // A whole real keeps all its digits, but 1234567.5 is cut to six significant ones, 1.23457e+06.
  // JSON has no infinity, so that becomes null, and map key a comes out before b although b was
  // set first.
  const std::pair<Value, const char*> cases[] = {
      {Value(5), "5"},
      {Value(-12), "-12"},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value(1.0f), "1"},
      {Value(0.25), "0.25"},
      // Seconds since 1970 keep every digit.
      {Value(1780012800.0), "1780012800"},
      {Value(-86400.0), "-86400"},
      {Value(1234567.5), "1.23457e+06"},
      {Value(std::numeric_limits<double>::infinity()), "null"},
      {Value(), "null"},
      {Value("say \"hi\"\\\n\t\x01"), R"("say \"hi\"\\\n\t\u0001")"},
      {Value("词 ü"), "\"词 ü\""},
      {Value(map), R"({"a":"x","b":2})"},
      {Value(ValueVector{Value(1), Value("y")}), R"([1,"y"])"},
  };
  for (const auto& [value, json] : cases) {
    SCOPED_TRACE(json);
    EXPECT_EQ(Trace::formatLine(0, "setting", {{"key", Value("k")}, {"value", value}}),
              std::string(R"({"t":0,"ev":"setting","key":"k","value":)") + json + "}");
  }
}

TEST(TraceTest, EachLineIsOnDiskAsSoonAsItIsRecorded) {
  test::ScratchDir dir;
  // Declared before the trace, which is given a pointer to it, so that the clock outlives the
  // trace.
  VirtualClock clock;
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open(dir.file("t.jsonl"), error)) << error;
  trace.setClock(&clock);
  trace.record("scene", {{"name", Value("LoadingSence")}});
  clock.advance(1.5);
  trace.record("music-stop");
  // Read while the trace is still open: nothing may wait in a buffer.
  EXPECT_EQ(readLines(dir.file("t.jsonl")),
            (std::vector<std::string>{R"({"t":0,"ev":"scene","name":"LoadingSence"})",
                                      R"({"t":1.5,"ev":"music-stop"})"}));
}

TEST(TraceTest, AnUnopenableFileIsRefusedAndAClosedTraceWritesNothing) {
  test::ScratchDir dir;
  Trace trace;
  std::string error;
  EXPECT_FALSE(trace.open(dir.file("no/such/folder/t.jsonl"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(trace.enabled());
  trace.record("end");
}

TEST(TraceTest, AFailedWriteTurnsTheTraceOffInsteadOfFailingTheApp) {
  // /dev/full opens normally but fails every write for lack of space, so open succeeds and the
  // first record is what turns the trace off.
  std::ifstream probe("/dev/full");
  if (!probe) GTEST_SKIP() << "no /dev/full";
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open("/dev/full", error)) << error;
  trace.record("end");
  EXPECT_FALSE(trace.enabled());
  trace.record("end");
}

}  // namespace
}  // namespace wf::engine

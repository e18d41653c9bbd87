/*
 * Checks two wrappers that write each opened URL and each host call to a trace and pass it on to
 * the platform object behind them. Test doubles stand in that place and keep what they receive, so
 * a run can be compared on both sides: the values forwarded and the JSON lines read back from
 * disk. With a null target the trace line is still written.
 */
#include "engine/automation/traced_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/engine_harness.h"
#include "support/json_line.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

struct RecordingOpener : UrlOpener {
  bool open(const std::string& url) override {
    opened = url;
    return answer;
  }
  std::string opened;
  // What open returns; a test flips it to see whether the wrapper hands the answer back unchanged.
  bool answer = true;
};

struct RecordingHost : HostBridge {
  void call(const std::string& method, int value) override {
    calls.push_back(method + "=" + std::to_string(value));
  }
  std::vector<std::string> calls;
};

TEST(TracedHostTest, RecordsAndForwards) {
  test::ScratchDir dir;
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open(dir.file("t.jsonl"), error));
  RecordingOpener opener;
  RecordingHost host;
  TracedUrlOpener tracedOpener(&opener, trace);
  TracedHostBridge tracedHost(&host, trace);
  EXPECT_TRUE(tracedOpener.open("http://127.0.0.1/yszc.html"));
  opener.answer = false;
  EXPECT_FALSE(tracedOpener.open("http://x/\"q\""));
  tracedHost.call("isUserAgreeYszc", 1);
  EXPECT_EQ(opener.opened, "http://x/\"q\"");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"isUserAgreeYszc=1"}));
  auto lines = test::parseJsonLines(test::readFileBytes(dir.file("t.jsonl")));
  // The refused second open is recorded too, which makes three lines: two URLs and one host call.
  ASSERT_EQ(lines.size(), 3u);
  // No clock was given to the trace, so the time is 0.
  EXPECT_TRUE(test::hasFields(
      lines[0], {{"t", 0}, {"ev", "open-url"}, {"url", "http://127.0.0.1/yszc.html"}}));
  // The quotes in the URL are escaped in the file and must come back as they were.
  EXPECT_TRUE(test::hasFields(lines[1], {{"ev", "open-url"}, {"url", "http://x/\"q\""}}));
  EXPECT_TRUE(
      test::hasFields(lines[2], {{"ev", "host"}, {"call", "isUserAgreeYszc"}, {"value", 1}}));
}

TEST(TracedHostTest, WithoutAPlatformBehindItStillRecordsAndOpensNothing) {
  test::ScratchDir dir;
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open(dir.file("t.jsonl"), error));
  TracedUrlOpener opener(nullptr, trace);
  TracedHostBridge host(nullptr, trace);
  EXPECT_FALSE(opener.open("http://x"));
  host.call("rtnActivity", 0);
  auto lines = test::parseJsonLines(test::readFileBytes(dir.file("t.jsonl")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(test::hasFields(lines[0], {{"ev", "open-url"}, {"url", "http://x"}}));
  EXPECT_TRUE(test::hasFields(lines[1], {{"ev", "host"}, {"call", "rtnActivity"}, {"value", 0}}));
}

}  // namespace
}  // namespace wf::engine

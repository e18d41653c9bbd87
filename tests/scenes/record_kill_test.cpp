// A run killed outright in the middle of a spelling test keeps every answer it had given.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "content/book_id.h"
#include "engine/storage/configuration.h"
#include "engine/storage/settings_store.h"
#include "support/json_line.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// Counts by plain text search rather than by parsing, so a last line the app has only half written
// does no harm. Text with no match gives 0.
int tracedAnswers(const std::string& text) {
  int n = 0;
  // The search resumes one character past the last hit; without the ++at it would find the same
  // hit for ever.
  for (std::size_t at = 0; (at = text.find(R"("kind":"result")", at)) != std::string::npos; ++at)
    ++n;
  return n;
}

// The app runs as a separate process and is watched through its trace file. Once three results
// show there it is killed, and the test then opens the store itself and looks up each traced
// answer.
TEST(RecordKillTest, AnswersTracedBeforeAKillAreAllStored) {
  test::ScratchDir scratch;
  const std::string trace = scratch.file("trace.jsonl");
  // The shipped content: the shelf (consent given), book 1, its test with unit 1, three empty
  // answers (each copy skipped), then a long wait the kill cuts short.
  const std::string script = scratch.write("test.txt",
                                           "until-scene MenuSence 20\nwait 0.5\ntap 68 22\n"
                                           "wait 0.5\ntap 40 32\nuntil-scene BookMenuSence\n"
                                           "wait 1.5\ntap 22 19\nuntil-scene TestOptionSence\n"
                                           "wait 1.2\ntap 50 9\nuntil-scene TestKeyboardSence\n"
                                           "wait 1.2\ntap 85 8\nwait 3\ntap 88 84\nwait 0.5\n"
                                           "tap 85 8\nwait 3\ntap 88 84\nwait 0.5\n"
                                           "tap 85 8\nwait 100000\n");
  test::BackgroundProcess app;
  ASSERT_TRUE(app.start(
      {std::string(WF_TEST_BINARY_DIR) + "/wordfinch", "--headless", "--resources",
       std::string(WF_TEST_BINARY_DIR) + "/resources/", "--writable", scratch.file("data/"),
       "--now", "1781082000", "--script", script, "--trace", trace},
      scratch.file("err.txt")));
  // The steady clock keeps the 60-second limit true even if the system time is changed during the
  // run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The whole trace is read again on each pass, since the app is still adding to it.
  while (tracedAnswers(test::readFileBytes(trace)) < 3) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "the answers never came: " << test::readFileBytes(scratch.file("err.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The script is still in its last long wait here, so the app is killed while running. SIGKILL
  // cannot be caught, so no exit code of the app's own can save anything late.
  EXPECT_EQ(app.stop(SIGKILL), -1);

  // Whatever the trace reported is in the stored record: an answer's notebook row and record
  // row are one transaction, and its lines follow the commit.
  std::string error;
  engine::Configuration catalogue;
  ASSERT_TRUE(
      catalogue.loadCatalogue(std::string(WF_TEST_BINARY_DIR) + "/resources/strings.plist", error))
      << error;
  const long long bookId = bookIdOf(catalogue, 1).value;
  // An id of 0 is ruled out first, so that the book_id checks below compare with a real id.
  ASSERT_NE(bookId, 0);
  auto store = engine::SettingsStore::open(scratch.file("data/settings.sqlite"), error);
  ASSERT_TRUE(store && store->isPersistent()) << error;
  int checked = 0;
  for (const engine::ValueMap& e : test::parseJsonLines(test::readFileBytes(trace))) {
    if (e.at("ev").asString() != "answer") continue;
    // The order book, unit, word matches the placeholders of both queries below, which share this
    // key.
    const std::vector<engine::SqlValue> key = {static_cast<long long>(e.at("book").asInt()),
                                               static_cast<long long>(e.at("unit").asInt()),
                                               e.at("word").asString()};
    std::vector<engine::SqlRow> rows;
    ASSERT_TRUE(
        store->query({"SELECT last_right, wrong, book_id FROM record_words WHERE book = ? AND "
                      "unit = ? AND word = ?",
                      key},
                     rows, error))
        << error;
    // Exactly one row: none would mean a lost answer, two would mean the key does not pick out a
    // single word.
    ASSERT_EQ(rows.size(), 1u) << e.at("word").asString();
    EXPECT_EQ(engine::sqlInt(rows[0][0]), e.at("right").asBool() ? 1 : 0);
    // At least 1 and not exactly 1, so a word answered wrongly more than once passes too.
    EXPECT_GE(engine::sqlInt(rows[0][1]), 1);
    EXPECT_EQ(engine::sqlInt(rows[0][2]), bookId);
    ASSERT_TRUE(store->query({"SELECT box, typed, book_id FROM notebook WHERE book = ? AND "
                              "unit = ? AND word = ?",
                              key},
                             rows, error))
        << error;
    ASSERT_EQ(rows.size(), 1u) << "a wrong answer traced has its notebook row";
    EXPECT_EQ(engine::sqlInt(rows[0][0]), 1);
    EXPECT_EQ(engine::sqlText(rows[0][1]), e.at("typed").asString());
    EXPECT_EQ(engine::sqlInt(rows[0][2]), bookId);
    ++checked;
  }
  // Without this count a trace holding no answer events would skip every check in the loop and
  // still pass.
  EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace wf

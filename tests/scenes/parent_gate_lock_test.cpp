// The parent gate's lock as a guessing child meets it: the messages, the tries that closing
// does not give back, the locks that grow, an hour of one product typed again and again, and
// what lies behind the gate (the deletion's erase, the parent area's time and book).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/schema.h"
#include "engine/platform/image.h"
#include "engine/scene/label.h"
#include "menu_fixture.h"
#include "scenes/account/del_account_sence.h"
#include "support/account_forms.h"
#include "support/local_server.h"
#include "support/parent_gate.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

using test::AppHarness;

// A Tuesday noon, UTC: the launch time every run here starts at.
constexpr double kLaunch = 1781006400;

void openGate(AppHarness& app) {
  app.tap(test::kParentButton.first, test::kParentButton.second);
}

std::vector<std::string> messages(const AppHarness& app) {
  std::vector<std::string> out;
  for (const auto& e : app.traceEvents("gate-message")) out.push_back(e.at("text").asString());
  return out;
}

// A wrong answer to whatever is asked: no product of the gate is below 121.
void answerWrong(AppHarness& app) {
  test::answerGate(app, "7");
}

void writeParentPictures(test::FixtureResources& res) {
  res.writePicture("parent_bg.png", 48, 80, {240, 244, 255, 255});
  res.writePicture("btn_back.png", 130, 74, {230, 90, 70, 255});
  res.writePicture("parent_btn_export.png", 180, 84, {80, 180, 80, 255});
  res.writePicture("parent_btn_prev.png", 80, 80, {90, 160, 230, 255});
  res.writePicture("parent_btn_next.png", 80, 80, {90, 160, 230, 255});
}

// Boots the shelf at `now`, on the settings files of an earlier run when `carried` is given
// (as the next launch of the app finds them).
bool bootAt(AppHarness& app, double now, const std::string& carried = "") {
  for (const char* tail : {"", "-wal"}) {
    if (!carried.empty() && std::filesystem::exists(carried + tail))
      std::filesystem::copy_file(carried + tail, app.writablePath() + "settings.sqlite" + tail);
  }
  writeParentPictures(app.resources());
  app.setWallClockAtLaunch(now);
  return test::bootShelf(app, true);
}

// Copies the settings files out of a run, as they are on disk.
void carryOver(const AppHarness& app, const std::string& carried) {
  for (const char* tail : {"", "-wal"}) {
    std::filesystem::remove(carried + tail);
    const std::string from = app.writablePath() + "settings.sqlite" + tail;
    if (std::filesystem::exists(from)) std::filesystem::copy_file(from, carried + tail);
  }
}

class GateLockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bootAt(app, kLaunch)); }
  bool shown() { return app.runningLayer<MenuSence>()->getParentGate().isShown(); }
  AppHarness app;
};

TEST_F(GateLockTest, AWrongAnswerSaysTheTriesLeftAndTheThirdSaysTheWait) {
  openGate(app);
  answerWrong(app);
  answerWrong(app);
  EXPECT_TRUE(shown());
  answerWrong(app);
  EXPECT_FALSE(shown());
  EXPECT_EQ(messages(app),
            (std::vector<std::string>{"不对，再试一次（还剩 2 次）", "不对，再试一次（还剩 1 次）",
                                      "请 1 分钟后再试"}));
  // Each wrong answer's new question was asked with its message: three asks in all.
  EXPECT_EQ(app.countEvents("gate-ask"), 3u);
  // The lock button says the wait instead of opening.
  app.advance(30);
  openGate(app);
  EXPECT_FALSE(shown());
  EXPECT_EQ(messages(app).back(), "请 1 分钟后再试");
  EXPECT_EQ(app.countEvents("gate-ask"), 3u);
}

// Dark ink pixels (the gate's text colour) in the band of the message, (30-70 %, 68-74 %).
int inkInMessageBand(AppHarness& app, const std::string& name) {
  const std::string shot = app.writablePath() + name;
  std::string error;
  EXPECT_TRUE(app.driver().screenshot(shot, error)) << error;
  auto image = engine::decodeImageFile(shot);
  if (!image) {
    ADD_FAILURE() << "no frame";
    return -1;
  }
  int ink = 0;
  for (int y = image->height * 26 / 100; y < image->height * 32 / 100; ++y) {
    for (int x = image->width * 30 / 100; x < image->width * 70 / 100; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image->width + x) * 4;
      if (image->rgba[at] < 120 && image->rgba[at + 1] < 120 && image->rgba[at + 2] < 120) ++ink;
    }
  }
  return ink;
}

TEST_F(GateLockTest, TheMessagesAreDrawnAtSeventyOnePercent) {
  openGate(app);
  app.frames(2);
  EXPECT_EQ(inkInMessageBand(app, "asked.png"), 0) << "nothing there before a wrong answer";
  answerWrong(app);
  app.frames(2);
  EXPECT_GT(inkInMessageBand(app, "wrong.png"), 50);
  answerWrong(app);
  answerWrong(app);
  app.frames(2);
  // The gate is closed; the wait stands on the shelf on its own, then goes.
  EXPECT_GT(inkInMessageBand(app, "locked.png"), 50);
  app.advance(ParentGateDialog::kMessageSeconds + 0.5);
  EXPECT_EQ(inkInMessageBand(app, "gone.png"), 0);
}

TEST_F(GateLockTest, ClosingWithTheCrossOrBackGivesNoFreshTries) {
  openGate(app);
  answerWrong(app);
  app.tap(test::kGateClose.first, test::kGateClose.second);
  openGate(app);
  answerWrong(app);
  app.back();
  EXPECT_FALSE(app.engine().hasEnded());
  // A new screen's gate reads the same lock.
  app.show(MenuSence::createScene(1));
  ASSERT_TRUE(app.untilScene("MenuSence", 2));
  openGate(app);
  ASSERT_TRUE(shown());
  answerWrong(app);
  EXPECT_FALSE(shown());
  EXPECT_EQ(messages(app),
            (std::vector<std::string>{"不对，再试一次（还剩 2 次）", "不对，再试一次（还剩 1 次）",
                                      "请 1 分钟后再试"}));
  openGate(app);
  EXPECT_FALSE(shown());
  // One question for each opening and each wrong answer that left a try.
  EXPECT_EQ(app.countEvents("gate-ask"), 5u);
}

TEST(GateRestartTest, ARestartMidLockKeepsTheLock) {
  test::ScratchDir scratch;
  const std::string carried = scratch.file("settings.sqlite");
  {
    AppHarness first;
    ASSERT_TRUE(bootAt(first, kLaunch));
    openGate(first);
    for (int i = 0; i < 3; ++i) answerWrong(first);
    ASSERT_EQ(messages(first).back(), "请 1 分钟后再试");
    carryOver(first, carried);
  }
  struct Launch {
    double after;  // seconds after the lock began
    bool opens;
  };
  for (const Launch& launch : {Launch{30, false}, Launch{61, true}}) {
    SCOPED_TRACE(launch.after);
    AppHarness next;
    ASSERT_TRUE(bootAt(next, kLaunch + launch.after, carried));
    openGate(next);
    EXPECT_EQ(next.countEvents("gate-ask"), launch.opens ? 1u : 0u);
    if (!launch.opens) {
      EXPECT_EQ(messages(next), std::vector<std::string>{"请 1 分钟后再试"});
    }
  }
}

TEST_F(GateLockTest, EachLockLastsLongerAndARightAnswerStartsThemOver) {
  // Hours of app time with nothing moving but the clock: two frames a second are enough.
  app.engine().director().setAnimationInterval(0.5);
  for (int minutes : {1, 5, 15, 60, 60}) {
    SCOPED_TRACE(minutes);
    openGate(app);
    ASSERT_TRUE(shown());
    for (int i = 0; i < 3; ++i) answerWrong(app);
    EXPECT_EQ(messages(app).back(), "请 " + std::to_string(minutes) + " 分钟后再试");
    app.advance(60.0 * minutes - 2);
    openGate(app);
    EXPECT_FALSE(shown()) << "still locked two seconds before the end";
    app.advance(2.5);
  }
  openGate(app);
  ASSERT_TRUE(shown());
  test::passParentGate(app);
  ASSERT_TRUE(app.untilScene("ParentSence", 2));
  app.back();
  ASSERT_TRUE(app.untilScene("MenuSence", 2));
  openGate(app);
  for (int i = 0; i < 3; ++i) answerWrong(app);
  EXPECT_EQ(messages(app).back(), "请 1 分钟后再试");
}

// A child types 221 (13 x 17) every ten seconds or so for an hour, going back to the shelf whenever
// the gate lets it in. Each question is 13 x 17 or 17 x 13 with odds 2 in 81.
TEST_F(GateLockTest, AnHourOfOneProductMakesAtMostTwelveTries) {
  app.engine().director().setAnimationInterval(1);
  // An hour of app time from the first tap, whatever the taps themselves take.
  while (app.engine().wallTime() < kLaunch + 3600) {
    const std::size_t before = app.countEvents("gate", {{"passed", true}});
    openGate(app);
    if (shown()) test::answerGate(app, "221");
    if (app.countEvents("gate", {{"passed", true}}) > before) {
      ASSERT_TRUE(app.untilScene("ParentSence", 2));
      app.back();
      ASSERT_TRUE(app.untilScene("MenuSence", 2));
    }
    app.advance(10);
  }
  const std::size_t tries = app.countEvents("gate-ask");
  const std::size_t passed = app.countEvents("gate", {{"passed", true}});
  std::printf("an hour of 221: %zu tries, %zu passed\n", tries, passed);
  EXPECT_LE(tries, 12u);
  EXPECT_GE(tries, 12u) << "every try the hour allows was made";
  // Expected 12 x 2 / 81 = 0.3 passes; more than two would be under 1 % likely.
  EXPECT_LE(passed, 2u);
}

TEST_F(GateLockTest, TheParentAreaIsNotTheChildsUseNorItsBook) {
  // The parent browses from book 1 to book 3 for five minutes.
  openGate(app);
  test::passParentGate(app);
  ASSERT_TRUE(app.untilScene("ParentSence", 2));
  const std::size_t useBefore = app.countEvents("record", {{"kind", "use"}});
  app.tap(90, 92);
  app.tap(90, 92);
  app.advance(300);
  EXPECT_EQ(app.countEvents("record", {{"kind", "use"}}), useBefore);
  app.tap(10, 6);
  ASSERT_TRUE(app.untilScene("MenuSence", 3));
  // Back on the shelf: the child's book is the one in the middle, and opening it keeps it.
  EXPECT_EQ(MenuSence::handOver.bookIndex, 1);
  app.tap(40, 32);
  ASSERT_TRUE(app.untilScene("BookMenuSence", 3));
  EXPECT_EQ(app.settings().getInt("currentBookNo", 0), 1);
  double seconds = 0;
  for (const auto& e : app.traceEvents("record", {{"kind", "use"}}))
    seconds += e.at("seconds").asDouble();
  EXPECT_LT(seconds, 60) << "the five minutes in the parent area were counted";
}

long long count(AppHarness& app, const char* table) {
  std::vector<engine::SqlRow> rows;
  std::string error;
  EXPECT_TRUE(app.settings().query({std::string("SELECT COUNT(*) FROM ") + table, {}}, rows, error))
      << error;
  return rows.empty() ? -1 : engine::sqlInt(rows[0][0]);
}

TEST(GateDeletionTest, TheDeletionErasesTheRecordAndNotebookAndMakesANewUserId) {
  AppHarness app;
  ASSERT_TRUE(test::bootForForms(app, "42", test::unusedLoopbackUrl()));
  std::string error;
  ASSERT_TRUE(app.settings().run(
      {{"INSERT INTO notebook (book, unit, word, box, due) VALUES (1, 1, 'cat', 1, 0)", {}},
       {"INSERT INTO notebook (book, unit, word, box, due) VALUES (1, 2, 'dog', 2, 0)", {}},
       {"INSERT INTO record_words (book, unit, word, seen) VALUES (1, 1, 'cat', 3)", {}},
       {"INSERT INTO record_days (day, seconds) VALUES (1781000000, 300)", {}},
       {"INSERT INTO record_rounds (book, units, type, source, questions, right_answers, "
        "started, ended) VALUES (1, '1', 1, 'test', 10, 9, 0, 1)",
        {}}},
      error))
      << error;
  app.show(DelAccountSence::createScene(1));
  ASSERT_TRUE(app.untilScene("DelAccountSence", 1));
  EXPECT_EQ(app.countEvents("erase"), 0u);
  test::pressSend(app, test::kDeleteSpots);
  auto erase = app.traceEvents("erase");
  ASSERT_EQ(erase.size(), 1u);
  EXPECT_EQ(erase[0].at("rows").asInt(), 5);
  for (const char* table : {"notebook", "record_words", "record_spellings", "record_rounds",
                            "record_unit_stars", "record_days"})
    EXPECT_EQ(count(app, table), 0) << table;
  // The post names the deleted account; the device goes on under another id.
  const auto rows = test::outboxRows(app);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("42"), std::string::npos) << rows[0];
  const std::string fresh = app.settings().getString("user_id", "");
  EXPECT_FALSE(fresh.empty());
  EXPECT_NE(fresh, "42");
  // The result says what was removed from the device.
  auto* form = app.runningLayer<DelAccountSence>();
  std::vector<std::string> shown;
  for (const auto& child : form->getResultDialog()->getChildren())
    if (auto* label = dynamic_cast<const engine::Label*>(child.get()); label && label->isVisible())
      shown.push_back(label->getString());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "本机的学习记录和错题本已删除"), shown.end());
}

}  // namespace
}  // namespace wf

/*
 * Checks the loading screen at two levels. Some tests boot the engine, put the scene up with
 * runWithScene and call loadingCallBack themselves, so the counter, the percentage and the
 * hand-over can be examined one completion at a time. Others start the whole app and wait for
 * MenuSence, then read the trace for times, texture results and scene switches. Resources and
 * settings have to be prepared before the step that reads them, and the static hand-over fields
 * are shared between tests in one process.
 */
#include "scenes/loading/loading_sence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "scenes/menu/menu_sence.h"
#include "support/app_harness.h"

namespace wf {
namespace {

using test::AppHarness;

// With 136 requests and one already complete after init, the test needs 135 manual completions:
// 134 in the loop and a last one that must switch scenes.
TEST(LoadingSenceTest, PercentageTruncatesAndTheMenuReplacesAtOnce) {
  AppHarness app;
  ASSERT_TRUE(app.bootEngine());
  ASSERT_TRUE(app.loadCatalogue());
  // Built and run without frames, so no decoded picture is delivered: the completions are
  // driven by hand. "menubg.png" is already cached by the background, so request 3 has
  // completed inside init.
  app.engine().director().runWithScene(LoadingSence::createScene());
  auto* loading = app.runningLayer<LoadingSence>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getTotalNum(), 136);
  EXPECT_EQ(loading->getLoadedNum(), 1);
  EXPECT_EQ(loading->getPercentLabel()->getString(), "0%");
  EXPECT_EQ(loading->getCaptionLabel()->getString(), "Loading");

  // The percentage is cut, not rounded: 2 of 136 is 1.47 and reads 1%, 3 is 2.2 and reads 2%, 135
  // is 99.26 and reads 99%. Thus 100% cannot appear before the last request.
  const std::pair<int, const char*> expected[] = {{2, "1%"}, {3, "2%"}, {68, "50%"}, {135, "99%"}};
  // Starts at 1 to match the request that completed inside init; from 0 the loop would make one
  // call too many.
  int done = 1;
  for (const auto& [count, text] : expected) {
    while (done < count) {
      loading->loadingCallBack(nullptr);
      ++done;
    }
    EXPECT_EQ(loading->getPercentLabel()->getString(), text) << count;
    EXPECT_EQ(app.sceneName(), "LoadingSence");
  }
  // Completion 136. No frame runs between this call and the checks, so the menu must be the
  // running scene by the time the callback returns.
  loading->loadingCallBack(nullptr);
  EXPECT_EQ(loading->getPercentLabel()->getString(), "100%");
  EXPECT_EQ(app.sceneName(), "MenuSence");
  auto replaces = app.traceEvents("replace");
  ASSERT_EQ(replaces.size(), 1u);
  EXPECT_TRUE(test::hasFields(replaces[0], {{"name", "MenuSence"}, {"transition", "none"}}));
}

TEST(LoadingSenceTest, FirstCompletionStillReadsZeroPercent) {
  AppHarness app;
  app.resources().writeCatalogue("");
  ASSERT_TRUE(app.bootEngine());
  ASSERT_TRUE(app.loadCatalogue());
  // Without this picture the background cannot put it in the cache, so no request completes inside
  // init and the count starts at 0. The next completion makes 1 of 136, about 0.7, which still
  // reads 0%.
  std::filesystem::remove(app.resources().path() + "ui/menubg.png");
  app.engine().director().runWithScene(LoadingSence::createScene());
  auto* loading = app.runningLayer<LoadingSence>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getLoadedNum(), 0);
  EXPECT_EQ(loading->getPercentLabel()->getString(), "0%");
  loading->loadingCallBack(nullptr);
  EXPECT_EQ(loading->getPercentLabel()->getString(), "0%");
  // A catalogue without the caption leaves it empty.
  EXPECT_EQ(loading->getCaptionLabel()->getString(), "");
}

TEST(LoadingSenceTest, AllRequestsCompleteAtAppTimeZeroEvenWithMissingAndBrokenPictures) {
  AppHarness app;
  // One picture that exists but cannot be decoded, one real cover, and many that are absent: a
  // failed request has to count as completed, or the screen would wait forever.
  app.resources().writeGarbage("ui/blackbg.png");
  app.resources().writePicture("menu_book1.png", 16, 24, {200, 0, 0, 255});
  ASSERT_TRUE(app.boot());
  ASSERT_TRUE(app.untilScene("MenuSence", 5));
  auto scenes = app.traceEvents("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_TRUE(test::hasFields(scenes[0], {{"t", 0}, {"name", "LoadingSence"}}));
  // Decoding holds app time, so the hand-over happens at the same time on every machine.
  EXPECT_TRUE(test::hasFields(scenes[1], {{"t", 0}, {"name", "MenuSence"}}));
  // The float nearest to 1/30 of a second, compared exactly.
  EXPECT_EQ(app.engine().director().getAnimationInterval(), 0.033333335f);
  EXPECT_FALSE(app.engine().director().isDisplayStats());
  // Every request completes and is traced, the missing and broken ones included.
  EXPECT_EQ(app.countEvents("texture"), 136u);
  // Only the background, the title and the first cover are real pictures.
  EXPECT_EQ(app.countEvents("texture", {{"ok", true}}), 3u);
}

// The design size is 480 x 800, so this window gives scales 960/480 = 2 and 1200/800 = 1.5.
// Different factors reveal an axis mix-up or a uniform scale.
TEST(LoadingSenceTest, BackgroundAndLabelsStretchToTheWindowPerAxis) {
  // Twice the design width, one and a half times its height.
  AppHarness app({960, 1200});
  ASSERT_TRUE(app.bootEngine());
  ASSERT_TRUE(app.loadCatalogue());
  app.engine().director().runWithScene(LoadingSence::createScene());
  auto* loading = app.runningLayer<LoadingSence>();
  ASSERT_NE(loading, nullptr);
  struct Expected {
    const engine::Node* node;
    engine::Vec2 position;
    int z;
  };
  const engine::Node* background = nullptr;
  // The screen has no accessor for its background, so it is found as the child that is a Sprite.
  for (const auto& child : loading->getChildren()) {
    if (dynamic_cast<const engine::Sprite*>(child.get())) background = child.get();
  }
  ASSERT_NE(background, nullptr);
  EXPECT_NE(dynamic_cast<const engine::Sprite*>(background)->getTexture(), nullptr);
  // The positions are percentages of the window: the background at 50/50, the caption at 55% of
  // 1200 = 660 and the percentage at 48% = 576.
  const Expected expected[] = {
      {background, {480, 600}, -1},
      {loading->getCaptionLabel(), {480, 660}, 0},
      {loading->getPercentLabel(), {480, 576}, 0},
  };
  for (const Expected& e : expected) {
    // The three rows have different y values, so y is enough to tell which one failed.
    SCOPED_TRACE(e.position.y);
    EXPECT_FLOAT_EQ(e.node->getPosition().x, e.position.x);
    EXPECT_FLOAT_EQ(e.node->getPosition().y, e.position.y);
    EXPECT_FLOAT_EQ(e.node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(e.node->getScaleY(), 1.5f);
    EXPECT_EQ(e.node->getLocalZOrder(), e.z);
  }
  for (const engine::Label* label : {loading->getCaptionLabel(), loading->getPercentLabel()}) {
    EXPECT_EQ(label->getStyle().fontFamily, "Arial");
    EXPECT_EQ(label->getSystemFontSize(), 30);
    EXPECT_EQ(label->getStyle().dimensions, (engine::Size{0, 0}));
  }
}

TEST(LoadingSenceTest, MenuOpensOnTheStoredBookOrBookOne) {
  // 0 stands for a start with nothing stored, since the setting is then not written at all; 5 is a
  // stored book.
  for (int stored : {0, 5}) {
    SCOPED_TRACE(stored);
    AppHarness app;
    ASSERT_TRUE(app.bootEngine());
    if (stored) {
      ASSERT_TRUE(app.settings().setInt("currentBookNo", stored));
    }
    // A value neither case expects, so the check passes only if the start itself sets the index.
    MenuSence::handOver.bookIndex = 99;
    app.startApp();
    ASSERT_TRUE(app.untilScene("MenuSence", 5));
    EXPECT_EQ(MenuSence::handOver.bookIndex, stored ? stored : 1);
  }
}

TEST(LoadingSenceTest, BackKeyDuringLoadingDoesNothing) {
  AppHarness app;
  ASSERT_TRUE(app.bootEngine());
  app.engine().director().runWithScene(LoadingSence::createScene());
  // No frames have delivered completions yet: the key arrives while the loading screen runs.
  app.back();
  EXPECT_FALSE(app.engine().hasEnded());
  EXPECT_TRUE(app.traceEvents("end").empty());
  // Accepts either state after the key: still loading, or already handed over to the menu by
  // completed requests. A replacement by another scene fails.
  EXPECT_TRUE(app.traceEvents("replace").empty() || app.sceneName() == "MenuSence");
  ASSERT_TRUE(app.untilScene("MenuSence", 5));
  EXPECT_TRUE(app.traceEvents("end").empty());
}

TEST(LoadingSenceTest, MissingCatalogueStillStarts) {
  AppHarness app;
  // Removed before boot, so the start has to get through to the menu with no caption file to read.
  std::filesystem::remove(app.resources().path() + "strings.plist");
  ASSERT_TRUE(app.boot());
  ASSERT_TRUE(app.untilScene("MenuSence", 5));
}

TEST(LoadingSenceTest, RequestsAreTheFixedNamesThenTheFiveNumberedRuns) {
  // objNum is a static that other tests share. It is put back right after the call, ahead of the
  // assertions, because a failing ASSERT leaves the test at once.
  int savedObjNum = LoadingSence::objNum;
  LoadingSence::objNum = 3;  // the covers run always covers the full shelf of eight
  std::vector<std::string> names = loadingPictureNames();
  LoadingSence::objNum = savedObjNum;
  ASSERT_EQ(names.size(), 136u);
  // Checks the ends of each run, where an off-by-one would show. After the 104 fixed names come
  // two type/tip pairs (104-107), four clicks (108-111), five button/light pairs (112-121), six
  // units (122-127) and eight covers (128-135), 136 in total.
  const std::pair<std::size_t, const char*> expected[] = {
      {0, "menu_btn_left.png"},
      {2, "menubg.png"},
      {13, "down_progess.png"},
      {103, "yszc_btn_second_ok.png"},
      {104, "test_option_type1.png"},
      {105, "click_tip_1.png"},
      {106, "test_option_type2.png"},
      {107, "click_tip_2.png"},
      {108, "click_1.png"},
      {111, "click_4.png"},
      {112, "bookmenu_btn1.png"},
      {113, "bookmenu_btn1_light.png"},
      {121, "bookmenu_btn5_light.png"},
      {122, "test_option_unit1.png"},
      {127, "test_option_unit6.png"},
      {128, "menu_book1.png"},
      {135, "menu_book8.png"},
  };
  for (const auto& [index, name] : expected) EXPECT_EQ(names[index], name) << index;
}

}  // namespace
}  // namespace wf

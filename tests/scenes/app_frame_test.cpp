/*
 * Runs real screens under a test harness and checks how the app frame treats hiding, screen
 * changes and the back key. Each test makes its own AppHarness, boots either the app up to its
 * shelf or the engine alone, then moves time on and reads the outcome from nodes, trace events or
 * a screen's static handOver. Those statics belong to the process, not to the harness, so what one
 * screen writes is still there for later code in the same run.
 */
#include <gtest/gtest.h>

#include "engine/action/interval_actions.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "scenes/account/comment_sence.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/menu/menu_sence.h"
#include "scenes/tests/test_keyboard_sence.h"
#include "scenes/words/word_sence.h"
#include "support/app_harness.h"

namespace wf {
namespace {

using test::AppHarness;

TEST(AppFrameTest, BackgroundStopsTheFrameLoopAndForegroundResumesWhereItWas) {
  AppHarness app;
  ASSERT_TRUE(app.boot());
  ASSERT_TRUE(app.untilScene("MenuSence"));
  engine::Node* node = app.engine().director().getRunningScene()->addChild(engine::Node::create());
  // The move takes a second, so after a few frames the node is partway and its x shows whether
  // action time is passing.
  node->runAction(engine::MoveBy::create(1.0f, {300, 0}));
  app.frames(3);
  float before = node->getPositionX();
  EXPECT_GT(before, 0);
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::WindowHidden;
  app.engine().window().postEvent(e);
  // Hidden for two seconds, twice the length of the move: an action still fed with time would have
  // reached x 300.
  app.advance(2);
  EXPECT_FALSE(app.engine().director().isAnimating());
  EXPECT_EQ(node->getPositionX(), before);
  e.kind = engine::InputEvent::Kind::WindowShown;
  app.engine().window().postEvent(e);
  app.frames(3);
  EXPECT_TRUE(app.engine().director().isAnimating());
  EXPECT_GT(node->getPositionX(), before);
  // Still short of 300, so the hidden two seconds were not handed to the action in one step on
  // return.
  EXPECT_LT(node->getPositionX(), 300);
}

TEST(AppFrameTest, HandOverStaticsStartWithTheirInitialValuesAndKeepTheLastWrite) {
  // The initial values show only while no screen in this process has written its handOver, so they
  // are read before the harness exists.
  EXPECT_EQ(CommentSence::packge, "com.marowind.larkspur");
  EXPECT_EQ(TestKeyboardSence::handOver.type, 1);
  EXPECT_TRUE(TestKeyboardSence::handOver.checkdUnitMap.empty());
  EXPECT_FALSE(WordSence::handOver.isAutoPlayAll);
  AppHarness app;
  ASSERT_TRUE(app.bootEngine());
  app.engine().director().runWithScene(WordSence::createScene(3, 2, 5, true, false));
  EXPECT_EQ(WordSence::handOver.bookIndex, 3);
  EXPECT_EQ(WordSence::handOver.unit, 2);
  EXPECT_EQ(WordSence::handOver.index, 5);
  EXPECT_TRUE(WordSence::handOver.isAutoPlayUnit);
  EXPECT_EQ(app.sceneName(), "WordSence");
  // Back goes to the word list with the same book and unit.
  app.back();
  ASSERT_TRUE(app.untilScene("WordListSence", 2));
  auto replaces = app.traceEvents("replace");
  ASSERT_EQ(replaces.size(), 1u);
  EXPECT_TRUE(test::hasFields(
      replaces[0], {{"name", "WordListSence"}, {"transition", "fade"}, {"duration", 1}}));
  // The fade lasts its full second from the key that started it.
  auto arrivals = app.traceEvents("scene", {{"name", "WordListSence"}});
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_NEAR(arrivals[0].at("t").asDouble() - replaces[0].at("t").asDouble(), 1.0, 2e-3);
  EXPECT_EQ(app.countEvents("effect", {{"file", "ef_btn.mp3"}}), 1u);
  // A screen entered again without new values sees those of the last entry.
  EXPECT_EQ(WordSence::handOver.bookIndex, 3);
  EXPECT_EQ(WordSence::handOver.unit, 2);
}

TEST(AppFrameTest, ShellsGoBackToTheirParents) {
  struct Case {
    // A factory, not a finished scene: each scene has to be built after bootEngine of the harness
    // it runs in.
    std::function<std::unique_ptr<engine::Scene>()> make;
    const char* parent;
  };
  const Case cases[] = {
      {[] { return BookMenuSence::createScene(2); }, "MenuSence"},
      {[] { return CommentSence::createScene(2); }, "MenuSence"},
      {[] {
         return TestKeyboardSence::createScene(2, {{1, true}}, 2);
       },
       "TestOptionSence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    AppHarness app;
    ASSERT_TRUE(app.bootEngine());
    app.engine().director().runWithScene(c.make());
    app.back();
    EXPECT_TRUE(app.untilScene(c.parent, 2));
    // The current book travels back with the switch.
    if (std::string(c.parent) == "MenuSence") {
      EXPECT_EQ(MenuSence::handOver.bookIndex, 2);
    }
  }
}

TEST(AppFrameTest, MenuBackKeyEndsTheApp) {
  AppHarness app;
  ASSERT_TRUE(app.boot());
  ASSERT_TRUE(app.untilScene("MenuSence"));
  app.back();
  EXPECT_TRUE(app.engine().hasEnded());
  EXPECT_EQ(app.traceEvents("end").size(), 1u);
}

// A screen builds its layer before the scene runs: a label under it measures through the
// services the layer holds, and one under nothing has no rasterizer to measure with.
TEST(AppFrameTest, ALabelKnowsItsSizeBeforeItIsDrawn) {
  AppHarness app;
  ASSERT_TRUE(app.bootEngine());
  auto loose = engine::Label::createWithSystemFont("wordfinch", "Arial", 30);
  EXPECT_EQ(loose->getContentSize(), (engine::Size{0, 0}));
  auto layer = engine::Layer::create();
  // The layer gets its services before the label is added, so the first size question below can be
  // answered by rasterizing.
  layer->setServices(&app.engine().sceneServices());
  engine::Label* label =
      layer->addChild(engine::Label::createWithSystemFont("wordfinch", "Arial", 30));
  engine::Size size = label->getContentSize();
  EXPECT_GT(size.width, 60);
  EXPECT_GT(size.height, 20);
  // The first size question rasterized the text once; the second is answered from that result, so
  // the count stays at 1.
  EXPECT_EQ(label->rasterizeCount(), 1);
  EXPECT_EQ(label->getContentSize(), size);
  EXPECT_EQ(label->rasterizeCount(), 1);
}

}  // namespace
}  // namespace wf

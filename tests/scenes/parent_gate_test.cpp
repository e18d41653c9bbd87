// The parent gate on the shelf: what opens it, what closes it, what passes it.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "scenes/menu/menu_sence.h"
#include "support/parent_gate.h"

namespace wf {
namespace {

using test::AppHarness;

int wrongSounds(const AppHarness& app) {
  return static_cast<int>(app.countEvents("effect", {{"file", "ef_wrong.mp3"}}));
}

void openGate(AppHarness& app) {
  app.tap(test::kParentButton.first, test::kParentButton.second);
}

class ParentGateShelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::bootShelf(app, true));
    menu = app.runningLayer<MenuSence>();
    ASSERT_NE(menu, nullptr);
  }
  AppHarness app;
  MenuSence* menu = nullptr;
};

TEST_F(ParentGateShelfTest, TheLockSitsStillInTheCornerAndAsksAProduct) {
  test::expectPictures(*menu, app, {480, 800}, {{"menu_parent.png", 90, 6, 0.5, 0}});
  app.advance(1);
  // Not pulsing: the scale it was placed at is the scale it keeps.
  EXPECT_FLOAT_EQ(menu->getParentBtn()->getScaleX(), 0.5f);
  EXPECT_EQ(app.countEvents("gate-ask"), 0u);
  openGate(app);
  ASSERT_TRUE(menu->getParentGate().isShown());
  auto asks = app.traceEvents("gate-ask");
  ASSERT_EQ(asks.size(), 1u);
  for (const char* f : {"a", "b"}) {
    EXPECT_GE(asks[0][f].asInt(), 11) << f;
    EXPECT_LE(asks[0][f].asInt(), 19) << f;
  }
  // The dialog takes every touch: the cover under it does not open the book.
  app.tap(40, 32);
  EXPECT_EQ(app.sceneName(), "MenuSence");
  EXPECT_TRUE(menu->getParentGate().isShown());
}

TEST_F(ParentGateShelfTest, BackAndCloseShutTheGateWithoutATry) {
  for (bool byBackKey : {true, false}) {
    SCOPED_TRACE(byBackKey ? "back key" : "close button");
    openGate(app);
    ASSERT_TRUE(menu->getParentGate().isShown());
    // A digit typed first is dropped with the dialog.
    test::answerGate(app, "");
    app.tap(test::gateKeyAt('4').first, test::gateKeyAt('4').second);
    if (byBackKey) {
      app.back();
    } else {
      app.tap(test::kGateClose.first, test::kGateClose.second);
    }
    EXPECT_FALSE(menu->getParentGate().isShown());
    // The back key closed only the gate: the app runs on.
    EXPECT_FALSE(app.engine().hasEnded());
  }
  EXPECT_EQ(app.countEvents("gate", {{"passed", false}}), 2u);
  // The empty answer before each was one wrong try.
  EXPECT_EQ(wrongSounds(app), 2);
  // No try was used up: the gate opens again at once.
  openGate(app);
  EXPECT_TRUE(menu->getParentGate().isShown());
}

TEST_F(ParentGateShelfTest, WrongAnswersAskAnewAndTheThirdLocksTheGateForAMinute) {
  openGate(app);
  // Two wrong answers each draw a new question; the third closes the gate.
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const int product = test::lastGateProduct(app);
    test::answerGate(app, std::to_string(product + 1));
    EXPECT_EQ(wrongSounds(app), i);
    EXPECT_EQ(menu->getParentGate().typed(), "") << "the digits are cleared";
    EXPECT_EQ(app.countEvents("gate-ask"), static_cast<std::size_t>(i < 3 ? i + 1 : 3));
    EXPECT_EQ(menu->getParentGate().isShown(), i < 3);
  }
  EXPECT_EQ(app.countEvents("gate", {{"passed", false}}), 1u);
  // Locked: the button only plays the wrong sound, also after the shelf is built again.
  openGate(app);
  EXPECT_FALSE(menu->getParentGate().isShown());
  EXPECT_EQ(wrongSounds(app), 4);
  app.show(MenuSence::createScene(1));
  ASSERT_TRUE(app.untilScene("MenuSence", 1));
  menu = app.runningLayer<MenuSence>();
  app.advance(50);
  openGate(app);
  EXPECT_FALSE(menu->getParentGate().isShown());
  EXPECT_EQ(app.countEvents("gate-ask"), 3u);
  app.advance(10.5);
  openGate(app);
  EXPECT_TRUE(menu->getParentGate().isShown());
  EXPECT_EQ(app.countEvents("gate-ask"), 4u);
}

TEST_F(ParentGateShelfTest, TheRightProductFadesToTheParentAreaOfTheCentredBook) {
  openGate(app);
  // Delete takes back a digit typed wrong.
  app.tap(test::gateKeyAt('9').first, test::gateKeyAt('9').second);
  app.tap(test::kGateDelete.first, test::kGateDelete.second);
  EXPECT_EQ(menu->getParentGate().typed(), "");
  test::passParentGate(app);
  EXPECT_EQ(app.countEvents("gate", {{"passed", true}}), 1u);
  test::expectLastReplace(app, "ParentSence", "fade");
  ASSERT_TRUE(app.untilScene("ParentSence", 2));
}

TEST_F(ParentGateShelfTest, NotWhileAConsentDialogIsUp) {
  menu->showFirstStartYszcAndYhxy();
  openGate(app);
  EXPECT_EQ(app.countEvents("gate-ask"), 0u);
}

}  // namespace
}  // namespace wf

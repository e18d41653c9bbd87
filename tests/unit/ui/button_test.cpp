/*
 * Drives buttons with simulated touches on a test stage and checks the events a button reports,
 * the picture it shows, and whether the touch went on to the screen's own listener. A test starts
 * the stage, adjusts the button or the nodes around it, then sends down, move and up, or a whole
 * tap. Touch points are chosen against the button's scaled box, so the tests also fix how scale,
 * content size and a round hit area decide what counts as a hit. The last test compares a rendered
 * picture instead.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/texture_cache.h"
#include "ui_stage.h"

namespace wf::engine {
namespace {

using test::UiStage;

// The listener captures this, so the stage object must stay where it is for as long as the button
// can call it.
struct ButtonStage : UiStage {
  Button* button = nullptr;
  std::vector<TouchEventType> events;

  // When start fails, button stays null, so a test has to check the result before using it. On
  // success the box runs from x 60 to 140 and from y 90 to 110, and the touch points below are
  // measured against that.
  bool startWithButton() {
    if (!start()) return false;
    // Stretched per axis, as on a window that is not 480 x 800: 80 x 20 around (100, 100).
    button = layer()->addChild(
        Button::create(layer()->findServices(), "t_normal.png", "t_pressed.png", "t_disabled.png"));
    button->setPosition(100, 100);
    button->setScale(2, 1);
    // The tag lets the listener check its sender, and lets a test look for the button after a
    // removal, when the pointer may no longer be valid.
    button->setTag(7);
    button->addTouchEventListener([this](Widget* sender, TouchEventType type) {
      EXPECT_EQ(sender->getTag(), 7);
      events.push_back(type);
    });
    frames(1);
    return true;
  }
};

TEST(Button, ActsOnlyWhenTheTouchEndsOnIt) {
  ButtonStage s;
  ASSERT_TRUE(s.startWithButton());
  // x 130 is a hit only because of the horizontal scale: unscaled, the 40 wide picture would end
  // at 120.
  s.down({130, 105});
  EXPECT_EQ(s.events, (std::vector{TouchEventType::Began}));
  EXPECT_TRUE(s.button->isHighlighted());
  // Textures are compared by address, so the button has to show the very object the cache holds
  // under this key.
  EXPECT_EQ(s.button->currentTexture(),
            s.engine().textureCache().getTextureForKey("t_pressed.png").get());
  s.up({130, 105});
  EXPECT_EQ(s.events, (std::vector{TouchEventType::Began, TouchEventType::Ended}));
  EXPECT_FALSE(s.button->isHighlighted());
  // The button swallowed the touch: the screen's listener never saw it.
  EXPECT_EQ(s.screenTouches, 0);
}

// A round hit area: the ellipse inscribed in the 80 x 20 box around (100, 100), radii at 90 %.
TEST(Button, ARoundHitAreaLeavesTheCornersToWhatIsBeside) {
  struct Case {
    Vec2 at;
    bool hit;
  };
  // The radii are 40 * 0.9 = 36 and 10 * 0.9 = 9. So 35 to the right or 8 up is a hit, while 37 to
  // the right or 9.5 up is a miss although still inside the box. The last two points lie near
  // opposite corners.
  const Case cases[] = {{{100, 100}, true},  {{135, 100}, true},     {{100, 108}, true},
                        {{137, 100}, false}, {{100, 109.5f}, false}, {{138, 108}, false},
                        {{62, 92}, false}};
  for (const Case& c : cases) {
    // A fresh stage for each case, so events and screenTouches start from nothing.
    ButtonStage s;
    ASSERT_TRUE(s.startWithButton());
    s.button->setRoundHitArea(0.9f);
    s.down(c.at);
    s.up(c.at);
    EXPECT_EQ(!s.events.empty(), c.hit) << c.at.x << ", " << c.at.y;
    // A touch off the button reaches the screen's listener instead.
    EXPECT_EQ(s.screenTouches, c.hit ? 0 : 1) << c.at.x << ", " << c.at.y;
  }
}

TEST(Button, SlidingOffAndLiftingElsewhereDoesNotAct) {
  ButtonStage s;
  ASSERT_TRUE(s.startWithButton());
  s.down({100, 100});
  // The point is far outside the box, yet the move is still reported to the button that took the
  // touch; only the highlight and the picture fall back.
  s.move({300, 100});
  EXPECT_FALSE(s.button->isHighlighted());
  EXPECT_EQ(s.button->currentTexture(),
            s.engine().textureCache().getTextureForKey("t_normal.png").get());
  s.up({300, 100});
  EXPECT_EQ(s.events,
            (std::vector{TouchEventType::Began, TouchEventType::Moved, TouchEventType::Cancelled}));
}

TEST(Button, SlidingBackOnBeforeLiftingActs) {
  ButtonStage s;
  ASSERT_TRUE(s.startWithButton());
  s.down({100, 100});
  s.move({300, 100});
  // The highlight follows where the finger is now, so coming back inside the box restores it, and
  // the lift then counts as Ended even though it is not where the touch began.
  s.move({70, 95});
  EXPECT_TRUE(s.button->isHighlighted());
  s.up({70, 95});
  EXPECT_EQ(s.events.back(), TouchEventType::Ended);
}

// The handler may take away the very button it runs for, or the whole screen, while the touch
// is still being delivered; what follows runs on without it.
TEST(Button, AHandlerMayRemoveItsButtonOrReplaceTheScene) {
  enum class Teardown { RemoveButton, RemoveLayer, ReplaceScene };
  for (Teardown teardown :
       {Teardown::RemoveButton, Teardown::RemoveLayer, Teardown::ReplaceScene}) {
    SCOPED_TRACE(static_cast<int>(teardown));
    ButtonStage s;
    ASSERT_TRUE(s.startWithButton());
    int acted = 0;
    s.button->addTouchEventListener([&](Widget* sender, TouchEventType type) {
      // The tap sends Began first; acting on that would tear the button down before the touch had
      // ended.
      if (type != TouchEventType::Ended) return;
      ++acted;
      // The lambda goes on reading its captures after the removal, so whoever calls it has to keep
      // it alive until it returns. The sender is not touched again.
      if (teardown == Teardown::RemoveButton) sender->removeFromParent();
      if (teardown == Teardown::RemoveLayer) s.layer()->removeFromParent();
      if (teardown == Teardown::ReplaceScene) {
        auto next = Scene::create();
        next->setName("Next");
        s.engine().director().replaceScene(std::move(next));
      }
    });
    s.tap({100, 100});
    s.frames(2);
    // Lands on the same spot as the first tap. Since acted must stay at 1, nothing of the removed
    // button may still react there.
    s.tap({100, 100});
    EXPECT_EQ(acted, 1);
    if (teardown == Teardown::ReplaceScene) {
      EXPECT_EQ(s.engine().director().getRunningSceneName(), "Next");
    } else if (teardown == Teardown::RemoveButton) {
      EXPECT_EQ(s.layer()->getChildByTag(7), nullptr);
      // With the button gone the second tap reaches the screen.
      EXPECT_EQ(s.screenTouches, 1);
    } else {
      // The layer was the scene's only child, so removing it leaves the scene empty. s.layer() is
      // not used in this branch because that node has been taken out.
      EXPECT_TRUE(s.engine().director().getRunningScene()->getChildren().empty());
    }
  }
}

TEST(Button, TouchesThatNoButtonClaimsReachTheScreen) {
  struct Case {
    const char* what;
    bool enabled;
    bool visible;
    bool parentVisible;
    Vec2 at;
  };
  // Each row differs from a button that would take the tap in one respect only, so a failure
  // points to a single cause. The box ends at x 140 and y 110, which puts 150 and 115 outside.
  for (const Case& c : {Case{"disabled", false, true, true, {100, 100}},
                        Case{"hidden", true, false, true, {100, 100}},
                        Case{"inside a hidden container", true, true, false, {100, 100}},
                        // The picture is 40 wide but scaled by 2 on x only: 150 is outside.
                        Case{"beside it", true, true, true, {150, 100}},
                        Case{"above it (y is not scaled)", true, true, true, {100, 115}}}) {
    ButtonStage s;
    ASSERT_TRUE(s.startWithButton());
    Node* holder = s.layer()->addChild(Node::create());
    // detachChild hands the node over and addChild takes it in, so the button moves under holder
    // without being destroyed and s.button stays valid.
    holder->addChild(s.button->getParent()->detachChild(s.button));
    s.button->setEnabled(c.enabled);
    s.button->setVisible(c.visible);
    holder->setVisible(c.parentVisible);
    s.frames(1);
    s.tap(c.at);
    EXPECT_TRUE(s.events.empty()) << c.what;
    EXPECT_EQ(s.screenTouches, 1) << c.what;
  }
}

TEST(Button, DisabledShowsItsDisabledPictureOrElseItsNormalOne) {
  ButtonStage s;
  ASSERT_TRUE(s.startWithButton());
  auto& cache = s.engine().textureCache();
  s.button->setEnabled(false);
  EXPECT_EQ(s.button->currentTexture(), cache.getTextureForKey("t_disabled.png").get());
  // Created without a disabled picture, so disabling it must leave the normal one showing and not
  // an empty button.
  Button* plain = s.layer()->addChild(Button::create(s.layer()->findServices(), "t_normal.png"));
  plain->setEnabled(false);
  EXPECT_EQ(plain->currentTexture(), cache.getTextureForKey("t_normal.png").get());
  s.button->setEnabled(true);
  EXPECT_EQ(s.button->currentTexture(), cache.getTextureForKey("t_normal.png").get());
}

TEST(Button, ShownPressedKeepsThePressedPictureThroughATouchAndBelowDisabled) {
  ButtonStage s;
  ASSERT_TRUE(s.startWithButton());
  auto& cache = s.engine().textureCache();
  const Texture* pressed = cache.getTextureForKey("t_pressed.png").get();
  // The order of precedence is disabled, then shown pressed, then normal. Enabling the button
  // again while the flag is still set must not lose it, so it is cleared only after that.
  s.button->setShownPressed(true);
  EXPECT_EQ(s.button->currentTexture(), pressed);
  // A tap on it ends with the finger lifted, and the picture stays.
  s.tap({100, 100});
  EXPECT_EQ(s.events, (std::vector{TouchEventType::Began, TouchEventType::Ended}));
  EXPECT_EQ(s.button->currentTexture(), pressed);
  s.button->setEnabled(false);
  EXPECT_EQ(s.button->currentTexture(), cache.getTextureForKey("t_disabled.png").get());
  s.button->setEnabled(true);
  s.button->setShownPressed(false);
  EXPECT_EQ(s.button->currentTexture(), cache.getTextureForKey("t_normal.png").get());
  // Without a pressed picture there is nothing else to show.
  Button* plain = s.layer()->addChild(Button::create(s.layer()->findServices(), "t_normal.png"));
  plain->setShownPressed(true);
  EXPECT_EQ(plain->currentTexture(), cache.getTextureForKey("t_normal.png").get());
}

TEST(Button, TheOneDrawnOnTopTakesTheTouch) {
  ButtonStage s;
  ASSERT_TRUE(s.startWithButton());
  std::vector<TouchEventType> topEvents;
  // Added with order 2 and unscaled, this button covers x 90 to 130, wholly within the first one's
  // span. The tap at (110, 100) is inside both, so only the drawing order can decide who gets it.
  Button* top = s.layer()->addChild(Button::create(s.layer()->findServices(), "t_normal.png"), 2);
  top->setPosition(110, 100);
  top->addTouchEventListener([&](Widget*, TouchEventType t) { topEvents.push_back(t); });
  s.frames(1);
  s.tap({110, 100});
  EXPECT_EQ(topEvents, (std::vector{TouchEventType::Began, TouchEventType::Ended}));
  EXPECT_TRUE(s.events.empty());
  EXPECT_EQ(s.screenTouches, 0);
}

TEST(Button, NineSliceTakesTheContentSizeForDrawingAndHitting) {
  ButtonStage s;
  ASSERT_TRUE(s.startWithButton());
  Button* row = s.layer()->addChild(
      Button::create(s.layer()->findServices(), "t_frame.png", "t_row_light.png"));
  EXPECT_EQ(row->getContentSize(), (Size{30, 30}));
  // The size is remembered although it has no effect yet: getContentSize still gives 30 x 30 here
  // and turns to 200 x 40 once nine-slice is switched on.
  row->setContentSize({200, 40});
  // Without nine-slice the picture keeps its own size.
  EXPECT_EQ(row->getContentSize(), (Size{30, 30}));
  row->setScale9Enabled(true);
  EXPECT_EQ(row->getContentSize(), (Size{200, 40}));
  row->setAnchorPoint({0, 0});
  row->setPosition(200, 300);
  // 200 * 1.5 = 300 and 40 * 0.5 = 20. With the anchor at (0, 0) the row covers x 200 to 500 and y
  // 300 to 320.
  row->setScale(1.5f, 0.5f);
  int ended = 0;
  row->addTouchEventListener(
      [&](Widget*, TouchEventType t) { ended += t == TouchEventType::Ended; });
  s.frames(1);
  // One unit inside the far corner is a hit. The next two taps are one unit past the right edge
  // and one past the top, and both go to the screen.
  s.tap({200 + 299, 300 + 19});
  s.tap({200 + 301, 310});
  s.tap({300, 300 + 21});
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(s.screenTouches, 2);
}

TEST(Button, DrawsItsPicturesAtPerAxisScale) {
  UiStage s({160, 120});
  ASSERT_TRUE(s.start());
  Button* plain = s.layer()->addChild(
      Button::create(s.layer()->findServices(), "t_normal.png", "t_pressed.png"));
  plain->setPosition(40, 90);
  plain->setScale(1.5f, 0.75f);
  Button* sliced = s.layer()->addChild(Button::create(s.layer()->findServices(), "t_frame.png"));
  sliced->setScale9Enabled(true);
  // Scaled, this comes to 120 x 28.8 around (90, 40), which fits the 160 wide stage and stays
  // clear of the two buttons at y 90.
  sliced->setContentSize({100, 36});
  sliced->setPosition(90, 40);
  sliced->setScale(1.2f, 0.8f);
  Button* disabled = s.layer()->addChild(
      Button::create(s.layer()->findServices(), "t_normal.png", "", "t_disabled.png"));
  disabled->setPosition(120, 90);
  disabled->setEnabled(false);
  // The finger is left down on plain, so the screenshot catches its pressed picture; lifting it
  // first would show the normal one.
  s.down({40, 90});
  s.expectScreenshot("button");
}

}  // namespace
}  // namespace wf::engine

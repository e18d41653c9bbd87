/*
 * Runs actions on a node of an entered scene and checks the node's state after a known amount of
 * time. Most tests go through Stage, whose frames() ticks the scene in equal steps, so a duration
 * translates into a frame count; a few tick by hand where one step must cross the border between
 * two actions. The timing tests compare position, scale, rotation, opacity or picture with worked
 * values. The ownership tests check what happens to running actions when their node is paused,
 * removed or told to stop them, also from inside a call-back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/animate.h"
#include "engine/action/call_func.h"
#include "engine/action/cardinal_spline.h"
#include "engine/action/composite_actions.h"
#include "engine/action/ease_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "support/fake_renderer.h"

namespace wf::engine {
namespace {

// 15 frames make 0.5 s and 30 make 1 s. The step has no exact float value, so sums of ticks come
// only close to these times and most results are compared with a tolerance.
constexpr float kFrame = 1.0f / 30;

// A running scene with one node; frames advance it by 1/30 s as the app does.
struct Stage {
  Scene scene;
  // Points at a child held by the scene, so it may be used only as long as the child has not been
  // removed.
  Node* node;
  Stage() {
    node = scene.addChild(Node::create());
    scene.onEnter();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene.tick(kFrame);
  }
};

// Each case gets a fresh Stage, so no position or action carries over. The table holds factories
// because runAction takes ownership, and a unique_ptr could not be moved out of a const case.
TEST(ActionTimingTest, PositionsAtFrameCounts) {
  struct Case {
    std::string name;
    std::function<std::unique_ptr<Action>()> make;
    int frames;
    Vec2 expected;
  };
  const Case cases[] = {
      {"move-to halfway",
       [] {
         return MoveTo::create(1, {300, 0});
       },
       15,
       {150, 0}},
      {"move-to done on frame 30",
       [] {
         return MoveTo::create(1, {300, 0});
       },
       30,
       {300, 0}},
      {"move-to clamps past the end",
       [] {
         return MoveTo::create(1, {300, 0});
       },
       90,
       {300, 0}},
      {"move-by",
       [] {
         // 5 frames are 1/6 s, a third of 0.5 s, so a third of 60 is covered: 20.
         return MoveBy::create(0.5f, {0, 60});
       },
       5,
       {0, 20}},
      {"sequence hands over exactly",
       [] {
         // 20 frames are 2/3 s: the first move is complete at x 30, and the second has had 1/6 s
         // of its 0.5 s, which gives y 10.
         return Sequence::create(MoveBy::create(0.5f, {30, 0}), MoveBy::create(0.5f, {0, 30}));
       },
       20,
       {30, 10}},
      {"delay then move",
       [] {
         return Sequence::create(DelayTime::create(1), MoveTo::create(1, {90, 0}));
       },
       45,
       {45, 0}},
      {"sequence reverse comes back",
       [] {
         auto there =
             Sequence::create(MoveBy::create(0.5f, {30, 0}), MoveBy::create(0.5f, {0, 30}));
         // The reverse has to be made before `there` is moved into the new sequence, which leaves
         // the pointer null. Both halves last 1 s, hence the 60 frames.
         auto back = there->reverse();
         return Sequence::create(std::move(there), std::move(back));
       },
       60,
       {0, 0}},
      {"spawn runs both",
       [] {
         return Spawn::create(MoveBy::create(1, {30, 0}), MoveBy::create(0.5f, {0, 30}));
       },
       15,
       {15, 30}},
      {"repeat three times",
       [] {
         // Three passes of 0.2 s end at frame 18; the other 12 frames show that no fourth pass
         // adds to x.
         return Repeat::create(MoveBy::create(0.2f, {10, 0}), 3);
       },
       30,
       {30, 0}},
      {"ease exponential out ends in place",
       [] {
         return EaseExponentialOut::create(MoveTo::create(1, {100, 0}));
       },
       30,
       {100, 0}},
      {"ease inside a one-element sequence",
       [] {
         return Sequence::create(EaseExponentialOut::create(MoveTo::create(1.5f, {0, 128})));
       },
       45,
       {0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    s.node->runAction(c.make());
    s.frames(c.frames);
    EXPECT_NEAR(s.node->getPositionX(), c.expected.x, 1e-3);
    EXPECT_NEAR(s.node->getPositionY(), c.expected.y, 1e-3);
  }
}

TEST(ActionTimingTest, LeftOverTimeGoesToTheNextAction) {
  Stage s;
  // One frame of 0.25 s: the first move ends after 0.1 s and the second gets the other 0.15 s.
  s.node->runAction(Sequence::create(MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.3f, {0, 30})));
  // The 0.15 s left over is half of the second move's 0.3 s, so it covers 15 of its 30 units
  // within the same tick.
  s.scene.tick(0.25f);
  EXPECT_NEAR(s.node->getPositionX(), 10, 1e-4);
  EXPECT_NEAR(s.node->getPositionY(), 15, 1e-4);
}

TEST(ActionTimingTest, OverlappingMovesToEndAtTheLastDestination) {
  Stage s;
  // A second step started while the first still runs, as fast taps on a carousel do.
  s.node->runAction(Sequence::create(EaseExponentialOut::create(MoveTo::create(1.5f, {0, 128}))));
  s.frames(10);
  s.node->runAction(Sequence::create(EaseExponentialOut::create(MoveTo::create(1.0f, {0, -28}))));
  s.node->runAction(Sequence::create(EaseExponentialOut::create(MoveTo::create(1.0f, {0, 32}))));
  // The 1.5 s move ends at frame 45, while the two 1 s moves begun at frame 10 end at frame 40.
  // The one that finishes last decides the place, here 128, although it was started first.
  s.frames(60);
  EXPECT_NEAR(s.node->getPositionY(), 128, 1e-3);
  s.node->runAction(MoveTo::create(0.5f, {0, 32}));
  s.node->runAction(MoveTo::create(1.0f, {0, -28}));
  // Again the longer move wins: the 0.5 s one is over at frame 15 and the 1 s one ends at frame 30
  // on -28.
  s.frames(30);
  EXPECT_NEAR(s.node->getPositionY(), -28, 1e-3);
}

TEST(ActionTimingTest, ExponentialOutIsAheadOfLinear) {
  Stage s;
  s.node->runAction(EaseExponentialOut::create(MoveTo::create(1, {100, 0})));
  // After 4 of 30 frames a linear move would be at about 13.3, so being past 50 can only come from
  // the easing.
  s.frames(4);
  EXPECT_GT(s.node->getPositionX(), 50);
  EXPECT_LT(s.node->getPositionX(), 100);
}

TEST(ActionTimingTest, ScaleByAndItsReversePulseBackToTheStartScale) {
  Stage s;
  s.node->setScale(0.5f, 0.8f);
  auto grow = ScaleBy::create(0.6f, 1.1f);
  // Taken while `grow` still owns its action; the next statement moves it away.
  auto shrink = grow->reverse();
  s.node->runAction(RepeatForever::create(Sequence::create(std::move(grow), std::move(shrink))));
  s.frames(18);
  EXPECT_NEAR(s.node->getScaleX(), 0.55f, 1e-4);
  EXPECT_NEAR(s.node->getScaleY(), 0.88f, 1e-4);
  // A full pulse is 36 frames. With the 18 already run this makes 180, or five pulses, so the
  // scale is back at its start.
  s.frames(18 + 36 * 4);
  EXPECT_NEAR(s.node->getScaleX(), 0.5f, 1e-4);
  EXPECT_NEAR(s.node->getScaleY(), 0.8f, 1e-4);
  EXPECT_EQ(s.node->getNumberOfRunningActions(), 1);
}

TEST(ActionTimingTest, RepeatForeverRotatesWithoutDrift) {
  Stage s;
  s.node->runAction(RepeatForever::create(RotateBy::create(2, 180)));
  // 10 s at 180 degrees per 2 s is five passes and 900 degrees; the rotation is expected to add
  // up, not to wrap at 360.
  s.frames(30 * 10);
  EXPECT_NEAR(s.node->getRotation(), 900, 0.05);
}

TEST(ActionTimingTest, CallFuncRunsOnceInItsPlace) {
  Stage s;
  std::vector<std::string> log;
  s.node->runAction(Sequence::create(CallFunc::create([&] { log.push_back("first"); }),
                                     DelayTime::create(0.5f),
                                     CallFunc::create([&] { log.push_back("second"); })));
  s.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  // Together with the first frame these make 15, which is the 0.5 s delay, so the second call is
  // due on exactly this frame.
  s.frames(14);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  s.frames(30);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(s.node->getNumberOfRunningActions(), 0);
}

TEST(ActionTimingTest, BlinkTogglesAndRestoresVisibility) {
  Stage s;
  s.node->runAction(Blink::create(1, 2));
  int hiddenFrames = 0;
  // Stops one frame short of the 1 s blink. About half of the frames should be hidden, and the
  // bounds leave room for where the toggles fall.
  for (int i = 0; i < 29; ++i) {
    s.frames(1);
    if (!s.node->isVisible()) ++hiddenFrames;
  }
  EXPECT_GT(hiddenFrames, 10);
  EXPECT_LT(hiddenFrames, 20);
  s.frames(1);
  EXPECT_TRUE(s.node->isVisible());
}

TEST(ActionTimingTest, FadeOutEndsTransparent) {
  Stage s;
  s.node->runAction(FadeOut::create(0.5f));
  s.frames(15);
  EXPECT_EQ(s.node->getOpacity(), 0);
  s.node->runAction(FadeIn::create(0.5f));
  s.frames(15);
  EXPECT_EQ(s.node->getOpacity(), 255);
}

TEST(ActionTimingTest, CardinalSplinePassesThroughItsPoints) {
  Stage s;
  // Five points make four stretches of 0.5 s in the 2 s run, so a point is reached every 15
  // frames. The last equals the first, which closes the loop.
  std::vector<Vec2> points{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  s.node->runAction(CardinalSplineTo::create(2, points, 0));
  s.frames(15);  // a quarter of the way: the second point
  EXPECT_NEAR(s.node->getPositionX(), 100, 1e-2);
  EXPECT_NEAR(s.node->getPositionY(), 0, 1e-2);
  s.frames(15);
  EXPECT_NEAR(s.node->getPositionX(), 100, 1e-2);
  EXPECT_NEAR(s.node->getPositionY(), 100, 1e-2);
  s.frames(30);
  EXPECT_NEAR(s.node->getPositionX(), 0, 1e-3);
  EXPECT_NEAR(s.node->getPositionY(), 0, 1e-3);
}

TEST(ActionTimingTest, CardinalSplineByIsRelativeToTheStart) {
  Stage s;
  s.node->setPosition(50, 50);
  s.node->runAction(CardinalSplineBy::create(1, {{0, 0}, {10, 0}, {10, 10}}, 0.5f));
  s.frames(30);
  // The last point is an offset of 10 from the start at 50, which gives 60 on both axes.
  EXPECT_NEAR(s.node->getPositionX(), 60, 1e-3);
  EXPECT_NEAR(s.node->getPositionY(), 60, 1e-3);
}

TEST(ActionTimingTest, AnimateShowsFramesAndReturnsToTheOwnPicture) {
  Scene scene;
  auto own = std::make_shared<test::FakeTexture>(1, 1, "own");
  Sprite* sprite = scene.addChild(Sprite::createWithTexture(own));
  scene.onEnter();
  Animation animation;
  for (int i = 1; i <= 4; ++i)
    animation.frames.push_back(std::make_shared<test::FakeTexture>(1, 1, std::to_string(i)));
  animation.delayPerUnit = 0.2f;
  animation.restoreOriginalFrame = true;
  sprite->runAction(RepeatForever::create(Animate::create(animation)));
  // The cast holds because the test gives the sprite only FakeTexture pictures.
  auto shown = [&] { return static_cast<test::FakeTexture*>(sprite->getTexture().get())->label(); };
  scene.tick(0.1f);
  EXPECT_EQ(shown(), "1");
  scene.tick(0.2f);
  EXPECT_EQ(shown(), "2");
  // The time is now 0.7 s, inside the fourth picture's span from 0.6 to 0.8 s. The 0.15 s tick
  // below reaches 0.85 s, which is 0.05 s into the next pass.
  scene.tick(0.4f);
  EXPECT_EQ(shown(), "4");
  // 0.8 s ends the pass: the own picture shows for the instant, then the next pass starts.
  scene.tick(0.15f);
  EXPECT_EQ(shown(), "1");
}

TEST(ActionOwnershipTest, ActionsDieWithTheirNodeAndPauseWithIt) {
  Stage s;
  int calls = 0;
  s.node->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
  // 6 frames are 0.2 s, two passes of 0.1 s. The paused second adds no call, and 3 frames after
  // resuming complete the third pass.
  s.frames(6);
  EXPECT_EQ(calls, 2);
  s.node->pause();
  s.frames(30);
  EXPECT_EQ(calls, 2);
  s.node->resume();
  s.frames(3);
  EXPECT_EQ(calls, 3);
  // From here on only the counter is read, since s.node no longer belongs to the scene.
  s.scene.removeAllChildren();
  s.frames(30);
  EXPECT_EQ(calls, 3);
}

TEST(ActionOwnershipTest, ACallBackMayStopAllActionsOfItsNode) {
  Stage s;
  Node* n = s.node;
  n->runAction(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([n] { n->stopAllActions(); })));
  n->runAction(MoveBy::create(1, {30, 0}));
  s.frames(3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  // Taken after the stop and compared with itself later: the exact x depends on whether the move
  // still got its third frame.
  float x = n->getPositionX();
  s.frames(10);
  EXPECT_EQ(n->getPositionX(), x);
}

// Whatever wraps it, a sequence whose call-back stops its node's actions goes no further.
TEST(ActionOwnershipTest, ACallBackThatStopsItsActionEndsTheRestOfIt) {
  using Wrap = std::function<std::unique_ptr<Action>(std::unique_ptr<FiniteTimeAction>)>;
  // Repeat and repeat-forever would start the sequence again by themselves, so they also show that
  // a stop prevents further passes.
  const std::vector<std::pair<std::string, Wrap>> wrappers = {
      {"plain", [](auto seq) { return std::unique_ptr<Action>(std::move(seq)); }},
      {"repeat-forever", [](auto seq) { return RepeatForever::create(std::move(seq)); }},
      {"repeat", [](auto seq) { return Repeat::create(std::move(seq), 3); }},
      {"spawn", [](auto seq) { return Spawn::create(std::move(seq)); }},
      {"ease", [](auto seq) { return EaseExponentialOut::create(std::move(seq)); }},
  };
  for (const auto& [name, wrap] : wrappers) {
    SCOPED_TRACE(name);
    Stage s;
    Node* n = s.node;
    int before = 0;
    int after = 0;
    n->runAction(
        wrap(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&, n] {
                                ++before;
                                n->stopAllActions();
                              }),
                              CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, {30, 0}))));
    // The sequence lasts 0.2 s, so 1 s would leave time for all three repeats; `before` staying at
    // 1 shows that none followed.
    s.frames(30);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  }
}

TEST(ActionOwnershipTest, StopByTagLeavesTheOthers) {
  Stage s;
  auto move = MoveBy::create(1, {30, 0});
  // The tag is set before the move into runAction, after which the local pointer is null.
  move->setTag(4);
  s.node->runAction(std::move(move));
  s.node->runAction(RotateBy::create(1, 90));
  s.node->stopActionByTag(4);
  s.frames(30);
  EXPECT_EQ(s.node->getPositionX(), 0);
  EXPECT_NEAR(s.node->getRotation(), 90, 1e-3);
}

}  // namespace
}  // namespace wf::engine

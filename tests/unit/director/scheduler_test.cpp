/*
 * Checks when scheduled call-backs fire, and what happens when they are paused, replaced or
 * removed, even from within themselves. The Scheduler only registers call-backs for a node; time
 * passes through the scene's tick(), which seconds() repeats frame by frame. The scene is entered
 * by hand, as no director is involved.
 */
#include "engine/director/scheduler.h"

#include <gtest/gtest.h>

#include "engine/scene/release_pool.h"
#include "engine/scene/scene.h"

namespace wf::engine {
namespace {

constexpr float kFrame = 1.0f / 30;

struct Stage {
  ReleasePool pool;
  Scene scene;
  Node* node;
  Scheduler scheduler;
  Stage() {
    scene.setReleasePool(&pool);
    node = scene.addChild(Node::create());
    scene.onEnter();
  }
  void seconds(float s) {
    // Rounds to the nearest frame count. Truncating could lose a frame when the float quotient
    // lands just below a whole number, and 4.0 s must be the full 120 frames.
    int n = static_cast<int>(s / kFrame + 0.5f);
    for (int i = 0; i < n; ++i) scene.tick(kFrame);
  }
};

TEST(SchedulerTest, TicksAtTheIntervalNotPerFrame) {
  struct Case {
    float interval;
    float runFor;
    int expectedCalls;
  };
  // With interval 2, 3.9 s holds only the call at 2 s, while 4.0 s also reaches the second.
  // Interval 0 fires on each of the 30 frames.
  const Case cases[] = {{1, 3.5f, 3}, {2, 3.9f, 1}, {2, 4.0f, 2},
                        {1, 0.9f, 0}, {0, 1, 30},   {0.5f, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "interval " << c.interval << " for " << c.runFor);
    Stage s;
    int calls = 0;
    float lastDt = 0;
    s.scheduler.schedule(
        s.node,
        [&](float dt) {
          ++calls;
          lastDt = dt;
        },
        c.interval, "update");
    s.seconds(c.runFor);
    EXPECT_EQ(calls, c.expectedCalls);
    // The call-back is given its interval, not the frame's length. Interval 0 is left out because
    // it has no such period.
    if (c.interval > 0 && calls > 0) {
      EXPECT_FLOAT_EQ(lastDt, c.interval);
    }
  }
}

TEST(SchedulerTest, UnscheduleFromInsideItsOwnCallBack) {
  Stage s;
  int calls = 0;
  s.scheduler.schedule(
      s.node,
      [&](float) {
        ++calls;
        s.scheduler.unschedule(s.node, "update");
      },
      1, "update");
  s.seconds(5);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s.scheduler.isScheduled(s.node, "update"));
}

TEST(SchedulerTest, UnscheduleAllAndPausedTargets) {
  Stage s;
  int a = 0, b = 0;
  s.scheduler.schedule(
      s.node, [&](float) { ++a; }, 1, "a");
  s.scheduler.schedule(
      s.node, [&](float) { ++b; }, 1, "b");
  s.scheduler.pauseTarget(s.node);
  s.seconds(3);
  EXPECT_EQ(a + b, 0);
  s.scheduler.resumeTarget(s.node);
  // One second gives one call each, so the three paused seconds were not saved up.
  s.seconds(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  s.scheduler.unscheduleAllForTarget(s.node);
  s.seconds(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST(SchedulerTest, ACallBackMayRemoveItsOwnNode) {
  Stage s;
  int calls = 0;
  Node* n = s.node;
  s.scheduler.schedule(
      n,
      [&calls, n](float) {
        ++calls;
        n->removeFromParent();
      },
      0, "update");
  // Thirty frames at interval 0 would give thirty calls; removal stops it after one. The pool is
  // emptied only afterwards, not while the call-back runs.
  s.seconds(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.scene.getChildrenCount(), 0u);
  s.pool.releaseAll();
}

TEST(SchedulerTest, ReschedulingAKeyReplacesIt) {
  Stage s;
  int first = 0, second = 0;
  s.scheduler.schedule(
      s.node, [&](float) { ++first; }, 1, "update");
  s.scheduler.schedule(
      s.node, [&](float) { ++second; }, 2, "update");
  // The first would have fired four times by now; the second fires at 2 s and 4 s.
  s.seconds(4);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace wf::engine

// How long timed changes last in the app's own frame loop (headless, 1/30 s frames): counted
// from the app time at which they were started, whatever started them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/action/call_func.h"
#include "engine/action/composite_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/director/event_listener.h"
#include "engine/director/transition.h"
#include "engine/engine.h"
#include "support/engine_harness.h"

namespace wf::engine {
namespace {

using test::EngineHarness;

// A running scene with one full-window node that takes touches, and a clock to read.
class StepTiming : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.bootEngine());
    app.engine().director().setAnimationInterval(1.0 / 30);
    freshScene();
  }

  // A new running scene of our own nodes, after the frames that switched to it.
  void freshScene() {
    auto scene = Scene::create();
    scene->setName("first");
    root = scene.get();
    node = scene->addChild(Node::create());
    other = scene->addChild(Node::create());
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch*, Event*) {
      if (onTouch) onTouch();
      return true;
    };
    app.engine().director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch,
                                                                                        root);
    app.show(std::move(scene));
    app.frames(3);
  }

  double now() { return app.engine().appTime(); }

  // Frames until `done` holds; the app time then, less `start`. Empty when it never held.
  std::optional<double> until(const std::function<bool()>& done, double start) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return now() - start;
      app.frames(1);
    }
    return std::nullopt;
  }

  // Starts `what` from the given source and gives the app time it started at.
  double startFrom(const std::string& source, const std::function<void()>& what) {
    double started = -1;
    auto run = [&] {
      started = now();
      what();
    };
    if (source == "touch") {
      onTouch = run;
      app.post(InputEvent::Kind::TouchBegan, {10, 10});
      app.frames(1);
      onTouch = nullptr;
      app.post(InputEvent::Kind::TouchEnded, {10, 10});
    } else if (source == "queued completion") {
      app.engine().queue().post(run);
      app.frames(1);
    } else {
      ADD_FAILURE() << source;
    }
    EXPECT_GE(started, 0) << source;
    return started;
  }

  EngineHarness app;
  Scene* root = nullptr;
  Node* node = nullptr;
  Node* other = nullptr;
  std::function<void()> onTouch;
};

bool idle(const Node* n) {
  return n->getNumberOfRunningActions() == 0;
}

TEST_F(StepTiming, ChangesStartedByInputOrACompletionLastTheirFullDuration) {
  for (const char* source : {"touch", "queued completion"}) {
    SCOPED_TRACE(source);
    double start = startFrom(source, [&] { node->runAction(FadeOut::create(1.0f)); });
    EXPECT_NEAR(until([&] { return idle(node); }, start).value_or(-1), 1.0, 1e-4);

    start = startFrom(source, [&] {
      node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {})));
    });
    EXPECT_NEAR(until([&] { return idle(node); }, start).value_or(-1), 0.2, 1e-4);

    int ticks = 0;
    start = startFrom(source, [&] { node->schedule([&](float) { ++ticks; }, 1.0f, "tick"); });
    EXPECT_NEAR(until([&] { return ticks == 1; }, start).value_or(-1), 1.0, 1e-4);
    node->unschedule("tick");

    start = startFrom(source, [&] {
      auto next = Scene::create();
      next->setName(std::string("after ") + source);
      app.engine().director().replaceScene(TransitionFade::create(1.0f, std::move(next)));
    });
    const std::string name = std::string("after ") + source;
    EXPECT_NEAR(until([&] { return app.engine().director().getRunningSceneName() == name; }, start)
                    .value_or(-1),
                1.0, 1e-4);
    freshScene();
  }
}

TEST_F(StepTiming, ChainsStartedByCallBacksDoNotDrift) {
  // A delay, then a slide on another node whose end starts a second slide, then a fade to a new
  // scene: each starts where the one before ended, inside a frame.
  bool switched = false;
  const double start = startFrom("touch", [&] {
    node->runAction(
        Sequence::create(DelayTime::create(0.21f), CallFunc::create([&] {
                           other->runAction(Sequence::create(
                               MoveBy::create(0.25f, {100, 0}), CallFunc::create([&] {
                                 node->runAction(Sequence::create(
                                     MoveBy::create(0.25f, {0, 100}), CallFunc::create([&] {
                                       auto next = Scene::create();
                                       next->setName("chained");
                                       app.engine().director().replaceScene(
                                           TransitionFade::create(1.0f, std::move(next)));
                                       switched = true;
                                     })));
                               })));
                         })));
  });
  auto slid = until([&] { return other->getPositionX() == 100 && idle(other); }, start);
  // Reached in the first frame at or after 0.46 s: frames end at multiples of 1/30.
  EXPECT_GE(slid.value_or(-1), 0.46 - 1e-4);
  EXPECT_LT(slid.value_or(-1), 0.46 + 1.0 / 30);
  auto done = until([&] { return switched; }, start);
  EXPECT_GE(done.value_or(-1), 0.71 - 1e-4);
  EXPECT_LT(done.value_or(-1), 0.71 + 1.0 / 30);
  auto arrived =
      until([&] { return app.engine().director().getRunningSceneName() == "chained"; }, start);
  EXPECT_GE(arrived.value_or(-1), 1.71 - 1e-4);
  EXPECT_LT(arrived.value_or(-1), 1.71 + 1.0 / 30);
}

TEST_F(StepTiming, ASequencesPartsShareItsClock) {
  // Three parts of 0.1 s each, started by a touch: the last ends at 0.3 s, not one frame later
  // per part.
  int calls = 0;
  const double start = startFrom("touch", [&] {
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }),
                                     DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }),
                                     DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
  });
  EXPECT_NEAR(until([&] { return calls == 3; }, start).value_or(-1), 0.3, 1e-4);
}

}  // namespace
}  // namespace wf::engine

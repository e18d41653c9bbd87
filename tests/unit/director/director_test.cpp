/*
 * Steps a Director by hand against a fake renderer and checks scene switching, transitions, input
 * routing and the report of whether a frame needs drawing. A test builds its own Stage, hands
 * scenes to the director, which owns them from then on, and moves time with frames() or update().
 * Results are read back from the director's getters, from counters the scenes bump, and from the
 * trace file, whose lines are parsed and compared field by field. A replaced scene is freed by
 * releasePending(), so checks on lifetimes depend on whether that has run.
 */
#include "engine/director/director.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "engine/action/interval_actions.h"
#include "engine/automation/trace.h"
#include "engine/director/transition.h"
#include "support/fake_renderer.h"
#include "support/json_line.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// Thirty of these steps make one second, so a 1 s transition is still running after 29 steps
// (about 0.967 s) and over after 30.
constexpr float kFrame = 1.0f / 30;

// The fields of one expected trace line.
ValueMap json(const std::string& line) {
  std::optional<ValueMap> fields = test::parseJsonObject(line);
  // A line that does not parse fails the test without stopping it; the caller then compares
  // against an empty map.
  EXPECT_TRUE(fields.has_value()) << line;
  return fields.value_or(ValueMap{});
}

// Adds one to the test's counter when destroyed, which tells a scene that was merely replaced from
// one that has been freed.
struct Tracked : Scene {
  Tracked(const char* name, int* deaths) : deaths_(deaths) { setName(name); }
  ~Tracked() override { ++*deaths_; }
  int* deaths_;
};

// Members are destroyed in reverse order, so the director goes before the renderer and trace it
// was given, and the directory holding the trace file goes last.
struct Stage {
  test::ScratchDir dir;
  Trace trace;
  test::FakeRenderer renderer;
  Director director{renderer, {480, 800}, nullptr, &trace};
  Stage() {
    std::string error;
    // The director already has the trace's address; opening it before a test runs a scene makes
    // that scene the first line.
    EXPECT_TRUE(trace.open(dir.file("trace.jsonl"), error)) << error;
  }
  // The order is that of a real frame: step, draw, then free what was replaced. Releasing last
  // keeps a scene replaced during the step alive through the draw.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      director.update(kFrame);
      director.drawScene();
      director.releasePending();
    }
  }
  // The trace's lines, each parsed into its fields.
  std::vector<ValueMap> traceLines() {
    // The file is read while the trace is still open, so the tests count on a line being written
    // out by the time the call that caused it returns.
    return test::parseJsonLines(test::readFileBytes(dir.file("trace.jsonl")));
  }
};

TEST(DirectorTest, AnimationIntervalIsStoredInSinglePrecision) {
  Stage s;
  s.director.setAnimationInterval(1.0 / 30);
  // The float nearest to 1/30. A getter that kept the double 0.0333333333... would compare unequal
  // to it.
  EXPECT_EQ(s.director.getAnimationInterval(), 0.033333335f);
}

TEST(DirectorTest, PlainReplaceSwitchesAtOnceAndReleasesTheOldScene) {
  Stage s;
  int deaths = 0;
  s.director.runWithScene(std::make_unique<Tracked>("A", &deaths));
  s.director.replaceScene(std::make_unique<Tracked>("B", &deaths));
  EXPECT_EQ(s.director.getRunningSceneName(), "B");
  EXPECT_EQ(deaths, 0);  // still alive until the end of the frame
  s.director.releasePending();
  EXPECT_EQ(deaths, 1);
  auto lines = s.traceLines();
  // runWithScene wrote the first line and replaceScene the other two, since without a transition B
  // starts running inside the call. The assert also guards the indexing below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], json(R"({"t":0,"ev":"scene","name":"A"})"));
  EXPECT_EQ(lines[1],
            json(R"({"t":0,"ev":"replace","name":"B","transition":"none","duration":0})"));
  EXPECT_EQ(lines[2], json(R"({"t":0,"ev":"scene","name":"B"})"));
}

TEST(DirectorTest, TransitionsAnnounceTheNewSceneWhenTheyEnd) {
  // A way to wrap the incoming scene in a transition, with the trace line that replacing with it
  // must write. The fade's line has no orientation; the page turn's `true` is written as
  // "backward".
  struct Case {
    std::function<std::unique_ptr<Scene>(std::unique_ptr<Scene>)> wrap;
    std::string replaceLine;
  };
  const Case cases[] = {
      {[](auto s) { return TransitionFade::create(1.0f, std::move(s)); },
       R"({"t":0,"ev":"replace","name":"B","transition":"fade","duration":1})"},
      {[](auto s) {
         return TransitionFlipX::create(1.0f, std::move(s), TransitionOrientation::LeftOver);
       },
       R"({"t":0,"ev":"replace","name":"B","transition":"flip-x","duration":1,"orientation":"left-over"})"},
      {[](auto s) {
         return TransitionFlipAngular::create(1.0f, std::move(s), TransitionOrientation::RightOver);
       },
       R"({"t":0,"ev":"replace","name":"B","transition":"flip-angular","duration":1,"orientation":"right-over"})"},
      {[](auto s) { return TransitionPageTurn::create(1.0f, std::move(s), true); },
       R"({"t":0,"ev":"replace","name":"B","transition":"page-turn","duration":1,"orientation":"backward"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replaceLine);
    Stage s;
    int deaths = 0;
    s.director.runWithScene(std::make_unique<Tracked>("A", &deaths));
    // The transition is itself a Scene and takes ownership of B, so replaceScene receives one
    // object that stands for the whole switch.
    s.director.replaceScene(c.wrap(std::make_unique<Tracked>("B", &deaths)));
    EXPECT_TRUE(s.director.isInTransition());
    s.frames(29);
    EXPECT_EQ(s.director.getRunningSceneName(), "A");
    EXPECT_EQ(deaths, 0);
    // Both scenes are drawn offscreen and combined.
    EXPECT_EQ(s.renderer.targetsMade, 2);
    // The 30th step completes the second. The same frame's releasePending() then frees A, so
    // deaths is 1 while B lives on.
    s.frames(1);
    EXPECT_FALSE(s.director.isInTransition());
    EXPECT_EQ(s.director.getRunningSceneName(), "B");
    EXPECT_EQ(deaths, 1);
    auto lines = s.traceLines();
    // B's scene line comes only with the end of the transition. Its t is still 0 after thirty
    // frames because update() does not move the trace's clock in this setup.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], json(c.replaceLine));
    EXPECT_EQ(lines[2], json(R"({"t":0,"ev":"scene","name":"B"})"));
  }
}

TEST(DirectorTest, NoInputReachesEitherSceneDuringATransition) {
  Stage s;
  int touches = 0;
  auto make = [&](const char* name) {
    auto scene = Scene::create();
    scene->setName(name);
    auto l = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true, which claims it.
    l->onTouchBegan = [&touches](Touch*, Event*) { return ++touches, true; };
    scene->addEventListener(l);
    return scene;
  };
  s.director.runWithScene(make("A"));
  s.director.replaceScene(TransitionFade::create(1.0f, make("B")));
  InputEvent e;
  e.kind = InputEvent::Kind::TouchBegan;
  s.director.handleInput(e);
  EXPECT_EQ(touches, 0);
  s.frames(30);
  s.director.handleInput(e);
  // One and not two: the touch sent during the fade was dropped, not kept for B.
  EXPECT_EQ(touches, 1);
}

TEST(DirectorTest, TheNewSceneRunsItsActionsDuringTheTransition) {
  Stage s;
  s.director.runWithScene(Scene::create());
  auto next = Scene::create();
  int ticks = 0;
  // Interval 0 calls back on every step, so ten frames give ten ticks, well inside the 1 s fade.
  next->schedule([&](float) { ++ticks; }, 0, "t");
  s.director.replaceScene(TransitionFade::create(1.0f, std::move(next)));
  s.frames(10);
  EXPECT_EQ(ticks, 10);
}

TEST(DirectorTest, ReportsWhetherAFrameCanDifferFromTheLastDrawn) {
  Stage s;
  auto scene = Scene::create();
  Node* mover = scene->addChild(std::make_unique<Node>());
  Node* clock = scene->addChild(std::make_unique<Node>());
  s.director.runWithScene(std::move(scene));
  EXPECT_TRUE(s.director.frameCanDiffer()) << "a new scene was never drawn";
  s.frames(1);
  // Drawing is what clears the state; it stays clear until something changes again.
  EXPECT_FALSE(s.director.frameCanDiffer());
  EXPECT_EQ(s.director.secondsUntilWork(), std::numeric_limits<double>::infinity());
  s.director.update(kFrame);
  EXPECT_FALSE(s.director.frameCanDiffer()) << "a step in which nothing runs";

  // Any input, even one nothing listens to.
  InputEvent touch;
  touch.kind = InputEvent::Kind::TouchBegan;
  s.director.handleInput(touch);
  EXPECT_TRUE(s.director.frameCanDiffer());
  s.frames(1);

  // An action differs every frame until it is done, and in the step that finishes it.
  mover->runAction(MoveBy::create(3 * kFrame, {30, 0}));
  // Zero means the next step is wanted at once, where infinity means nothing is waiting.
  EXPECT_EQ(s.director.secondsUntilWork(), 0);
  int steps = 0;
  // The cap of 10 keeps an action that never finishes from hanging the test. At least 3 steps are
  // required below, not exactly 3, since summed float steps may fall just short of the duration.
  while (mover->getNumberOfRunningActions() > 0 && steps < 10) {
    s.director.update(kFrame);
    EXPECT_TRUE(s.director.frameCanDiffer()) << "step " << steps;
    s.director.drawScene();
    ++steps;
  }
  EXPECT_GE(steps, 3);
  s.director.update(kFrame);
  EXPECT_FALSE(s.director.frameCanDiffer()) << "the move is over";

  // An interval call-back says when it is due; the step that calls it differs only when the
  // call-back changes what is drawn.
  int calls = 0;
  clock->schedule([&](float) { ++calls; }, 1.0f, "tick");
  EXPECT_NEAR(s.director.secondsUntilWork(), 1.0, 1e-6);
  s.director.update(0.5f);
  EXPECT_FALSE(s.director.frameCanDiffer());
  EXPECT_NEAR(s.director.secondsUntilWork(), 0.5, 1e-6);
  s.director.update(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s.director.frameCanDiffer()) << "a call-back that changed nothing";
  // The same key replaces the first call-back. The step of 1 s therefore raises calls from 1 to 2
  // and moves the node to x = 20; had both run, calls would be 3.
  clock->schedule([&](float) { clock->setPosition(10.0f * static_cast<float>(++calls), 0); }, 1.0f,
                  "tick");
  s.director.update(1.0f);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(s.director.frameCanDiffer()) << "a call-back that moved a node";
  s.frames(1);
  clock->pause();
  EXPECT_EQ(s.director.secondsUntilWork(), std::numeric_limits<double>::infinity())
      << "a paused node has nothing to do";
  clock->resume();

  // A switch, and the whole of a transition.
  s.director.markChanged();
  EXPECT_TRUE(s.director.frameCanDiffer());
  s.frames(1);
  s.director.replaceScene(TransitionFade::create(0.5f, Scene::create()));
  EXPECT_EQ(s.director.secondsUntilWork(), 0);
  // The condition is read before the step, so the step that ends the transition is checked as
  // well.
  while (s.director.isInTransition()) {
    s.director.update(kFrame);
    EXPECT_TRUE(s.director.frameCanDiffer());
    s.director.drawScene();
  }
  s.director.update(kFrame);
  EXPECT_FALSE(s.director.frameCanDiffer());
}

TEST(DirectorTest, EndReleasesTheSceneRecordsEndAndStopsSwitching) {
  Stage s;
  int deaths = 0;
  s.director.runWithScene(std::make_unique<Tracked>("A", &deaths));
  s.director.end();
  // A second end() must change nothing: the trace below holds a single end line.
  s.director.end();
  s.director.releasePending();
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(s.director.hasEnded());
  s.director.replaceScene(std::make_unique<Tracked>("B", &deaths));
  // After the end a replacement is not run, and the two-line trace shows it is not recorded
  // either.
  EXPECT_EQ(s.director.getRunningScene(), nullptr);
  auto lines = s.traceLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], json(R"({"t":0,"ev":"end"})"));
}

TEST(DirectorTest, AReplaceDuringATransitionStartsFromTheIncomingScene) {
  Stage s;
  int deaths = 0;
  s.director.runWithScene(std::make_unique<Tracked>("A", &deaths));
  s.director.replaceScene(TransitionFade::create(1.0f, std::make_unique<Tracked>("B", &deaths)));
  s.frames(5);
  s.director.replaceScene(std::make_unique<Tracked>("C", &deaths));
  s.director.releasePending();
  EXPECT_EQ(s.director.getRunningSceneName(), "C");
  // C takes over at once, five frames into the fade, and both A, the outgoing scene, and B, the
  // incoming one, are freed.
  EXPECT_EQ(deaths, 2);
}

TEST(DirectorTest, TypedTextGoesToTheFocusedTarget) {
  struct Box : TextInputTarget {
    std::string text;
    int submits = 0;
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override {
      // pop_back() on an empty string is undefined, so a backspace with no text does nothing.
      if (!text.empty()) text.pop_back();
    }
    void submit() override { ++submits; }
  };
  Stage s;
  s.director.runWithScene(Scene::create());
  Box box;
  InputEvent e;
  e.kind = InputEvent::Kind::TextInput;
  e.text = "ab";
  s.director.handleInput(e);
  EXPECT_EQ(box.text, "");
  s.director.setFocusedTextInput(&box);
  s.director.handleInput(e);
  // Editing keys act on release: Backspace turns "ab" into "a" and Return submits once. The
  // event's leftover text is not inserted again.
  e.kind = InputEvent::Kind::KeyReleased;
  e.key = KeyCode::Backspace;
  s.director.handleInput(e);
  e.key = KeyCode::Return;
  s.director.handleInput(e);
  EXPECT_EQ(box.text, "a");
  EXPECT_EQ(box.submits, 1);
  // The box is destroyed before the stage, so the director must let go of its address first.
  s.director.setFocusedTextInput(nullptr);
}

}  // namespace
}  // namespace wf::engine

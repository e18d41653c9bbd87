/*
 * Runs a script in small pieces while someone else owns the main loop: each call of frame advances
 * the script as far as it can go and then runs one engine frame. expand turns the next command
 * into a queue of steps, and settle works the queue off until a step needs a frame or the script
 * is finished. A step that waits stays at the front and is tested again on the next call. The
 * outcome is stored by finish, after which frame only runs the engine.
 */
#include "engine/automation/script_stepper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/engine.h"

namespace wf::engine {

namespace {
// As the driver's: frames this close to a goal count as reaching it.
constexpr double kTimeSlack = 1e-6;
}  // namespace

ScriptStepper::ScriptStepper(Engine& engine, std::vector<ScriptCommand> commands,
                             std::string scriptName, ScreenshotHook onScreenshot)
    : engine_(engine),
      driver_(engine),
      observed_(engine.trace(), log_),
      commands_(std::move(commands)),
      scriptName_(std::move(scriptName)),
      onScreenshot_(std::move(onScreenshot)) {}

// Built member by member: a brace list leaves the event's text to a copy GCC cannot see through.
ScriptStepper::Step ScriptStepper::makeStep(Step::Kind kind, double goal, std::string text) {
  Step s;
  s.kind = kind;
  s.goal = goal;
  s.text = std::move(text);
  return s;
}

double ScriptStepper::stepLimit() const {
  return engine_.director().getAnimationInterval();
}

// The longest a frame may wait on a still screen. With a goal of 10 and app time 4 it is 6
// seconds; a goal already passed gives 0, not a negative wait. An empty queue gives one frame
// interval.
double ScriptStepper::limit() const {
  if (steps_.empty()) return stepLimit();
  const Step& s = steps_.front();
  switch (s.kind) {
    case Step::Kind::FramesUntil:
    case Step::Kind::UntilScene:
    case Step::Kind::ExpectTrace:
      return std::max(0.0, s.goal - engine_.appTime());
    default:
      return stepLimit();
  }
}

bool ScriptStepper::expand() {
  if (next_ >= commands_.size()) return false;
  const ScriptCommand& c = commands_[next_++];
  // Points into commands_, which must therefore not change during the run. It moves on only when
  // steps_ is empty, so it still names the command of the step at hand.
  current_ = &c;
  using Kind = ScriptCommand::Kind;
  auto post = [&](InputEvent::Kind kind, Vec2 p) {
    Step s;
    s.kind = Step::Kind::Post;
    s.event.kind = kind;
    s.event.position = p;
    steps_.push_back(s);
  };
  auto frameStep = [&] { steps_.push_back(makeStep(Step::Kind::Frame)); };
  switch (c.kind) {
    case Kind::Wait:
      // The goal counts from the moment the command is reached: wait 2 at app time 3 ends at 5.
      steps_.push_back(makeStep(Step::Kind::FramesUntil, engine_.appTime() + c.numbers[0]));
      break;
    case Kind::Tap: {
      Vec2 p = driver_.toWindow(c.numbers[0], c.numbers[1]);
      post(InputEvent::Kind::TouchBegan, p);
      // The frame between the two posts lets the app see the touch down before it is lifted.
      frameStep();
      post(InputEvent::Kind::TouchEnded, p);
      frameStep();
      break;
    }
    case Kind::Drag: {
      double interval = engine_.director().getAnimationInterval();
      // One move per frame: 0.5 s at an interval of 1/60 s gives 30 moves, or 32 frames with those
      // for begin and end. A time of 0 still gives one move, and the last one has f = 1, so it
      // lands on the end point.
      int steps = std::max(1, static_cast<int>(std::lround(c.numbers[4] / interval)));
      double x1 = c.numbers[0], y1 = c.numbers[1], x2 = c.numbers[2], y2 = c.numbers[3];
      post(InputEvent::Kind::TouchBegan, driver_.toWindow(x1, y1));
      frameStep();
      for (int i = 1; i <= steps; ++i) {
        double f = static_cast<double>(i) / steps;
        post(InputEvent::Kind::TouchMoved,
             driver_.toWindow(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f));
        frameStep();
      }
      post(InputEvent::Kind::TouchEnded, driver_.toWindow(x2, y2));
      frameStep();
      break;
    }
    case Kind::Key: {
      KeyCode code = c.text == "back"     ? KeyCode::Back
                     : c.text == "return" ? KeyCode::Return
                                          : KeyCode::Backspace;
      Step s;
      s.kind = Step::Kind::Post;
      s.event.kind = InputEvent::Kind::KeyPressed;
      s.event.key = code;
      steps_.push_back(s);
      s.event.kind = InputEvent::Kind::KeyReleased;
      // Press and release are queued without a frame between them, so both are posted before the
      // same frame.
      steps_.push_back(s);
      frameStep();
      break;
    }
    case Kind::Type:
      steps_.push_back(makeStep(Step::Kind::Type, 0, c.text));
      frameStep();
      break;
    case Kind::UntilScene:
      steps_.push_back(makeStep(Step::Kind::UntilScene, engine_.appTime() + c.numbers[0], c.text));
      break;
    case Kind::ExpectScene:
      steps_.push_back(makeStep(Step::Kind::ExpectScene, 0, c.text));
      break;
    case Kind::ExpectTrace:
      steps_.push_back(makeStep(Step::Kind::ExpectTrace, engine_.appTime() + c.numbers[0]));
      break;
    case Kind::ExpectNoTrace:
      steps_.push_back(makeStep(Step::Kind::ExpectNoTrace));
      break;
    case Kind::ExpectRow:
      steps_.push_back(makeStep(Step::Kind::ExpectRow));
      break;
    case Kind::Call:
      // loadScript puts the fragment's own commands in a call's place.
      fail("call " + c.text + ": the fragment was not loaded");
      break;
    case Kind::Screenshot:
      steps_.push_back(makeStep(Step::Kind::Screenshot, 0, c.text));
      break;
    case Kind::Quit:
      steps_.push_back(makeStep(Step::Kind::Quit));
      break;
  }
  return true;
}

void ScriptStepper::finish(ScriptOutcome outcome) {
  finished_ = true;
  outcome_ = std::move(outcome);
  // This destroys the step settle is looking at, so settle must return after fail without touching
  // s again.
  steps_.clear();
}

void ScriptStepper::fail(const std::string& why) {
  finish({kExitScriptFailed, scriptName_ + ":" + std::to_string(current_->line) + ": " + why});
}

// Works off steps that need no frame and returns true when one is due, false once the script is
// finished. For a tap, the first call posts the touch and stops at the Frame step; after frame has
// removed that, the second posts the release and stops again; the third expands the next command.
bool ScriptStepper::settle() {
  while (!finished_) {
    if (steps_.empty() && !expand()) {
      if (!finished_) finish({kExitOk, {}});
      return false;
    }
    // Reached when expand itself failed and finish cleared the queue; the loop condition then ends
    // the run.
    if (steps_.empty()) continue;
    Step& s = steps_.front();
    // Once the app has ended only what it left behind is still checked, as runScript does.
    if (driver_.ended() && !checksWhatIsLeft(s.kind)) {
      steps_.pop_front();
      continue;
    }
    switch (s.kind) {
      case Step::Kind::Frame:
        return true;
      case Step::Kind::FramesUntil:
        // At 0.9999999 a goal of 1 counts as reached, as the gap is below the slack; without it
        // rounding could cost an extra frame.
        if (engine_.appTime() < s.goal - kTimeSlack) return true;
        break;
      case Step::Kind::UntilScene:
        if (!driver_.expectScene(s.text)) {
          if (engine_.appTime() >= s.goal - kTimeSlack) {
            fail("until-scene " + s.text + ": running scene is '" +
                 engine_.director().getRunningSceneName() + "'");
            return false;
          }
          return true;
        }
        break;
      case Step::Kind::Post:
        engine_.window().postEvent(s.event);
        break;
      case Step::Kind::Type: {
        // Tested when the step is reached, so a tap earlier in the script has had its frames to
        // set the focus.
        if (!engine_.director().getFocusedTextInput()) {
          fail("type: no edit box has the focus");
          return false;
        }
        InputEvent e;
        e.kind = InputEvent::Kind::TextInput;
        e.text = s.text;
        engine_.window().postEvent(e);
        break;
      }
      case Step::Kind::ExpectScene:
        if (!driver_.expectScene(s.text)) {
          fail("expect-scene " + s.text + ": running scene is '" +
               engine_.director().getRunningSceneName() + "'");
          return false;
        }
        break;
      case Step::Kind::ExpectTrace:
        // Asked before the time is checked, so a line written in the last frame still counts and a
        // limit of 0 gets one try.
        if (log_.take(current_->text, current_->fields)) break;
        // Unlike until-scene, an app that ends first has not shown what was expected.
        if (driver_.ended() || engine_.appTime() >= s.goal - kTimeSlack) {
          fail(expectTraceFailure(*current_, log_, driver_.ended()));
          return false;
        }
        return true;
      case Step::Kind::ExpectNoTrace:
        if (std::string why = expectNoTraceFailure(*current_, log_); !why.empty()) {
          fail(why);
          return false;
        }
        break;
      case Step::Kind::ExpectRow:
        if (std::string why = expectRowFailure(engine_, *current_); !why.empty()) {
          fail(why);
          return false;
        }
        break;
      case Step::Kind::Screenshot: {
        std::string error;
        if (!driver_.screenshot(s.text, error)) {
          fail("screenshot: " + error);
          return false;
        }
        // Called only after the file was written; the hook may be left empty, and calling an empty
        // std::function would throw.
        if (onScreenshot_) onScreenshot_(s.text);
        break;
      }
      case Step::Kind::Quit:
        driver_.quit();
        break;
    }
    steps_.pop_front();
  }
  return false;
}

void ScriptStepper::frame() {
  bool frameDue = settle();
  // A finished script leaves the app running its own frames.
  engine_.runFrame();
  // A Frame step is used up only now that its frame has run. settle also returns true for waits,
  // which have to stay at the front to be tested again.
  if (frameDue && !steps_.empty() && steps_.front().kind == Step::Kind::Frame) steps_.pop_front();
}

}  // namespace wf::engine

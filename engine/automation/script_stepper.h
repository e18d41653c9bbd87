#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/automation/driver.h"
#include "engine/automation/script.h"
#include "engine/automation/script_runner.h"
#include "engine/automation/trace_log.h"

namespace wf::engine {

class Engine;

// Runs a script one frame at a time, for a loop that someone else drives (the browser's):
// the same commands, frames and limits as runScript, which blocks instead. Each call of
// frame() runs exactly one frame of the engine, doing first what the script has to do before it.
class ScriptStepper {
 public:
  // Called with the path after each screenshot is written.
  using ScreenshotHook = std::function<void(const std::string& path)>;

  ScriptStepper(Engine& engine, std::vector<ScriptCommand> commands, std::string scriptName,
                ScreenshotHook onScreenshot = {});

  // The most the next frame may wait on a still screen (as Driver::frame's limit).
  double limit() const;
  // Does what is due before the next frame, runs it, and takes what it answers.
  void frame();
  bool finished() const { return finished_; }
  const ScriptOutcome& outcome() const { return outcome_; }

 private:
  struct Step {
    enum class Kind {
      Post,
      Frame,
      FramesUntil,
      UntilScene,
      ExpectScene,
      ExpectTrace,
      ExpectNoTrace,
      ExpectRow,
      Type,
      Screenshot,
      Quit
    };
    Kind kind = Kind::Frame;
    InputEvent event;
    double goal = 0;
    std::string text;
  };
  // What is still checked once the app has ended: its trace and rows.
  static bool checksWhatIsLeft(Step::Kind kind) {
    return kind == Step::Kind::ExpectTrace || kind == Step::Kind::ExpectNoTrace ||
           kind == Step::Kind::ExpectRow;
  }
  // Takes the next command apart into steps; false at the end.
  bool expand();
  static Step makeStep(Step::Kind kind, double goal = 0, std::string text = {});
  // Runs steps that need no frame; true when a frame step is at the front.
  bool settle();
  void finish(ScriptOutcome outcome);
  void fail(const std::string& why);
  double stepLimit() const;

  Engine& engine_;
  Driver driver_;
  TraceLog log_;
  ObservedTrace observed_;
  std::vector<ScriptCommand> commands_;
  std::string scriptName_;
  ScreenshotHook onScreenshot_;
  std::size_t next_ = 0;
  const ScriptCommand* current_ = nullptr;
  std::deque<Step> steps_;
  bool finished_ = false;
  ScriptOutcome outcome_;
};

}  // namespace wf::engine

#pragma once

namespace wf::engine {
class Engine;
}

namespace wf {

// The application: its start-up sequence and what it does when sent to the background and
// brought back.
class AppDelegate {
 public:
  explicit AppDelegate(engine::Engine& engine);

  // Loads the catalogue, moves the stored tables forward, sends the form posts still in the
  // outbox, switches the frame statistics off, sets the frame tick to 1/30 s and runs the
  // loading screen without a transition. Always true: a missing catalogue only leaves
  // every caption empty.
  bool applicationDidFinishLaunching();
  // Only the frame loop stops and starts again; sounds and the running scene are untouched.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

 private:
  engine::Engine& engine_;
};

// The resource search paths for bare names: the root and its ui/, words/ and sounds/ folders.
void addResourceSearchPaths(engine::Engine& engine, const char* resourcesRoot);

}  // namespace wf

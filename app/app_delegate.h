#pragma once

#include <functional>
#include <memory>

namespace wf::engine {
class Engine;
class Scene;
}  // namespace wf::engine

namespace wf {

// The application: its start-up sequence and what it does when sent to the background and
// brought back.
class AppDelegate {
 public:
  // Makes the screen the app starts with; main hands it in, so the program layer alone
  // knows which screen that is.
  using FirstScreen = std::function<std::unique_ptr<engine::Scene>()>;

  AppDelegate(engine::Engine& engine, FirstScreen firstScreen);

  // Loads the catalogue, moves the stored tables forward, sends the form posts still in the
  // outbox, switches the frame statistics off, sets the frame tick to 1/30 s and runs the
  // first screen without a transition. Always true: a missing catalogue only leaves
  // every caption empty.
  bool applicationDidFinishLaunching();
  // Only the frame loop stops and starts again; sounds and the running scene are untouched.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

 private:
  engine::Engine& engine_;
  FirstScreen firstScreen_;
};

// The resource search paths for bare names: the root and its ui/, words/ and sounds/ folders.
void addResourceSearchPaths(engine::Engine& engine, const char* resourcesRoot);

}  // namespace wf

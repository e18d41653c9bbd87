#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/liveness.h"

namespace wf::engine {
class MainThreadQueue;
}

namespace wf {

// Runs one package unpacking at a time on a thread of its own. Every report reaches the main
// thread through the queue, in the order the worker made it, and only while the worker's owner
// is alive. The owner's end stops a running unpacking between entries and waits for it, so
// the thread never outlives the queue it posts to.
class UnpackWorker {
 public:
  using Progress = std::function<void(float percent)>;
  using Done = std::function<void(bool ok, const std::string& lastError)>;

  explicit UnpackWorker(engine::MainThreadQueue& queue);
  ~UnpackWorker();
  UnpackWorker(const UnpackWorker&) = delete;
  UnpackWorker& operator=(const UnpackWorker&) = delete;

  // Starts unpacking zipPath into folder; false when one is already running. The headless
  // frame loop holds app time from here until `done` has been posted.
  bool start(const std::string& zipPath, const std::string& folder, Progress progress, Done done);
  bool running() const { return running_.load(); }

 private:
  engine::MainThreadQueue& queue_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  // Expires with the worker: reports still queued then do nothing.
  engine::LivenessGuard alive_;
};

}  // namespace wf

#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/liveness.h"
#include "engine/storage/zip_extract.h"

namespace wf::engine {

class MainThreadQueue;

// Extracts one archive at a time (zip_extract.h) on a thread of its own. Progress reaches the
// main thread through the queue at most one report at a time: while one waits there, newer
// values only replace what it will deliver, so a flood of entries never floods the queue and
// the last value is always delivered before `done`. Reports run only while the worker is
// alive. The worker's end stops a running extraction within one chunk and waits for it, so
// the thread never outlives the queue it posts to.
class UnpackWorker {
 public:
  using Progress = std::function<void(float percent)>;
  using Done = std::function<void(bool ok, const std::string& error)>;

  struct Job {
    std::string zipPath;
    std::string folder;
    // The writable root the folder is below: nothing planted there is followed.
    std::string root;
    ExtractLimits limits;
    // Runs on the worker first.
    std::function<void()> before;
    // Runs on the worker after the whole archive is out, before the end is reported; false
    // (error and kind set) fails the run.
    std::function<bool(std::string& error, ExtractFailure& kind)> afterExtract;
    // Runs on the worker after a run that failed (or was stopped), before the end is reported.
    std::function<void()> afterFailure;
  };
  struct Outcome {
    bool ok = false;
    ExtractFailure failure = ExtractFailure::None;
    std::string error;
  };
  using Finished = std::function<void(const Outcome& outcome)>;

  explicit UnpackWorker(MainThreadQueue& queue);
  ~UnpackWorker();
  UnpackWorker(const UnpackWorker&) = delete;
  UnpackWorker& operator=(const UnpackWorker&) = delete;

  // Starts extracting zipPath into folder; false when one is already running. The headless
  // frame loop holds app time from here until `done` has been posted.
  [[nodiscard]] bool start(const std::string& zipPath, const std::string& folder, Progress progress,
                           Done done);
  // The same for a job with limits and a last step. A run told to stop no longer counts as
  // running here: the new one waits for it (one chunk at most) and then starts.
  [[nodiscard]] bool start(Job job, Progress progress, Finished finished);
  // Main thread. Ends a running extraction within one chunk (or its last step when that has
  // begun); its end is still reported, with the failure Stopped.
  void stop() { stop_ = true; }
  // Main thread. Waits for a run told to stop to have ended (one chunk and its clean-up).
  void waitForStopped() {
    if (stop_.load() && thread_.joinable()) thread_.join();
  }
  bool running() const { return running_.load(); }

 private:
  MainThreadQueue& queue_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  // Expires with the worker: reports still queued then do nothing.
  LivenessGuard alive_;
};

}  // namespace wf::engine

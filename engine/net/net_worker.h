#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "engine/base/job_queue.h"
#include "engine/base/main_thread_queue.h"

namespace wf::engine {

// The one network thread. Transfers are queued and run one after another on it; a transfer
// reports back by posting closures to the main-thread queue, and is counted as background work
// on that queue from submit() until it has run and posted its result, so headless app time holds
// still meanwhile (which is why every transfer carries its own real-time limits, see
// transfer_limits.h). On destruction the running transfer is told to stop (its `cancelled` flag
// turns true; curl transfers poll it from their progress call-back), the thread is joined, and
// transfers that never started are dropped without running.
//
// A client of the worker (the HTTP client, a downloader) submits a Job that performs the
// transfer and posts what the main thread should see: results, progress, errors. It guards its
// own posted closures against having been destroyed before they run. Short file work that must
// not block the main thread (reading or rebuilding a small index) is submitted the same way, and
// waits behind a running transfer.
class NetWorker {
 public:
  using Job = std::function<void(const std::atomic<bool>& cancelled)>;

  explicit NetWorker(MainThreadQueue& queue);
  ~NetWorker();
  NetWorker(const NetWorker&) = delete;
  NetWorker& operator=(const NetWorker&) = delete;

  // Main thread. Ignored once shutdown has begun.
  void submit(Job job);
  MainThreadQueue& queue() { return queue_; }

 private:
  struct Transfer {
    Job job;
    WorkTicket ticket;
  };
  void loop();

  MainThreadQueue& queue_;
  JobQueue<Transfer> jobs_;
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};

}  // namespace wf::engine

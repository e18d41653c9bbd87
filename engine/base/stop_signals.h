#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace wf::engine {

// SIGINT and SIGTERM, taken by a thread of their own with sigwait, so a stop asked from outside
// runs as ordinary code and never in a signal handler. Made before any other thread starts: the
// mask it sets is inherited by every thread made after it. A second signal while the first is
// still being answered ends the process at once (128 + its number), as a stuck app must still
// stop without SIGKILL.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Called on the watching thread with the signal's number; empty stops the calls. Returns once
  // no earlier callback runs any more, so what it reaches may be destroyed afterwards.
  void onSignal(std::function<void(int)> callback);
  // The first signal taken, 0 while none.
  int received() const { return received_.load(); }

 private:
  void watch();

  sigset_t signals_;
  std::mutex mutex_;
  std::function<void(int)> callback_;
  std::atomic<int> received_{0};
  std::atomic<bool> closing_{false};
  std::thread watcher_;
};

}  // namespace wf::engine

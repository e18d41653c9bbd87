/*
 * Takes SIGINT and SIGTERM on one watching thread, records the first and passes it to the
 * callback.
 */
#include "engine/base/stop_signals.h"

#include <pthread.h>

#include <cstdlib>

namespace wf::engine {

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  // Blocked before the thread starts: it inherits the mask, and sigwait needs the signals blocked.
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
  closing_.store(true);
  // Thread-directed, so only the watcher's sigwait takes it; closing_ says it is not a stop.
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
}

void StopSignals::onSignal(std::function<void(int)> callback) {
  // watch() holds this lock while it calls, so a running callback is waited out.
  std::lock_guard lock(mutex_);
  callback_ = std::move(callback);
}

void StopSignals::watch() {
  while (true) {
    int signal = 0;
    if (sigwait(&signals_, &signal) != 0) continue;
    if (closing_.load()) return;
    int none = 0;
    // received_ leaves 0 only once, so a second signal exits here: SIGINT (2) gives 130.
    if (!received_.compare_exchange_strong(none, signal)) std::_Exit(128 + signal);
    std::lock_guard lock(mutex_);
    if (callback_) callback_(signal);
  }
}

}  // namespace wf::engine

#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace wf::engine {

// Closures that workers hand to the main thread, run by the frame loop in the order posted.
// It also counts background work in flight: the headless frame loop holds app time still while
// any is running, so completions land at the same app time on every machine.
class MainThreadQueue {
 public:
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }

  // Runs what was queued before the call; tasks posted meanwhile wait for the next drain.
  // Returns how many ran.
  int drain() {
    std::deque<std::function<void()>> ready;
    {
      std::lock_guard lock(mutex_);
      ready.swap(tasks_);
    }
    for (auto& task : ready) task();
    return static_cast<int>(ready.size());
  }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
  }

  void beginWork() { busy_.fetch_add(1); }
  void endWork() { busy_.fetch_sub(1); }
  bool workInFlight() const { return busy_.load() > 0; }

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::atomic<int> busy_{0};
};

}  // namespace wf::engine

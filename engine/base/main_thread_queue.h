#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace wf::engine {

class MainThreadQueue;

// One piece of background work in flight, counted by the queue from the ticket's making to its
// release or destruction. The holder releases it after posting the work's completion, so the
// queue never looks idle between the two; a ticket that is dropped (a transfer abandoned, a
// worker stopped) still ends its count, so headless app time can never stay frozen.
class WorkTicket {
 public:
  WorkTicket() = default;
  explicit WorkTicket(MainThreadQueue& queue);
  ~WorkTicket() { release(); }
  WorkTicket(WorkTicket&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}
  WorkTicket& operator=(WorkTicket&& other) noexcept {
    if (this != &other) {
      release();
      queue_ = std::exchange(other.queue_, nullptr);
    }
    return *this;
  }
  WorkTicket(const WorkTicket&) = delete;
  WorkTicket& operator=(const WorkTicket&) = delete;

  bool held() const { return queue_ != nullptr; }
  inline void release();

 private:
  MainThreadQueue* queue_ = nullptr;
};

// Closures that workers hand to the main thread, run by the frame loop in the order posted.
// It also counts background work in flight: the headless frame loop holds app time still while
// any is running, so completions land at the same app time on every machine.
class MainThreadQueue {
 public:
  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
    if (wake_) wake_();
  }

  // Called after every post, on the posting thread: it ends the frame loop's wait for
  // something to do. Set before any thread posts.
  void setWake(std::function<void()> wake) { wake_ = std::move(wake); }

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

  // A ticket for work that will post its completion later; any thread may hold it.
  WorkTicket beginWork() { return WorkTicket(*this); }
  bool workInFlight() const { return busy_.load() > 0; }
  // Waits at most `limit` until a task is queued or no work is in flight: the headless loop
  // holding app time sleeps here rather than waking on a fixed tick, which on a lone core takes
  // it from the workers a thousand times a second.
  void waitForPostOrIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return !tasks_.empty() || busy_.load() == 0; });
  }

 private:
  friend class WorkTicket;

  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::function<void()> wake_;
  std::atomic<int> busy_{0};
  std::condition_variable changed_;
};

inline WorkTicket::WorkTicket(MainThreadQueue& queue) : queue_(&queue) {
  queue.busy_.fetch_add(1);
}

inline void WorkTicket::release() {
  if (queue_ == nullptr) return;
  MainThreadQueue* queue = std::exchange(queue_, nullptr);
  if (queue->busy_.fetch_sub(1) != 1) return;
  // The last work ended. Taking the lock orders this after a waiter's check, so the waiter is
  // either not yet checking (and sees no work) or already asleep (and is notified).
  { std::lock_guard lock(queue->mutex_); }
  queue->changed_.notify_all();
}

}  // namespace wf::engine

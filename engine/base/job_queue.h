#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace wf::engine {

// Jobs handed to worker threads, taken in the order given. Once closed, take() returns nothing
// (the workers end) and the jobs never taken are handed back to the closer.
template <class Job>
class JobQueue {
 public:
  // False once closed: the job is not kept.
  [[nodiscard]] bool push(Job job) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return false;
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
  }

  // Blocks until a job is there or the queue is closed (then nothing).
  std::optional<Job> take() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
    if (closed_) return std::nullopt;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
  }

  std::deque<Job> close() {
    std::deque<Job> abandoned;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      abandoned.swap(jobs_);
    }
    wake_.notify_all();
    return abandoned;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool closed_ = false;
};

}  // namespace wf::engine

#include "engine/net/net_worker.h"

#include "engine/base/main_thread_queue.h"

namespace wf::engine {

NetWorker::NetWorker(MainThreadQueue& queue) : queue_(queue), thread_([this] { loop(); }) {}

NetWorker::~NetWorker() {
  cancelled_.store(true);
  std::deque<Job> abandoned = jobs_.close();
  thread_.join();
  // Transfers that never started post nothing; their work is over.
  for (std::size_t i = 0; i < abandoned.size(); ++i) queue_.endWork();
}

void NetWorker::submit(Job job) {
  // Counted before the worker can see it, so the count never dips below what is in flight.
  queue_.beginWork();
  if (!jobs_.push(std::move(job))) queue_.endWork();
}

void NetWorker::loop() {
  while (std::optional<Job> job = jobs_.take()) {
    (*job)(cancelled_);
    // After the job has posted its result: the queue then holds it, so app time still waits.
    queue_.endWork();
  }
}

}  // namespace wf::engine

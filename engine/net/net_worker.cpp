#include "engine/net/net_worker.h"

#include "engine/base/main_thread_queue.h"

namespace wf::engine {

NetWorker::NetWorker(MainThreadQueue& queue) : queue_(queue), thread_([this] { loop(); }) {}

NetWorker::~NetWorker() {
  cancelled_.store(true);
  // Transfers that never started post nothing; their tickets end with them.
  std::deque<Transfer> abandoned = jobs_.close();
  thread_.join();
}

void NetWorker::submit(Job job) {
  // Counted before the worker can see it, so the count never dips below what is in flight.
  // Refused only once the worker is being torn down: the job never runs, and its ticket ends with
  // it, so app time is not held for it.
  (void)jobs_.push(Transfer{std::move(job), queue_.beginWork()});
}

void NetWorker::loop() {
  while (std::optional<Transfer> transfer = jobs_.take()) {
    transfer->job(cancelled_);
    // After the job has posted its result: the queue then holds it, so app time still waits.
    transfer->ticket.release();
  }
}

}  // namespace wf::engine

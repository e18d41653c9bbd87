#include "library/unpack_worker.h"

#include "engine/base/main_thread_queue.h"
#include "library/package_unpacker.h"

namespace wf {

UnpackWorker::UnpackWorker(engine::MainThreadQueue& queue) : queue_(queue) {}

UnpackWorker::~UnpackWorker() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool UnpackWorker::start(const std::string& zipPath, const std::string& folder, Progress progress,
                         Done done) {
  if (running_.exchange(true)) return false;
  if (thread_.joinable()) thread_.join();  // the last run has posted its end already
  stop_ = false;
  // Guarded on the main thread, where the worker's owner lives and dies.
  auto report = alive_.guard([progress = std::move(progress)](float percent) {
    if (progress) progress(percent);
  });
  auto end = alive_.guard([done = std::move(done)](bool ok, const std::string& lastError) {
    if (done) done(ok, lastError);
  });
  thread_ =
      std::thread([this, zipPath, folder, report, end, ticket = queue_.beginWork()]() mutable {
        std::string lastError;
        bool ok = uncompress(
            zipPath, folder,
            [&](float percent) { queue_.post([report, percent]() mutable { report(percent); }); },
            lastError, &stop_);
        running_ = false;
        queue_.post([end, ok, lastError]() mutable { end(ok, lastError); });
        // After the end is posted, so the queue never looks idle in between.
        ticket.release();
      });
  return true;
}

}  // namespace wf

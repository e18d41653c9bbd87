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
  queue_.beginWork();
  std::weak_ptr<const char> watch = alive_;
  thread_ = std::thread(
      [this, zipPath, folder, watch, progress = std::move(progress), done = std::move(done)] {
        auto post = [this, watch](std::function<void()> fn) {
          queue_.post([watch, fn = std::move(fn)] {
            if (!watch.expired()) fn();
          });
        };
        std::string lastError;
        bool ok = uncompressPackage(
            zipPath, folder,
            [&](float percent) {
              if (progress) post([progress, percent] { progress(percent); });
            },
            lastError, &stop_);
        running_ = false;
        if (done) post([done, ok, lastError] { done(ok, lastError); });
        queue_.endWork();
      });
  return true;
}

}  // namespace wf

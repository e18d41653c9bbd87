#include "engine/net/unpack_worker.h"

#include <memory>

#include "engine/base/main_thread_queue.h"
#include "engine/storage/zip_extract.h"

namespace wf::engine {

namespace {

// The latest percentage the worker made and whether a report carrying it waits in the queue.
struct LatestProgress {
  std::atomic<float> percent{0};
  std::atomic<bool> queued{false};
  float delivered = -1;  // main thread only
};

}  // namespace

UnpackWorker::UnpackWorker(MainThreadQueue& queue) : queue_(queue) {}

UnpackWorker::~UnpackWorker() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool UnpackWorker::start(const std::string& zipPath, const std::string& folder, Progress progress,
                         Done done) {
  if (running_.exchange(true)) return false;
  if (thread_.joinable()) thread_.join();  // the last run has posted its end already
  stop_ = false;
  auto latest = std::make_shared<LatestProgress>();
  // Guarded on the main thread, where the worker's owner lives and dies. The flag is cleared
  // before the value is read, so a value stored after the read gets a report of its own; one
  // that the read already took is not delivered twice.
  auto deliver = alive_.guard([latest, progress = std::move(progress)] {
    latest->queued = false;
    const float percent = latest->percent.load();
    if (percent == latest->delivered) return;
    latest->delivered = percent;
    if (progress) progress(percent);
  });
  auto end = alive_.guard([done = std::move(done)](bool ok, const std::string& error) {
    if (done) done(ok, error);
  });
  thread_ = std::thread(
      [this, zipPath, folder, latest, deliver, end, ticket = queue_.beginWork()]() mutable {
        std::string error;
        bool ok = extractArchive(
            zipPath, folder,
            [&](float percent) {
              latest->percent = percent;
              if (!latest->queued.exchange(true)) queue_.post(deliver);
            },
            error, [this] { return stop_.load(); });
        running_ = false;
        queue_.post([end, ok, error]() mutable { end(ok, error); });
        // After the end is posted, so the queue never looks idle in between.
        ticket.release();
      });
  return true;
}

}  // namespace wf::engine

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
  return start(Job{zipPath, folder, {}, {}, {}, {}, {}}, std::move(progress),
               [done = std::move(done)](const Outcome& outcome) {
                 if (done) done(outcome.ok, outcome.error);
               });
}

bool UnpackWorker::start(Job job, Progress progress, Finished finished) {
  if (running_.load() && !stop_.load()) return false;
  if (thread_.joinable()) thread_.join();  // the last run has posted its end, or soon will
  running_ = true;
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
  auto end = alive_.guard([finished = std::move(finished)](const Outcome& outcome) {
    if (finished) finished(outcome);
  });
  thread_ = std::thread(
      [this, job = std::move(job), latest, deliver, end, ticket = queue_.beginWork()]() mutable {
        Outcome outcome;
        if (job.before) job.before();
        outcome.ok = extractArchive(
            job.zipPath, job.folder,
            [&](float percent) {
              latest->percent = percent;
              if (!latest->queued.exchange(true)) queue_.post(deliver);
            },
            outcome.error, [this] { return stop_.load(); }, job.limits, &outcome.failure, job.root);
        if (outcome.ok && job.afterExtract) {
          if (stop_.load()) {
            outcome = {false, ExtractFailure::Stopped, kExtractStoppedMessage};
          } else if (!job.afterExtract(outcome.error, outcome.failure)) {
            outcome.ok = false;
          }
        }
        if (!outcome.ok && job.afterFailure) job.afterFailure();
        running_ = false;
        queue_.post([end, outcome]() mutable { end(outcome); });
        // After the end is posted, so the queue never looks idle in between.
        ticket.release();
      });
  return true;
}

}  // namespace wf::engine

// The downloader in the browser build. Package downloads over Fetch are not there yet: each task
// ends at once with a network error the installer shows, as on a desktop without a connection.
#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/downloader.h"
#include "engine/net/net_worker.h"

namespace wf::engine {

struct Downloader::Outcome {
  bool ok = false;
  DownloadError code = DownloadError::Network;
  int internal = 0;
  std::string message;
};

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool Downloader::isRedirectAllowed(const std::string& from, const std::string& to) {
  if (startsWithNoCase(to, "https://")) return true;
  return startsWithNoCase(to, "http://") && !startsWithNoCase(from, "https://");
}

std::string Downloader::partialPath(const std::string& storagePath) {
  return storagePath + ".part";
}

std::string Downloader::validatorPath(const std::string& storagePath) {
  return storagePath + ".part.validator";
}

Downloader::Downloader(NetWorker& worker, Trace* trace, TransferLimits limits,
                       PackageLimits packageLimits, std::string writableRoot)
    : worker_(worker),
      trace_(trace),
      limits_(limits),
      packageLimits_(packageLimits),
      writableRoot_(std::move(writableRoot)),
      stop_(std::make_shared<std::atomic<bool>>(false)) {}

Downloader::~Downloader() {
  stop_->store(true);
}

void Downloader::cancel() {
  for (const auto& flag : open_) flag->store(true);
  open_.clear();
}

void Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier) {
  DownloadTask task{url, storagePath, identifier};
  if (trace_ != nullptr) trace_->record("download", {{"url", url}, {"dest", storagePath}});
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  open_.push_back(cancelled);
  auto finish = alive_.guard([this, task, cancelled] {
    std::erase(open_, cancelled);
    end(task,
        Outcome{false, DownloadError::Network, 0, "downloads are not available in the browser yet"},
        cancelled->load());
  });
  worker_.queue().post(finish);
}

void Downloader::end(const DownloadTask& task, const Outcome& outcome, bool cancelled) {
  if (trace_ != nullptr)
    trace_->record("download", {{"url", task.requestURL},
                                {"dest", task.storagePath},
                                {"error", true},
                                {"message", outcome.message}});
  if (cancelled || outcome.code == DownloadError::Cancelled) return;
  if (onTaskError)
    onTaskError(task, static_cast<int>(outcome.code), outcome.internal, outcome.message);
}

}  // namespace wf::engine

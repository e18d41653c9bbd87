// What every downloader does whatever carries its transfers: names, the redirect rule, the
// task bookkeeping and the end of a task (its trace line, then its call-back).

#include <strings.h>

#include <cstring>

#include "engine/automation/trace.h"
#include "engine/net/download_outcome.h"
#include "engine/net/downloader.h"

namespace wf::engine {

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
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

void Downloader::end(const DownloadTask& task, const Outcome& outcome, bool cancelled) {
  if (outcome.ok) {
    if (trace_ != nullptr)
      trace_->record("download",
                     {{"url", task.requestURL}, {"dest", task.storagePath}, {"done", true}});
    // Finished just as it was cancelled: the file is there, but nobody waits for it.
    if (onFileTaskSuccess && !cancelled) onFileTaskSuccess(task);
    return;
  }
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

#pragma once

// File downloads on the network worker (net_worker.h).
//
//   downloader.createDownloadFileTask(url, "/root/105/105.zip", "3");
//   downloader.onTaskProgress = [](const DownloadTask&, int64_t, int64_t got, int64_t total) {};
//   downloader.onFileTaskSuccess = [](const DownloadTask& task) {};
//   downloader.onTaskError = [](const DownloadTask&, int code, int internal, const std::string&)
//   {};
//
// The call-backs run on the main thread and are read when each report arrives, so they may be
// set after the task. Progress reaches the main thread at most once a frame (one report waits
// in the queue at a time, carrying the latest counts). The body goes to a temporary file beside
// the destination ("<dest>.part") that is renamed over the destination only once the transfer
// is complete, so a failed download never leaves a half file there. A cut or cancelled download
// whose answer had a validator keeps its temporary file and the validator
// ("<dest>.part.validator"; without one the temporary file goes): the next task for the
// same destination asks for the rest with Range and If-Range, and appends only when the server
// answers 206 from that offset with the same validator; a part from elsewhere or of another
// version is never spliced in (the task fails and the partial file goes). Counts always cover
// the whole file.
//
// The peer is outside input. Redirects are followed, at most kMaxRedirects, to http and https
// only and never from https to http; every final status but 200 and 206 is an error naming it.
// Certificates are verified; a connection without progress for the limit's time fails, and so
// does one whose average rate over the limit's window stays under its minimum. The package
// limits bound the file: an announced length beyond maxPackageBytes, or beyond the free space
// less the reserve, fails before a byte is written, and the writing stops before either is
// crossed whatever the peer sends; the partial file is then removed. The trace gets "download"
// {url, dest} when a task starts and {url, dest, done} or {url, dest, error, message} when it
// ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/liveness.h"
#include "engine/net/transfer_limits.h"
#include "engine/storage/package_limits.h"

namespace wf::engine {

class NetWorker;
class Trace;

struct DownloadTask {
  std::string requestURL;
  std::string storagePath;
  std::string identifier;
};

// Error codes of the error call-back.
enum class DownloadError {
  Network = 1,     // no connection, cut, TLS refused (internal: libcurl's code)
  HttpStatus = 2,  // a final answer other than 200 and 206, or a part not asked for (the status)
  FileWrite = 3,   // the temporary file or the rename failed
  TooSlow = 4,     // connected, but no progress or too little over the rate window
  NoSpace = 5,     // the file would take free space below the reserve
  TooLarge = 6,    // the file is larger than the package limit
  Redirect = 7,    // too many redirects, or one to a scheme not allowed (internal: hops taken)
  Cancelled = 8,   // cancel() ended it (only the trace hears of it)
};

class Downloader {
 public:
  using Progress =
      std::function<void(const DownloadTask& task, std::int64_t bytesReceived,
                         std::int64_t totalBytesReceived, std::int64_t totalBytesExpected)>;
  using Success = std::function<void(const DownloadTask& task)>;
  using Error = std::function<void(const DownloadTask& task, int errorCode, int internalCode,
                                   const std::string& message)>;

  static constexpr int kMaxRedirects = 5;
  // The message of a cancelled task's trace line.
  static constexpr const char* kCancelledMessage = "cancelled";

  // Destinations below `writableRoot` are written as engine/storage/root_writes.h writes: no link
  // or pipe planted in the folders or at the temporary names is followed or opened.
  Downloader(NetWorker& worker, Trace* trace, TransferLimits limits = {},
             PackageLimits packageLimits = {}, std::string writableRoot = {});
  // A running transfer of this downloader is stopped; reports still queued never run.
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Main thread. The total expected is 0 while the server has sent no length.
  void createDownloadFileTask(const std::string& url, const std::string& storagePath,
                              const std::string& identifier);

  // Main thread. Ends every task of this downloader that has not ended: a running transfer
  // stops within a poll (a fraction of a second), one still queued never starts. The partial
  // file stays for a resume when its answer had a validator and goes otherwise. No call-back
  // runs for them any more; the trace's last line for each is its error "cancelled".
  void cancel();

  Progress onTaskProgress;
  Success onFileTaskSuccess;
  Error onTaskError;

  // Whether a redirect from one address may be followed to another: http and https only, and
  // never from https down to http.
  static bool isRedirectAllowed(const std::string& from, const std::string& to);

  // The temporary and validator files kept beside a destination.
  static std::string partialPath(const std::string& storagePath);
  static std::string validatorPath(const std::string& storagePath);

  // What a transfer came to (its definition is the implementation's).
  struct Outcome;

 private:
  // The end of a task, on the main thread: its trace line, then its call-back.
  void end(const DownloadTask& task, const Outcome& outcome, bool cancelled);

  NetWorker& worker_;
  Trace* trace_;
  TransferLimits limits_;
  PackageLimits packageLimits_;
  std::string writableRoot_;
  // The cancel flags of the tasks that have not ended.
  std::vector<std::shared_ptr<std::atomic<bool>>> open_;
  // Set when the downloader goes: the running transfer reads it and gives up.
  std::shared_ptr<std::atomic<bool>> stop_;
  // Reports still queued when the downloader has gone do nothing.
  LivenessGuard alive_;
};

}  // namespace wf::engine

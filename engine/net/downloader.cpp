#include "engine/net/downloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/curl_transfer.h"
#include "engine/net/download_outcome.h"
#include "engine/net/net_worker.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/root_writes.h"

namespace wf::engine {

namespace {

using Outcome = Downloader::Outcome;
using Clock = std::chrono::steady_clock;

// libcurl hands the body over in pieces of up to this size (its default is 16 KiB): fewer
// call-backs and writes for a package of many megabytes.
constexpr long kReceiveBufferBytes = 128 * 1024;
// How long the transfer loop sleeps in the sockets' wait at most: a cancel takes this long.
constexpr int kPollMilliseconds = 50;

// Counts the worker writes and the main thread reads; at most one report waits in the queue.
struct Counts {
  std::atomic<std::int64_t> received{0};
  std::atomic<std::int64_t> expected{0};
  std::atomic<bool> reportQueued{false};
  std::int64_t delivered = 0;  // main thread only
};

// The bytes received over the last window of time: a peer that drips, bursts now and then or
// keeps to exactly libcurl's own speed check still shows its average here.
class RateWindow {
 public:
  RateWindow(double seconds, double minBytesPerSecond)
      : window_(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))),
        minBytes_(minBytesPerSecond * seconds),
        start_(Clock::now()) {
    samples_.push_back({start_, 0});
  }

  // Whether the bytes of the window that ends now fall short, once a whole window has passed.
  bool tooSlow(Clock::time_point now, std::int64_t bytes) {
    if (window_.count() <= 0 || minBytes_ <= 0) return false;
    if (now - samples_.back().at >= std::chrono::milliseconds(250))
      samples_.push_back({now, bytes});
    if (now - start_ < window_) return false;
    while (samples_.size() > 1 && samples_[1].at <= now - window_) samples_.pop_front();
    return static_cast<double>(bytes - samples_.front().bytes) < minBytes_;
  }

 private:
  struct Sample {
    Clock::time_point at;
    std::int64_t bytes;
  };
  Clock::duration window_;
  double minBytes_;
  Clock::time_point start_;
  std::deque<Sample> samples_;
};

bool isRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One transfer, on the worker.
class Transfer {
 public:
  Transfer(const DownloadTask& task, const std::atomic<bool>& workerCancel,
           const std::atomic<bool>& stop, const std::atomic<bool>& taskCancel,
           const PackageLimits& packageLimits, const TransferLimits& limits, Counts& counts,
           std::string root, std::function<void()> report)
      : task_(task),
        root_(std::move(root)),
        part_(Downloader::partialPath(task.storagePath)),
        validatorFile_(Downloader::validatorPath(task.storagePath)),
        workerCancel_(workerCancel),
        stop_(stop),
        taskCancel_(taskCancel),
        packageLimits_(packageLimits),
        limits_(limits),
        rate_(limits.rateWindowSeconds, limits.minAverageBytesPerSecond),
        counts_(counts),
        report_(std::move(report)) {}

  // A failed transfer keeps its partial file only when a validator lets the next one resume.
  Outcome run() {
    Outcome outcome = transfer();
    if (!outcome.ok && !isRegular(validatorFile_)) remove(part_);
    return outcome;
  }

 private:
  Outcome transfer();
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

  bool cancelled() const { return taskCancel_.load() || workerCancel_.load() || stop_.load(); }
  // False when the transfer is to end here (a flag names why).
  bool header(std::string line);
  bool headersComplete();
  bool body(const char* data, std::size_t bytes);
  bool accepted() const { return status_ == 200 || status_ == 206; }
  // Runs the handle until it ends, is cancelled or too slow.
  CURLcode perform(CURL* easy);
  void startAnswer();
  bool openPart();
  void keepValidator();
  std::string storedValidator() const;
  void dropPart() const {
    remove(part_);
    remove(validatorFile_);
  }
  // Every file of the task is below the writable root: opened, made, renamed and removed there
  // without following a link or opening a pipe planted at its name.
  void remove(const std::string& path) const {
    std::string ignored;
    (void)removeBelow(root_, path, ignored);
  }
  bool isRegular(const std::string& path) const {
    const int fd = openRegularFile(path, root_);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }
  Outcome fail(DownloadError code, int internal, std::string message) const {
    return {false, code, internal, std::move(message)};
  }

  const DownloadTask& task_;
  std::string root_;
  std::string part_;
  std::string validatorFile_;
  std::string folder_;
  const std::atomic<bool>& workerCancel_;
  const std::atomic<bool>& stop_;
  const std::atomic<bool>& taskCancel_;
  const PackageLimits& packageLimits_;
  const TransferLimits& limits_;
  RateWindow rate_;
  Counts& counts_;
  std::function<void()> report_;

  std::int64_t askedFrom_ = 0;  // the offset a range was asked from, 0 for the whole file
  std::string validator_;
  // Of the answer being read; a new status line starts them again.
  long status_ = 0;
  std::string etag_;
  std::string lastModified_;
  std::int64_t rangeStart_ = -1;
  std::int64_t contentLength_ = -1;
  bool headersDone_ = false;
  std::int64_t base_ = 0;  // bytes of the file before this answer's body
  // Outlives out_, which run() closes.
  std::unique_ptr<char[]> writeBuffer_{new char[kReceiveBufferBytes]};
  std::FILE* out_ = nullptr;
  std::int64_t written_ = 0;
  std::int64_t bodyBytes_ = 0;  // every body byte of every answer, for the rate
  bool connected_ = false;
  bool writeFailed_ = false;
  bool statusRefused_ = false;
  bool strayPart_ = false;
  bool otherVersion_ = false;
  bool noSpace_ = false;
  bool tooLarge_ = false;
  bool tooSlow_ = false;
  std::string limitDetail_;
};

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  std::size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : s.substr(start);
}

// The value of a header line when its name matches (case-insensitive), else nothing.
bool headerValue(const std::string& line, const char* name, std::string& value) {
  std::size_t n = std::strlen(name);
  if (line.size() <= n || line[n] != ':' || strncasecmp(line.c_str(), name, n) != 0) return false;
  value = trimmed(line.substr(n + 1));
  return true;
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
  // A short count ends the transfer with a write error; the flags say why.
  return static_cast<Transfer*>(self)->header(std::string(data, size * count)) ? size * count : 0;
}

void Transfer::startAnswer() {
  etag_.clear();
  lastModified_.clear();
  rangeStart_ = -1;
  contentLength_ = -1;
  headersDone_ = false;
}

bool Transfer::header(std::string line) {
  connected_ = true;
  if (line.rfind("HTTP/", 0) == 0) {
    std::size_t space = line.find(' ');
    status_ = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    startAnswer();
    return true;
  }
  std::string value;
  if (headerValue(line, "ETag", value)) {
    etag_ = value;
  } else if (headerValue(line, "Last-Modified", value)) {
    lastModified_ = value;
  } else if (headerValue(line, "Content-Range", value)) {
    // "bytes START-END/TOTAL"
    if (value.rfind("bytes ", 0) == 0) rangeStart_ = std::strtoll(value.c_str() + 6, nullptr, 10);
  } else if (headerValue(line, "Content-Length", value)) {
    char* end = nullptr;
    long long n = std::strtoll(value.c_str(), &end, 10);
    if (end != value.c_str() && n >= 0) contentLength_ = n;
  } else if (trimmed(line).empty()) {
    headersDone_ = true;
    return headersComplete();
  }
  return true;
}

bool Transfer::headersComplete() {
  base_ = 0;
  if (!accepted()) return true;  // a redirect is followed, any other answer refused at the end
  if (status_ == 206) {
    // Appended only to what was asked for: the part must start where the file ends.
    if (askedFrom_ == 0 || rangeStart_ != askedFrom_) return true;  // refused at its body
    // ... and come from the version of the file the partial one is of.
    std::string v = etag_.empty() ? lastModified_ : etag_;
    if (v != validator_) {
      otherVersion_ = true;
      return false;
    }
    base_ = askedFrom_;
  }
  if (contentLength_ < 0) return true;
  const auto total = static_cast<std::uint64_t>(base_ + contentLength_);
  if (total > packageLimits_.maxPackageBytes) {
    tooLarge_ = true;
    limitDetail_ = "the package is " + std::to_string(total) + " bytes, more than the " +
                   std::to_string(packageLimits_.maxPackageBytes) + " allowed";
    return false;
  }
  if (!FileUtils::leavesReserve(folder_, static_cast<std::uint64_t>(contentLength_),
                                packageLimits_.reserveBytes, "download", limitDetail_)) {
    noSpace_ = true;
    return false;
  }
  return true;
}

bool Transfer::openPart() {
  std::string error;
  UniqueFd fd =
      base_ > 0 ? appendFileBelow(root_, part_, error) : createFileBelow(root_, part_, error);
  if (!fd) return false;
  out_ = ::fdopen(fd.get(), base_ > 0 ? "ab" : "wb");
  if (out_ == nullptr) return false;
  (void)fd.release();
  // One write(2) per received piece instead of one per 4 KiB.
  std::setvbuf(out_, writeBuffer_.get(), _IOFBF, kReceiveBufferBytes);
  keepValidator();
  return true;
}

// The validator of this answer, so a cut transfer can be continued; none means no resuming.
void Transfer::keepValidator() {
  std::string v = etag_.empty() ? lastModified_ : etag_;
  remove(validatorFile_);
  if (v.empty()) return;
  std::string error;
  UniqueFd fd = createFileBelow(root_, validatorFile_, error);
  if (!fd) return;
  const bool ok = ::write(fd.get(), v.data(), v.size()) == static_cast<ssize_t>(v.size());
  // A validator that did not reach the disk whole must not be trusted later.
  if (::close(fd.release()) != 0 || !ok) remove(validatorFile_);
}

std::string Transfer::storedValidator() const {
  std::string v, error;
  if (!readRegularFile(validatorFile_, root_, v, error, 512)) return "";
  // A header value has no line breaks; anything else is not ours.
  return v.find_first_of("\r\n") == std::string::npos ? v : "";
}

size_t Transfer::onBody(char* data, size_t size, size_t count, void* self) {
  size_t bytes = size * count;
  return static_cast<Transfer*>(self)->body(data, bytes) ? bytes : 0;
}

bool Transfer::body(const char* data, std::size_t bytes) {
  bodyBytes_ += static_cast<std::int64_t>(bytes);
  // A redirect's own page is of no use.
  if (isRedirect(status_)) return true;
  if (out_ == nullptr) {
    // An error page is never written over the partial file.
    if (!accepted()) {
      statusRefused_ = true;
      return false;
    }
    // A part that was not asked for cannot be placed in the file.
    if (status_ == 206 && base_ == 0) {
      strayPart_ = true;
      return false;
    }
    if (!openPart()) {
      writeFailed_ = true;
      return false;
    }
  }
  const auto after = static_cast<std::uint64_t>(base_ + written_) + bytes;
  if (after > packageLimits_.maxPackageBytes) {
    tooLarge_ = true;
    limitDetail_ = "the package grew beyond the " + std::to_string(packageLimits_.maxPackageBytes) +
                   " bytes allowed";
    return false;
  }
  // What stdio may still hold counts as written: the reserve is never reached, only neared.
  std::optional<std::uint64_t> free = FileUtils::freeBytes(folder_);
  if (free && *free < packageLimits_.reserveBytes + bytes + kReceiveBufferBytes) {
    noSpace_ = true;
    limitDetail_ = "free space fell to the reserve of " +
                   std::to_string(packageLimits_.reserveBytes) + " bytes while downloading";
    return false;
  }
  if (std::fwrite(data, 1, bytes, out_) != bytes) {
    writeFailed_ = true;
    return false;
  }
  written_ += static_cast<std::int64_t>(bytes);
  return true;
}

int Transfer::onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(self);
  if (t->cancelled()) return 1;
  if (!t->headersDone_ || !t->accepted()) return 0;
  std::int64_t received = t->base_ + now;
  std::int64_t expected = total > 0 ? t->base_ + total : 0;
  if (received == t->counts_.received.load() && expected == t->counts_.expected.load()) return 0;
  t->counts_.received = received;
  t->counts_.expected = expected;
  if (!t->counts_.reportQueued.exchange(true)) t->report_();
  return 0;
}

CURLcode Transfer::perform(CURL* easy) {
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                              curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi.get(), &left)) {
        if (m->msg == CURLMSG_DONE) result = m->data.result;
      }
      break;
    }
    if (cancelled()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (rate_.tooSlow(Clock::now(), bodyBytes_)) {
      tooSlow_ = true;
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  curl_multi_remove_handle(multi.get(), easy);
  return result;
}

Outcome Transfer::transfer() {
  folder_ = task_.storagePath.substr(0, task_.storagePath.rfind('/') + 1);
  std::string folderError;
  if (!folder_.empty() && !openFolderBelow(root_, folder_, folderError))
    return fail(DownloadError::FileWrite, 0, "can not create directory " + folder_);

  validator_ = storedValidator();
  if (!validator_.empty()) {
    // Only a regular file of ours is continued; a pipe or link there is never read.
    const int fd = openRegularFile(part_, root_);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0) askedFrom_ = static_cast<std::int64_t>(st.st_size);
    if (fd >= 0) ::close(fd);
  }

  net_detail::EasyHandle easy = net_detail::makeEasyHandle();
  if (!easy) return fail(DownloadError::Network, 0, "the network library could not start");
  CURL* h = easy.get();
  std::string error;
  if (!net_detail::applyTransferBasics(h, limits_, workerCancel_, error))
    return fail(DownloadError::Network, 0, error);
  char errorText[CURL_ERROR_SIZE] = {};
  std::string range = std::to_string(askedFrom_) + "-";
  std::string ifRange = "If-Range: " + validator_;
  curl_slist* headers = nullptr;
  if (askedFrom_ > 0) headers = curl_slist_append(nullptr, ifRange.c_str());
  // A range without its If-Range could join two versions of the package: ask for it whole.
  if (headers == nullptr) askedFrom_ = 0;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl_slist_free_all);
  std::string url = task_.requestURL;
  bool ok = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
            // Followed here, hop by hop, so that each target can be judged first.
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERDATA, this) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEDATA, this) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_XFERINFODATA, this) == CURLE_OK;
  if (ok && askedFrom_ > 0) {
    ok = curl_easy_setopt(h, CURLOPT_RANGE, range.c_str()) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get()) == CURLE_OK;
  }
  if (!ok) return fail(DownloadError::Network, 0, "the network library refused a download option");

  CURLcode rc = CURLE_OK;
  int hops = 0;
  std::string redirectFault;
  for (;;) {
    status_ = 0;
    startAnswer();
    errorText[0] = '\0';
    rc = perform(h);
    if (rc != CURLE_OK || !isRedirect(status_)) break;
    char* next = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || next == nullptr) break;
    std::string target = next;
    if (++hops > Downloader::kMaxRedirects) {
      redirectFault = "more than " + std::to_string(Downloader::kMaxRedirects) + " redirects";
      break;
    }
    if (!Downloader::isRedirectAllowed(url, target)) {
      redirectFault = "a redirect from " + url + " to " + target + " is not followed";
      break;
    }
    url = target;
    if (curl_easy_setopt(h, CURLOPT_URL, url.c_str()) != CURLE_OK)
      return fail(DownloadError::Network, 0, "the network library refused a download option");
  }
  if (out_ != nullptr && std::fclose(out_) != 0) writeFailed_ = true;
  out_ = nullptr;
  curl_off_t connectMicroseconds = 0;
  if (curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectMicroseconds) == CURLE_OK &&
      connectMicroseconds > 0)
    connected_ = true;
  // A part with no bytes, and so never refused at its first one.
  if (rc == CURLE_OK && status_ == 206 && base_ == 0) strayPart_ = true;

  if (taskCancel_.load()) {
    return fail(DownloadError::Cancelled, CURLE_ABORTED_BY_CALLBACK, Downloader::kCancelledMessage);
  }
  if (workerCancel_.load() || stop_.load())
    return fail(DownloadError::Network, CURLE_ABORTED_BY_CALLBACK, "the download was stopped");
  if (noSpace_ || tooLarge_) {
    dropPart();
    return fail(noSpace_ ? DownloadError::NoSpace : DownloadError::TooLarge, 0, limitDetail_);
  }
  if (tooSlow_) {
    return fail(DownloadError::TooSlow, CURLE_OPERATION_TIMEDOUT,
                "the download was slower than " +
                    std::to_string(static_cast<long long>(limits_.minAverageBytesPerSecond)) +
                    " bytes a second over " +
                    std::to_string(static_cast<long long>(limits_.rateWindowSeconds)) + " seconds");
  }
  if (!redirectFault.empty()) return fail(DownloadError::Redirect, hops, redirectFault);
  if (otherVersion_) {
    dropPart();
    return fail(DownloadError::HttpStatus, 206,
                "the server sent a part of another version of the file");
  }
  if (strayPart_) {
    dropPart();
    return fail(DownloadError::HttpStatus, 206, "the server sent a part of the file not asked for");
  }
  if (statusRefused_ || (rc == CURLE_OK && !accepted())) {
    // The part asked for lies beyond the file: the partial file is of no use any more.
    if (status_ == 416) dropPart();
    return fail(DownloadError::HttpStatus, static_cast<int>(status_),
                "download failed with HTTP status " + std::to_string(status_));
  }
  if (writeFailed_) return fail(DownloadError::FileWrite, 0, "can not write " + part_);
  if (rc != CURLE_OK) {
    std::string text = errorText[0] != '\0' ? errorText : curl_easy_strerror(rc);
    // Connected and then too little came: the no-progress limit, not a missing network.
    if (rc == CURLE_OPERATION_TIMEDOUT && connected_) return fail(DownloadError::TooSlow, rc, text);
    return fail(DownloadError::Network, rc, text);
  }
  // An empty body of 200 still makes the (empty) file.
  if (written_ == 0 && base_ == 0 && !openPart()) writeFailed_ = true;
  if (out_ != nullptr && std::fclose(out_) != 0) writeFailed_ = true;
  out_ = nullptr;
  if (writeFailed_) return fail(DownloadError::FileWrite, 0, "can not write " + part_);
  std::string renameError;
  if (!renameBelow(root_, part_, task_.storagePath, renameError))
    return fail(DownloadError::FileWrite, 0,
                "can not rename " + part_ + " to " + task_.storagePath);
  remove(validatorFile_);
  // The last counts, whatever the progress call-back saw last.
  counts_.received = base_ + written_;
  return {true, DownloadError::Network, 0, ""};
}

}  // namespace

void Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier) {
  DownloadTask task{url, storagePath, identifier};
  if (trace_ != nullptr) trace_->record("download", {{"url", url}, {"dest", storagePath}});
  MainThreadQueue& queue = worker_.queue();
  auto counts = std::make_shared<Counts>();
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  open_.push_back(cancelled);
  // Both guarded here on the main thread: the worker never reads this downloader.
  // The latest counts, delivered on the main thread; the next report may be queued after it.
  auto deliver = alive_.guard([this, task, counts, cancelled] {
    counts->reportQueued = false;
    if (!onTaskProgress || cancelled->load()) return;
    std::int64_t received = counts->received.load();
    std::int64_t step = received - counts->delivered;
    counts->delivered = received;
    onTaskProgress(task, step, received, counts->expected.load());
  });
  auto finish = alive_.guard([this, task, cancelled](const Outcome& outcome) {
    std::erase(open_, cancelled);
    end(task, outcome, cancelled->load());
  });
  worker_.submit([task, limits = limits_, packageLimits = packageLimits_, root = writableRoot_,
                  stop = stop_, counts, cancelled, deliver, finish,
                  &queue](const std::atomic<bool>& workerCancel) {
    auto outcome = std::make_shared<Outcome>();
    if (cancelled->load()) {
      *outcome = {false, DownloadError::Cancelled, 0, kCancelledMessage};
    } else {
      Transfer transfer(task, workerCancel, *stop, *cancelled, packageLimits, limits, *counts, root,
                        [&queue, deliver] { queue.post(deliver); });
      *outcome = transfer.run();
    }
    // The final counts: a report already queued carries them, else one more goes.
    if (outcome->ok && !counts->reportQueued.exchange(true)) queue.post(deliver);
    queue.post([finish, outcome]() mutable { finish(*outcome); });
  });
}

}  // namespace wf::engine

#include "engine/net/downloader.h"

#include <cstdio>
#include <cstring>

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/curl_transfer.h"
#include "engine/net/net_worker.h"
#include "engine/storage/file_utils.h"

namespace wf::engine {

struct Downloader::Outcome {
  bool ok = false;
  DownloadError code = DownloadError::Network;
  int internal = 0;
  std::string message;
};

namespace {

using Outcome = Downloader::Outcome;

// libcurl hands the body over in pieces of up to this size (its default is 16 KiB): fewer
// call-backs and writes for a package of many megabytes.
constexpr long kReceiveBufferBytes = 128 * 1024;

// Counts the worker writes and the main thread reads; at most one report waits in the queue.
struct Counts {
  std::atomic<std::int64_t> received{0};
  std::atomic<std::int64_t> expected{0};
  std::atomic<bool> reportQueued{false};
  std::int64_t delivered = 0;  // main thread only
};

// One transfer, on the worker.
class Transfer {
 public:
  Transfer(const DownloadTask& task, const std::atomic<bool>& workerCancel,
           const std::atomic<bool>& stop, Counts& counts, std::function<void()> report)
      : task_(task),
        part_(Downloader::partialPath(task.storagePath)),
        validatorFile_(Downloader::validatorPath(task.storagePath)),
        workerCancel_(workerCancel),
        stop_(stop),
        counts_(counts),
        report_(std::move(report)) {}

  Outcome run(const TransferLimits& limits);

 private:
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

  void header(std::string line);
  bool openPart();
  void keepValidator();
  std::string storedValidator() const;
  Outcome fail(DownloadError code, int internal, std::string message) const {
    return {false, code, internal, std::move(message)};
  }

  const DownloadTask& task_;
  std::string part_;
  std::string validatorFile_;
  const std::atomic<bool>& workerCancel_;
  const std::atomic<bool>& stop_;
  Counts& counts_;
  std::function<void()> report_;

  std::int64_t askedFrom_ = 0;  // the offset a range was asked from, 0 for the whole file
  std::string validator_;
  // Of the answer being read; a new status line starts them again.
  long status_ = 0;
  std::string etag_;
  std::string lastModified_;
  std::int64_t rangeStart_ = -1;
  bool headersDone_ = false;
  std::int64_t base_ = 0;  // bytes of the file before this answer's body
  // Outlives out_, which run() closes.
  std::unique_ptr<char[]> writeBuffer_{new char[kReceiveBufferBytes]};
  std::FILE* out_ = nullptr;
  std::int64_t written_ = 0;
  bool writeFailed_ = false;
  bool statusRefused_ = false;
  bool strayPart_ = false;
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
  static_cast<Transfer*>(self)->header(std::string(data, size * count));
  return size * count;
}

void Transfer::header(std::string line) {
  if (line.rfind("HTTP/", 0) == 0) {
    std::size_t space = line.find(' ');
    status_ = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    etag_.clear();
    lastModified_.clear();
    rangeStart_ = -1;
    headersDone_ = false;
    return;
  }
  std::string value;
  if (headerValue(line, "ETag", value)) {
    etag_ = value;
  } else if (headerValue(line, "Last-Modified", value)) {
    lastModified_ = value;
  } else if (headerValue(line, "Content-Range", value)) {
    // "bytes START-END/TOTAL"
    if (value.rfind("bytes ", 0) == 0) rangeStart_ = std::strtoll(value.c_str() + 6, nullptr, 10);
  } else if (trimmed(line).empty()) {
    headersDone_ = true;
    // Appended only to what was asked for: the server's 206 must start where the file ends.
    base_ = askedFrom_ > 0 && status_ == 206 && rangeStart_ == askedFrom_ ? askedFrom_ : 0;
  }
}

bool Transfer::openPart() {
  out_ = std::fopen(part_.c_str(), base_ > 0 ? "ab" : "wb");
  if (out_ == nullptr) return false;
  // One write(2) per received piece instead of one per 4 KiB.
  std::setvbuf(out_, writeBuffer_.get(), _IOFBF, kReceiveBufferBytes);
  keepValidator();
  return true;
}

// The validator of this answer, so a cut transfer can be continued; none means no resuming.
void Transfer::keepValidator() {
  std::string v = etag_.empty() ? lastModified_ : etag_;
  std::remove(validatorFile_.c_str());
  if (v.empty()) return;
  std::FILE* f = std::fopen(validatorFile_.c_str(), "wb");
  if (f == nullptr) return;
  bool ok = std::fwrite(v.data(), 1, v.size(), f) == v.size();
  // A validator that did not reach the disk whole must not be trusted later.
  if (std::fclose(f) != 0 || !ok) std::remove(validatorFile_.c_str());
}

std::string Transfer::storedValidator() const {
  std::FILE* f = std::fopen(validatorFile_.c_str(), "rb");
  if (f == nullptr) return "";
  char buf[512];
  std::size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  std::string v(buf, n);
  // A header value has no line breaks; anything else is not ours.
  return v.find_first_of("\r\n") == std::string::npos ? v : "";
}

size_t Transfer::onBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  size_t bytes = size * count;
  if (t->out_ == nullptr) {
    // An error page is never written over the partial file.
    if (t->status_ >= 400) {
      t->statusRefused_ = true;
      return 0;
    }
    // A part that was not asked for cannot be placed in the file.
    if (t->status_ == 206 && t->base_ == 0) {
      t->strayPart_ = true;
      return 0;
    }
    if (!t->openPart()) {
      t->writeFailed_ = true;
      return 0;
    }
  }
  if (std::fwrite(data, 1, bytes, t->out_) != bytes) {
    t->writeFailed_ = true;
    return 0;
  }
  t->written_ += static_cast<std::int64_t>(bytes);
  return bytes;
}

int Transfer::onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(self);
  if (t->workerCancel_.load() || t->stop_.load()) return 1;
  if (!t->headersDone_ || t->status_ >= 400) return 0;
  std::int64_t received = t->base_ + now;
  std::int64_t expected = total > 0 ? t->base_ + total : 0;
  if (received == t->counts_.received.load() && expected == t->counts_.expected.load()) return 0;
  t->counts_.received = received;
  t->counts_.expected = expected;
  if (!t->counts_.reportQueued.exchange(true)) t->report_();
  return 0;
}

Outcome Transfer::run(const TransferLimits& limits) {
  std::string folder = task_.storagePath.substr(0, task_.storagePath.rfind('/') + 1);
  if (!folder.empty() && !FileUtils::createDirectory(folder))
    return fail(DownloadError::FileWrite, 0, "can not create directory " + folder);

  validator_ = storedValidator();
  if (FileUtils::isFileExist(part_) && !validator_.empty()) {
    std::FILE* f = std::fopen(part_.c_str(), "rb");
    if (f != nullptr && std::fseek(f, 0, SEEK_END) == 0) askedFrom_ = std::ftell(f);
    if (f != nullptr) std::fclose(f);
    if (askedFrom_ < 0) askedFrom_ = 0;
  }

  net_detail::EasyHandle easy = net_detail::makeEasyHandle();
  if (!easy) return fail(DownloadError::Network, 0, "the network library could not start");
  CURL* h = easy.get();
  std::string error;
  if (!net_detail::applyTransferBasics(h, limits, workerCancel_, error))
    return fail(DownloadError::Network, 0, error);
  char errorText[CURL_ERROR_SIZE] = {};
  std::string range = std::to_string(askedFrom_) + "-";
  std::string ifRange = "If-Range: " + validator_;
  curl_slist* headers = nullptr;
  if (askedFrom_ > 0) headers = curl_slist_append(nullptr, ifRange.c_str());
  // A range without its If-Range could join two versions of the package: ask for it whole.
  if (headers == nullptr) askedFrom_ = 0;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl_slist_free_all);
  bool ok = curl_easy_setopt(h, CURLOPT_URL, task_.requestURL.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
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

  CURLcode rc = curl_easy_perform(h);
  if (out_ == nullptr && rc == CURLE_OK && status_ < 400 && !openPart()) writeFailed_ = true;
  if (out_ != nullptr && std::fclose(out_) != 0) writeFailed_ = true;
  out_ = nullptr;

  if (workerCancel_.load() || stop_.load())
    return fail(DownloadError::Network, CURLE_ABORTED_BY_CALLBACK, "the download was stopped");
  if (statusRefused_ || (rc == CURLE_OK && status_ >= 400)) {
    // The part asked for lies beyond the file: the partial file is of no use any more.
    if (status_ == 416) {
      std::remove(part_.c_str());
      std::remove(validatorFile_.c_str());
    }
    return fail(DownloadError::HttpStatus, static_cast<int>(status_),
                "download failed with HTTP status " + std::to_string(status_));
  }
  if (strayPart_) {
    std::remove(part_.c_str());
    std::remove(validatorFile_.c_str());
    return fail(DownloadError::HttpStatus, 206, "the server sent a part of the file not asked for");
  }
  if (writeFailed_) return fail(DownloadError::FileWrite, 0, "can not write " + part_);
  if (rc != CURLE_OK) {
    return fail(DownloadError::Network, rc,
                errorText[0] != '\0' ? errorText : curl_easy_strerror(rc));
  }
  if (std::rename(part_.c_str(), task_.storagePath.c_str()) != 0)
    return fail(DownloadError::FileWrite, 0,
                "can not rename " + part_ + " to " + task_.storagePath);
  std::remove(validatorFile_.c_str());
  // The last counts, whatever the progress call-back saw last.
  counts_.received = base_ + written_;
  return {true, DownloadError::Network, 0, ""};
}

}  // namespace

std::string Downloader::partialPath(const std::string& storagePath) {
  return storagePath + ".part";
}

std::string Downloader::validatorPath(const std::string& storagePath) {
  return storagePath + ".part.validator";
}

Downloader::Downloader(NetWorker& worker, Trace* trace, TransferLimits limits)
    : worker_(worker),
      trace_(trace),
      limits_(limits),
      stop_(std::make_shared<std::atomic<bool>>(false)) {}

Downloader::~Downloader() {
  stop_->store(true);
}

void Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier) {
  DownloadTask task{url, storagePath, identifier};
  if (trace_ != nullptr) trace_->record("download", {{"url", url}, {"dest", storagePath}});
  MainThreadQueue& queue = worker_.queue();
  auto counts = std::make_shared<Counts>();
  // Both guarded here on the main thread: the worker never reads this downloader.
  // The latest counts, delivered on the main thread; the next report may be queued after it.
  auto deliver = alive_.guard([this, task, counts] {
    counts->reportQueued = false;
    if (!onTaskProgress) return;
    std::int64_t received = counts->received.load();
    std::int64_t step = received - counts->delivered;
    counts->delivered = received;
    onTaskProgress(task, step, received, counts->expected.load());
  });
  auto finish = alive_.guard([this, task](const Outcome& outcome) { end(task, outcome); });
  worker_.submit([task, limits = limits_, stop = stop_, counts, deliver, finish,
                  &queue](const std::atomic<bool>& cancelled) {
    Transfer transfer(task, cancelled, *stop, *counts, [&queue, deliver] { queue.post(deliver); });
    auto outcome = std::make_shared<Outcome>(transfer.run(limits));
    // The final counts: a report already queued carries them, else one more goes.
    if (outcome->ok && !counts->reportQueued.exchange(true)) queue.post(deliver);
    queue.post([finish, outcome]() mutable { finish(*outcome); });
  });
}

void Downloader::end(const DownloadTask& task, const Outcome& outcome) {
  if (outcome.ok) {
    if (trace_ != nullptr)
      trace_->record("download",
                     {{"url", task.requestURL}, {"dest", task.storagePath}, {"done", true}});
    if (onFileTaskSuccess) onFileTaskSuccess(task);
    return;
  }
  if (trace_ != nullptr)
    trace_->record("download", {{"url", task.requestURL},
                                {"dest", task.storagePath},
                                {"error", true},
                                {"message", outcome.message}});
  if (onTaskError)
    onTaskError(task, static_cast<int>(outcome.code), outcome.internal, outcome.message);
}

}  // namespace wf::engine

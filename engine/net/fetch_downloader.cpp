// The downloader in the browser build. Package downloads over Fetch are not there yet: each task
// ends at once with a network error the installer shows, as on a desktop without a connection.
#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/download_outcome.h"
#include "engine/net/downloader.h"
#include "engine/net/net_worker.h"

namespace wf::engine {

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

}  // namespace wf::engine

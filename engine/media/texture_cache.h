#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/job_queue.h"
#include "engine/base/liveness.h"
#include "engine/base/main_thread_queue.h"
#include "engine/platform/renderer.h"

namespace wf::engine {

class Trace;

// Pictures by name, made into textures once. Asynchronous loads decode on worker threads and
// finish on the main thread through the queue; the texture itself is only ever made there.
// Decoded pictures are kept up to a budget of bytes: past it, the least recently used pictures
// that nothing outside the cache holds (no node of a live scene draws them) are let go, and
// asked for again they are decoded again. Pictures below the download root (textbook pages)
// stay out of the budget and go as soon as nothing holds them.
class TextureCache {
 public:
  using Resolver = std::function<std::string(const std::string&)>;
  using Done = std::function<void(std::shared_ptr<Texture>)>;

  // workerCount 0 uses one worker per core the process may run on.
  TextureCache(Renderer& renderer, MainThreadQueue& queue, Resolver resolvePath, Trace* trace,
               int workerCount);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Synchronous; null when missing, undecodable or too large (said once on stderr). Cached by name.
  std::shared_ptr<Texture> addImage(const std::string& name);
  // A cached picture completes inside the call; otherwise done runs later from the queue.
  // A missing or non-image file completes with null.
  void addImageAsync(const std::string& name, Done done);
  std::shared_ptr<Texture> getTextureForKey(const std::string& name) const;
  void removeAll();

  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;
  // Bytes of decoded pictures kept at most (4 a pixel); a smaller budget lets go at once.
  void setBudget(std::size_t bytes);
  std::size_t budget() const { return budget_; }
  // Pictures whose files lie below this folder are released with their page.
  void setDownloadRoot(std::string root) { downloadRoot_ = std::move(root); }
  // Once a frame, after the frame's leftovers are released: notes which pictures are in use,
  // lets go of downloaded pictures nothing holds any more and of the least recently used
  // unheld ones while the budget is exceeded.
  void releaseUnused();
  // Bytes of the budgeted pictures kept now, and of the downloaded ones.
  std::size_t budgetedBytes() const { return budgeted_; }
  std::size_t downloadedBytes() const { return downloaded_; }

 private:
  struct Job {
    std::string name;
    std::string path;
    // Held until the decoded picture is posted (or the job is dropped unstarted).
    WorkTicket ticket;
  };
  void workerLoop();
  void finish(const std::string& name, const std::string& path, std::optional<PixelImage> image);
  // One stderr line naming the file and the reason, the first time a name fails; main thread.
  void reportFailure(const std::string& name, const std::string& path, const std::string& error);
  // One "texture" trace line per completed request.
  void recordCompletion(const std::string& name, bool ok);

  Renderer& renderer_;
  MainThreadQueue& queue_;
  Resolver resolvePath_;
  Trace* trace_;

  struct Entry {
    std::shared_ptr<Texture> texture;
    std::size_t bytes = 0;
    // The last frame it was asked for or held outside the cache.
    std::uint64_t lastUse = 0;
    bool downloaded = false;
  };
  // Keeps a new picture, then lets go of unused ones while the budget is exceeded.
  void keep(const std::string& name, const std::string& path,
            const std::shared_ptr<Texture>& texture);
  void drop(std::unordered_map<std::string, Entry>::iterator it);
  void trimToBudget(const std::string& keepName);
  bool isDownloaded(const std::string& path) const;
  // The cached picture of that name, noted as just used.
  std::shared_ptr<Texture> use(const std::string& name);

  std::unordered_map<std::string, Entry> textures_;
  std::size_t budget_ = kDefaultBudget;
  std::size_t budgeted_ = 0;
  std::size_t downloaded_ = 0;
  std::string downloadRoot_;
  std::uint64_t frame_ = 0;
  // Callbacks waiting on a name already being decoded; main thread only.
  std::unordered_map<std::string, std::vector<Done>> waiting_;
  // Names whose failure was already reported, so a picture asked for every frame says so once.
  std::unordered_set<std::string> reported_;

  JobQueue<Job> jobs_;
  std::vector<std::thread> workers_;
  // Revoked on destruction; completions already posted check it before touching the cache.
  LivenessGuard alive_;
};

}  // namespace wf::engine

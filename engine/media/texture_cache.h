#pragma once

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

 private:
  struct Job {
    std::string name;
    std::string path;
    // Held until the decoded picture is posted (or the job is dropped unstarted).
    WorkTicket ticket;
  };
  void workerLoop();
  void finish(const std::string& name, std::optional<PixelImage> image);
  // One stderr line naming the file and the reason, the first time a name fails; main thread.
  void reportFailure(const std::string& name, const std::string& path, const std::string& error);
  // One "texture" trace line per completed request.
  void recordCompletion(const std::string& name, bool ok);

  Renderer& renderer_;
  MainThreadQueue& queue_;
  Resolver resolvePath_;
  Trace* trace_;

  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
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

#include "engine/media/texture_cache.h"

#include <algorithm>
#include <cstdio>

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/usable_cores.h"

namespace wf::engine {

TextureCache::TextureCache(Renderer& renderer, MainThreadQueue& queue, Resolver resolvePath,
                           Trace* trace, int workerCount)
    : renderer_(renderer), queue_(queue), resolvePath_(std::move(resolvePath)), trace_(trace) {
  const int count = workerCount > 0 ? workerCount : usableCores();
  workers_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { workerLoop(); });
}

TextureCache::~TextureCache() {
  // Jobs never started go with `abandoned`, and their tickets with them.
  std::deque<Job> abandoned = jobs_.close();
  for (auto& worker : workers_) worker.join();
  // Workers take a watch when they post, so the token is only revoked once none is running.
  alive_.revoke();
}

void TextureCache::workerLoop() {
  while (std::optional<Job> next = jobs_.take()) {
    Job& job = *next;
    std::string error = "no file";
    auto image = job.path.empty() ? std::nullopt : decodeImageFile(job.path, error);
    queue_.post(alive_.guard(
        [this, name = std::move(job.name), path = job.path, error = std::move(error),
         image = std::make_shared<std::optional<PixelImage>>(std::move(image))]() mutable {
          if (!*image) reportFailure(name, path, error);
          finish(name, path, std::move(*image));
        }));
    job.ticket.release();
  }
}

void TextureCache::finish(const std::string& name, const std::string& path,
                          std::optional<PixelImage> image) {
  std::shared_ptr<Texture> texture;
  if (image) {
    texture = renderer_.createTexture(*image);
    // The decoded pixels go before anything is let go: the peak holds one copy.
    image.reset();
    if (texture) keep(name, path, texture);
  }
  auto it = waiting_.find(name);
  if (it == waiting_.end()) return;
  std::vector<Done> callbacks = std::move(it->second);
  waiting_.erase(it);
  // A callback may destroy the cache (a screen replaced mid-load); stop calling if it does.
  LivenessGuard::Watch alive = alive_.watch();
  for (auto& done : callbacks) {
    if (!alive.alive()) return;
    recordCompletion(name, texture != nullptr);
    if (done) done(texture);
  }
}

void TextureCache::reportFailure(const std::string& name, const std::string& path,
                                 const std::string& error) {
  if (!reported_.insert(name).second) return;
  std::fprintf(stderr, "picture %s: %s\n", path.empty() ? name.c_str() : path.c_str(),
               error.c_str());
}

void TextureCache::recordCompletion(const std::string& name, bool ok) {
  if (trace_ != nullptr) trace_->record("texture", {{"file", Value(name)}, {"ok", Value(ok)}});
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
  if (auto cached = use(name)) return cached;
  const std::string path = resolvePath_ ? resolvePath_(name) : name;
  std::string error = "no file";
  auto image = path.empty() ? std::nullopt : decodeImageFile(path, error);
  if (!image) {
    reportFailure(name, path, error);
    return nullptr;
  }
  auto texture = renderer_.createTexture(*image);
  image.reset();
  if (texture) keep(name, path, texture);
  return texture;
}

void TextureCache::addImageAsync(const std::string& name, Done done) {
  if (auto cached = use(name)) {
    recordCompletion(name, true);
    if (done) done(cached);
    return;
  }
  auto waiting = waiting_.find(name);
  if (waiting != waiting_.end()) {
    waiting->second.push_back(std::move(done));
    return;
  }
  waiting_[name].push_back(std::move(done));
  // The queue closes only while the cache is torn down: a refused job drops its ticket with it,
  // and nobody is left waiting for it.
  if (!jobs_.push(Job{name, resolvePath_ ? resolvePath_(name) : name, queue_.beginWork()}))
    waiting_.erase(name);
}

std::shared_ptr<Texture> TextureCache::use(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return nullptr;
  it->second.lastUse = frame_;
  return it->second.texture;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void TextureCache::removeAll() {
  textures_.clear();
  budgeted_ = 0;
  downloaded_ = 0;
}

void TextureCache::setBudget(std::size_t bytes) {
  budget_ = bytes;
  trimToBudget({});
}

bool TextureCache::isDownloaded(const std::string& path) const {
  return !downloadRoot_.empty() && path.starts_with(downloadRoot_);
}

void TextureCache::keep(const std::string& name, const std::string& path,
                        const std::shared_ptr<Texture>& texture) {
  auto old = textures_.find(name);
  if (old != textures_.end()) drop(old);
  Entry entry;
  entry.texture = texture;
  entry.bytes =
      static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height()) * 4;
  entry.lastUse = frame_;
  entry.downloaded = isDownloaded(path);
  const bool downloaded = entry.downloaded;
  (downloaded ? downloaded_ : budgeted_) += entry.bytes;
  textures_.emplace(name, std::move(entry));
  if (!downloaded) trimToBudget(name);
}

void TextureCache::drop(std::unordered_map<std::string, Entry>::iterator it) {
  (it->second.downloaded ? downloaded_ : budgeted_) -= it->second.bytes;
  textures_.erase(it);
}

void TextureCache::trimToBudget(const std::string& keepName) {
  while (budgeted_ > budget_) {
    // Only a picture nobody else holds frees memory when let go; the one just made is about
    // to be handed out.
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
      const Entry& e = it->second;
      if (e.downloaded || e.texture.use_count() > 1 || it->first == keepName) continue;
      if (oldest == textures_.end() || e.lastUse < oldest->second.lastUse) oldest = it;
    }
    if (oldest == textures_.end()) return;
    drop(oldest);
  }
}

void TextureCache::releaseUnused() {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    Entry& e = it->second;
    const bool held = e.texture.use_count() > 1;
    if (held) e.lastUse = frame_;
    if (e.downloaded && !held) {
      auto gone = it++;
      drop(gone);
      continue;
    }
    ++it;
  }
  // Pictures the released scenes drew may be let go now, if the budget is exceeded.
  trimToBudget({});
}

}  // namespace wf::engine

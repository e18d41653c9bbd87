#include "engine/platform/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace wf::engine {

namespace {

// IMG_Init loads the codec libraries on first use and is not safe to race.
void initCodecsOnce() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

std::optional<PixelImage> copyRgba(SDL_Surface* source) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return std::nullopt;
  PixelImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  image.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
  bool locked = !SDL_MUSTLOCK(rgba) || SDL_LockSurface(rgba) == 0;
  if (locked) {
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
      std::memcpy(image.rgba.data() + rowBytes * y, src + static_cast<std::size_t>(rgba->pitch) * y,
                  rowBytes);
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  if (!locked || image.empty()) return std::nullopt;
  return image;
}

// An SDL stream that collects what the encoder writes, so the file itself is written (and its
// close checked) by us rather than by the codec.
struct MemorySink {
  std::vector<std::uint8_t> bytes;
  Sint64 position = 0;
};

Sint64 sinkSize(SDL_RWops* ops) {
  return static_cast<Sint64>(static_cast<MemorySink*>(ops->hidden.unknown.data1)->bytes.size());
}

Sint64 sinkSeek(SDL_RWops* ops, Sint64 offset, int whence) {
  auto* sink = static_cast<MemorySink*>(ops->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? sink->position
                                        : static_cast<Sint64>(sink->bytes.size());
  if (base + offset < 0) return -1;
  sink->position = base + offset;
  return sink->position;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}

size_t sinkWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
  auto* sink = static_cast<MemorySink*>(ops->hidden.unknown.data1);
  const std::size_t n = size * count;
  const auto end = static_cast<std::size_t>(sink->position) + n;
  if (end > sink->bytes.size()) sink->bytes.resize(end);
  std::memcpy(sink->bytes.data() + sink->position, data, n);
  sink->position = static_cast<Sint64>(end);
  return count;
}

int sinkClose(SDL_RWops* ops) {
  SDL_FreeRW(ops);
  return 0;
}

}  // namespace

std::optional<PixelImage> decodeImageFile(const std::string& path) {
  initCodecsOnce();
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  if (!IMG_isPNG(file) && !IMG_isJPG(file)) {
    SDL_RWclose(file);
    return std::nullopt;
  }
  SDL_Surface* surface = IMG_Load_RW(file, 1);
  if (surface == nullptr) return std::nullopt;
  auto image = copyRgba(surface);
  SDL_FreeSurface(surface);
  return image;
}

bool writePng(const PixelImage& image, const std::string& path) {
  if (image.empty() ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return false;
  }
  initCodecsOnce();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return false;
  MemorySink sink;
  SDL_RWops* ops = SDL_AllocRW();
  if (ops == nullptr) {
    SDL_FreeSurface(surface);
    return false;
  }
  ops->type = SDL_RWOPS_UNKNOWN;
  ops->size = sinkSize;
  ops->seek = sinkSeek;
  ops->read = sinkRead;
  ops->write = sinkWrite;
  ops->close = sinkClose;
  ops->hidden.unknown.data1 = &sink;
  const bool encoded = IMG_SavePNG_RW(surface, ops, 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded || sink.bytes.empty()) return false;

  // Written beside the target and renamed over it, so a failed write never leaves half a picture.
  const std::string partial = path + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written =
      std::fwrite(sink.bytes.data(), 1, sink.bytes.size(), out) == sink.bytes.size();
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace wf::engine

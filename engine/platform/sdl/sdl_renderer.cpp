#include "engine/platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wf::engine {

namespace {

class SdlTexture : public Texture {
 public:
  SdlTexture(SDL_Texture* texture, int width, int height, LivenessGuard::Watch rendererAlive)
      : texture_(texture),
        width_(width),
        height_(height),
        rendererAlive_(std::move(rendererAlive)) {}
  ~SdlTexture() override {
    if (rendererAlive_.alive()) SDL_DestroyTexture(texture_);
  }
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  // Null once the renderer is gone: its textures went with it.
  SDL_Texture* handle() const { return rendererAlive_.alive() ? texture_ : nullptr; }

 private:
  SDL_Texture* texture_;
  int width_;
  int height_;
  LivenessGuard::Watch rendererAlive_;
};

SDL_Texture* handleOf(const Texture* texture) {
  const auto* sdl = dynamic_cast<const SdlTexture*>(texture);
  return sdl == nullptr ? nullptr : sdl->handle();
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  alive_.revoke();
  SDL_DestroyRenderer(renderer_);
}

Size SdlRenderer::outputSize() const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

int SdlRenderer::targetHeight() const {
  if (target_ != nullptr) return targetHeight_;
  return static_cast<int>(outputSize().height);
}

std::shared_ptr<Texture> SdlRenderer::createTexture(const PixelImage& image) {
  if (image.empty() ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (texture == nullptr) return nullptr;
  if (SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return std::make_shared<SdlTexture>(texture, image.width, image.height, alive_.watch());
}

std::shared_ptr<Texture> SdlRenderer::createTarget(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return std::make_shared<SdlTexture>(texture, width, height, alive_.watch());
}

void SdlRenderer::setTarget(Texture* target) {
  SDL_Texture* handle = handleOf(target);
  if (SDL_SetRenderTarget(renderer_, handle) != 0) return;
  target_ = handle;
  targetHeight_ = handle != nullptr ? target->height() : 0;
}

void SdlRenderer::clear(Color color) {
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTriangles(const Vertex* vertices, int count, const Texture* texture) {
  if (vertices == nullptr || count < 3) return;
  count -= count % 3;
  SDL_Texture* handle = handleOf(texture);
  if (texture != nullptr && handle == nullptr) return;
  const float height = static_cast<float>(targetHeight());
  std::vector<SDL_Vertex> converted(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    converted[i].position = {v.position.x, height - v.position.y};
    converted[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
    converted[i].tex_coord = {v.texCoord.x, v.texCoord.y};
  }
  SDL_RenderGeometry(renderer_, handle, converted.data(), count, nullptr, 0);
}

void SdlRenderer::setClip(std::optional<Rect> clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const int height = targetHeight();
  const int x0 = static_cast<int>(std::floor(clip->minX()));
  const int x1 = static_cast<int>(std::ceil(clip->maxX()));
  const int top = height - static_cast<int>(std::ceil(clip->maxY()));
  const int bottom = height - static_cast<int>(std::floor(clip->minY()));
  // An empty rectangle means "no clip" to SDL; keep an empty clip empty.
  SDL_Rect rect{x0, top, std::max(x1 - x0, 0), std::max(bottom - top, 0)};
  if (rect.w == 0 || rect.h == 0) rect = {-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &rect);
}

std::optional<PixelImage> SdlRenderer::readPixels() {
  SDL_Texture* previous = target_;
  const int previousHeight = targetHeight_;
  if (previous != nullptr && SDL_SetRenderTarget(renderer_, nullptr) != 0) return std::nullopt;
  std::optional<PixelImage> result;
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    PixelImage image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             w * 4) == 0) {
      result = std::move(image);
    }
  }
  if (previous != nullptr && SDL_SetRenderTarget(renderer_, previous) == 0) {
    target_ = previous;
    targetHeight_ = previousHeight;
  } else if (previous != nullptr) {
    target_ = nullptr;
  }
  return result;
}

void SdlRenderer::present() {
  SDL_RenderPresent(renderer_);
}

}  // namespace wf::engine

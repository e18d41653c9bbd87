/*
 * Draws the engine's triangles, quads and clips with an SDL_Renderer, turning coordinates counted
 * from the bottom into SDL's rows counted from the top. Pictures and offscreen targets become
 * SdlTexture objects, which watch the renderer's alive_ guard and so may outlive it. Axis-aligned
 * quads arrive in drawRectCopy, which fills or copies a rectangle and falls back to triangles when
 * the source is not whole texels. The current target decides the height used for every flip. A
 * clip therefore has to be set after its target, and setTarget drops the previous one.
 */
#include "engine/platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace wf::engine {

namespace {

// Owns one SDL texture for as long as the renderer lives. The uniform colour is given only for
// pictures made from pixels; a target has none, because its content changes as it is drawn into.
class SdlTexture : public Texture {
 public:
  SdlTexture(SDL_Texture* texture, int width, int height, LivenessGuard::Watch rendererAlive,
             std::optional<Color> uniform = std::nullopt)
      : texture_(texture),
        width_(width),
        height_(height),
        rendererAlive_(std::move(rendererAlive)),
        uniform_(uniform) {}
  ~SdlTexture() override {
    // SDL_DestroyRenderer already frees the renderer's textures, so destroying this one afterwards
    // would free it twice.
    if (rendererAlive_.alive()) SDL_DestroyTexture(texture_);
  }
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  // Null once the renderer is gone: its textures went with it.
  SDL_Texture* handle() const { return rendererAlive_.alive() ? texture_ : nullptr; }
  // Set when every pixel of the picture is the same (a plain shade).
  const std::optional<Color>& uniform() const { return uniform_; }

 private:
  SDL_Texture* texture_;
  int width_;
  int height_;
  LivenessGuard::Watch rendererAlive_;
  std::optional<Color> uniform_;
};

SDL_Texture* handleOf(const Texture* texture) {
  // Null comes back for a null texture, for one of another class and for one whose renderer is
  // gone. Draw calls tell the first case, flat colour, from the others by testing the texture
  // pointer as well.
  const auto* sdl = dynamic_cast<const SdlTexture*>(texture);
  return sdl == nullptr ? nullptr : sdl->handle();
}

// The one colour of a picture, if it has only one; stops at the first pixel that differs.
std::optional<Color> uniformColor(const PixelImage& image) {
  // Needs at least one pixel and a full buffer, which createTexture checks first. Each pixel is
  // compared with the first, alpha included; a single pixel skips the loop and counts as uniform.
  const std::uint8_t* p = image.rgba.data();
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height * 4;
  for (std::size_t i = 4; i < n; i += 4) {
    if (std::memcmp(p, p + i, 4) != 0) return std::nullopt;
  }
  return Color{p[0], p[1], p[2], p[3]};
}

std::uint8_t modulate(std::uint8_t a, std::uint8_t b) {
  // Adding 127 rounds to the nearest value instead of down: 100 and 130 give 13127 / 255 = 51,
  // where plain division would give 50. 255 leaves the other factor unchanged.
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// A texture coordinate times the texture's side, when it falls on a whole texel edge.
std::optional<int> texelEdge(float uv, int side) {
  // On a side of 64, 0.25 gives edge 16, while 0.3 gives 19.2 and no edge. The small tolerance
  // absorbs float error in coordinates such as thirds.
  const float at = uv * static_cast<float>(side);
  const float whole = std::round(at);
  if (std::fabs(at - whole) > 1e-3f) return std::nullopt;
  return static_cast<int>(whole);
}

}  // namespace

// Takes ownership of the renderer, which the destructor destroys.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
  // Revoked before the renderer goes, so that textures released later leave their SDL handles
  // alone.
  alive_.revoke();
  SDL_DestroyRenderer(renderer_);
}

Size SdlRenderer::outputSize() const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::outputResized() {
  // A texture target keeps its own size; the output's viewport applies once it is left.
  if (target_ != nullptr) return;
  SDL_RenderSetViewport(renderer_, nullptr);
  clip_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

int SdlRenderer::targetHeight() const {
  if (target_ != nullptr) return targetHeight_;
  // Asked afresh each time, so a resized output is flipped with its present height.
  return static_cast<int>(outputSize().height);
}

std::shared_ptr<Texture> SdlRenderer::createTexture(const PixelImage& image) {
  // SDL reads width * height * 4 bytes from the buffer, so a shorter one is refused. The cast
  // comes first to keep the product out of int arithmetic.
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
  // Blend and linear are the resting state of every texture; a draw that changes either puts it
  // back afterwards.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return std::make_shared<SdlTexture>(texture, image.width, image.height, alive_.watch(),
                                      uniformColor(image));
}

std::shared_ptr<Texture> SdlRenderer::createTarget(int width, int height) {
  // The new target's pixels are undefined until something is drawn, so the caller should clear it
  // before use.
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
  // On failure the old target stays in force, and so do the fields that describe it.
  if (SDL_SetRenderTarget(renderer_, handle) != 0) return;
  target_ = handle;
  // Only raw pointers are kept, so the caller must hold the target until another one is set.
  targetTexture_ = handle != nullptr ? target : nullptr;
  targetHeight_ = handle != nullptr ? target->height() : 0;
  // SDL gives a texture target no clip, and the output the one it had.
  clip_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::setBlend(Blend blend) {
  blend_ = blend;
  SDL_SetRenderDrawBlendMode(renderer_,
                             blend == Blend::Replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::clear(Color color) {
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  // SDL_RenderClear ignores the clip and the blend mode, so a transparent colour really leaves the
  // whole target transparent.
  SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTriangles(const Vertex* vertices, int count, const Texture* texture) {
  if (vertices == nullptr || count < 3) return;
  // Leftover vertices that make no full triangle are dropped: 7 becomes 6.
  count -= count % 3;
  SDL_Texture* handle = handleOf(texture);
  // A texture that can no longer be drawn is skipped; passing its null handle on would paint flat
  // colour instead.
  if (texture != nullptr && handle == nullptr) return;
  const float height = static_cast<float>(targetHeight());
  std::vector<SDL_Vertex> converted(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    // On a target 800 high, y = 100 becomes 700. Texture coordinates need no flip, as v = 0 is the
    // top row on both sides.
    converted[i].position = {v.position.x, height - v.position.y};
    converted[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
    converted[i].tex_coord = {v.texCoord.x, v.texCoord.y};
  }
  if (handle != nullptr && blend_ == Blend::Replace) {
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, handle, converted.data(), count, nullptr, 0);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    return;
  }
  SDL_RenderGeometry(renderer_, handle, converted.data(), count, nullptr, 0);
}

void SdlRenderer::drawRectCopy(const Vertex (&corners)[4], const Texture* texture) {
  const auto* sdlTexture = dynamic_cast<const SdlTexture*>(texture);
  SDL_Texture* handle = sdlTexture == nullptr ? nullptr : sdlTexture->handle();
  if (texture != nullptr && handle == nullptr) return;
  const Vertex& bl = corners[0];
  const Vertex& tr = corners[2];
  const float height = static_cast<float>(targetHeight());
  // SDL counts rows from the top. A quad mirrored by a negative scale has its corners swapped,
  // so the texture coordinates come from the corners at the screen's top-left and bottom-right.
  const float left = std::min(bl.position.x, tr.position.x);
  const float right = std::max(bl.position.x, tr.position.x);
  const float upper = std::max(bl.position.y, tr.position.y);
  const float lower = std::min(bl.position.y, tr.position.y);
  const float top = height - upper;
  const float bottom = height - lower;
  // The pixels whose centres the two triangles would cover: SDL would otherwise cut the
  // fractions off and shift the copy by a pixel.
  const float x0 = std::ceil(left - 0.5f);
  const float y0 = std::ceil(top - 0.5f);
  const SDL_FRect dst{x0, y0, std::ceil(right - 0.5f) - x0, std::ceil(bottom - 0.5f) - y0};
  if (dst.w <= 0 || dst.h <= 0) return;
  const Color c = bl.color;
  // Without a texture, or with one of a single colour, a fill gives the same result as a copy,
  // with the two colours multiplied.
  if (handle == nullptr || sdlTexture->uniform()) {
    Color fill = c;
    if (handle != nullptr) {
      const Color& u = *sdlTexture->uniform();
      fill = {modulate(c.r, u.r), modulate(c.g, u.g), modulate(c.b, u.b), modulate(c.a, u.a)};
    }
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  Vec2 topLeft = bl.texCoord;
  Vec2 bottomRight = tr.texCoord;
  // In a quad mirrored left to right, the corner at the screen's top-left is corners[2]. With a
  // full texture that gives u0 = 1 and u1 = 0, which sets the horizontal flip below. The exact
  // comparisons hold because isRectCopy requires equal sides.
  for (const Vertex& corner : corners) {
    if (corner.position.x == left && corner.position.y == upper) topLeft = corner.texCoord;
    if (corner.position.x == right && corner.position.y == lower) bottomRight = corner.texCoord;
  }
  const float u0 = topLeft.x;
  const float u1 = bottomRight.x;
  const float v0 = topLeft.y;
  const float v1 = bottomRight.y;
  // Texture coordinates that run backwards are a mirrored copy.
  int flip = SDL_FLIP_NONE;
  if (u0 > u1) flip |= SDL_FLIP_HORIZONTAL;
  if (v0 > v1) flip |= SDL_FLIP_VERTICAL;
  // SDL_Rect holds whole texels, so all four edges must be whole: u from 0.25 to 0.75 on a width
  // of 64 gives 16 to 48, a source 32 wide.
  const auto s0 = texelEdge(std::min(u0, u1), texture->width());
  const auto s1 = texelEdge(std::max(u0, u1), texture->width());
  const auto t0 = texelEdge(std::min(v0, v1), texture->height());
  const auto t1 = texelEdge(std::max(v0, v1), texture->height());
  if (!s0 || !s1 || !t0 || !t1 || *s1 <= *s0 || *t1 <= *t0) {
    // Part of a texel: only the triangles sample it as asked.
    Renderer::drawRectCopy(corners, texture);
    return;
  }
  const SDL_Rect src{*s0, *t0, *s1 - *s0, *t1 - *t0};
  // These factors stay on the texture after the copy, so each copy sets them anew, even for white.
  SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(handle, c.a);
  // The software renderer samples triangles at the nearest texel; its copies must too, or the
  // same quad would look different on the two paths.
  if (software_) SDL_SetTextureScaleMode(handle, SDL_ScaleModeNearest);
  if (flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, handle, &src, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, handle, &src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
  if (software_) SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
}

void SdlRenderer::setClip(std::optional<Rect> clip) {
  clip_ = clip;
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const int height = targetHeight();
  // Rounds outwards so that partly covered pixels stay visible: x from 10.3 to 20.2 becomes 10 to
  // 21. With height 800, y from 100.5 to 200.2 becomes rows 599 to 700.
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
  // A screenshot is of the output, so a texture target in use is left for the reading.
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
    // The way back failed, so drawing stays on the output; with target_ null, targetHeight asks
    // for the output's height again.
    target_ = nullptr;
    targetTexture_ = nullptr;
  }
  return result;
}

void SdlRenderer::present() {
  // SDL leaves the back buffer undefined after this, so readPixels has to come before it in a
  // frame.
  SDL_RenderPresent(renderer_);
}

}  // namespace wf::engine

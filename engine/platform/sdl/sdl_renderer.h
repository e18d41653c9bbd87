#pragma once

#include <memory>

#include "engine/base/liveness.h"
#include "engine/platform/renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace wf::engine {

// Renderer over an SDL_Renderer: the window's accelerated one, or a software one over an
// offscreen surface in headless. Takes ownership of the SDL renderer.
class SdlRenderer : public Renderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  Size outputSize() const override;
  std::shared_ptr<Texture> createTexture(const PixelImage& image) override;
  std::shared_ptr<Texture> createTarget(int width, int height) override;
  void setTarget(Texture* target) override;
  Texture* getTarget() const override { return targetTexture_; }
  std::optional<Rect> getClip() const override { return clip_; }
  void setBlend(Blend blend) override;
  void clear(Color color) override;
  void drawTriangles(const Vertex* vertices, int count, const Texture* texture) override;
  // SDL's rectangle copy (or a filled rectangle for a picture of one colour).
  void drawRectCopy(const Vertex (&corners)[4], const Texture* texture) override;
  void setClip(std::optional<Rect> clip) override;
  std::optional<PixelImage> readPixels() override;
  void present() override;
  // The output changed size under the renderer (the window or the headless surface): the
  // viewport and the clip become the whole new output.
  void outputResized();

 private:
  int targetHeight() const;

  SDL_Renderer* renderer_;
  // Textures may outlive the renderer (held by caches); SDL frees them with the renderer, so a
  // texture destroyed later must not free it again.
  LivenessGuard alive_;
  bool software_ = false;
  SDL_Texture* target_ = nullptr;
  Texture* targetTexture_ = nullptr;
  int targetHeight_ = 0;
  std::optional<Rect> clip_;
  Blend blend_ = Blend::Over;
};

}  // namespace wf::engine

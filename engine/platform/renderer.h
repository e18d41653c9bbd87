#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/platform/image.h"

namespace wf::engine {

// A picture the renderer can draw. Made, drawn and released on the main thread only.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

// A coloured, optionally textured vertex in output pixels (origin bottom-left, y up).
struct Vertex {
  Vec2 position;
  Color color = kWhite;
  Vec2 texCoord;  // 0..1 across the texture, v = 0 at the top row
};

// The drawing target of a window or of the headless backend. Both draw through the same
// implementation, so a headless screenshot shows exactly what the window shows.
class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual Size outputSize() const = 0;
  virtual std::shared_ptr<Texture> createTexture(const PixelImage& image) = 0;
  // An offscreen target of the given pixel size, drawn into after setTarget (transitions).
  virtual std::shared_ptr<Texture> createTarget(int width, int height) = 0;
  // nullptr draws to the output again.
  virtual void setTarget(Texture* target) = 0;

  virtual void clear(Color color) = 0;
  // Triangles (three vertices each); texture may be null for flat colour.
  virtual void drawTriangles(const Vertex* vertices, int count, const Texture* texture) = 0;
  // Clip to a rectangle in output pixels; nothing clears it.
  virtual void setClip(std::optional<Rect> clip) = 0;

  // The output as drawn so far in this frame (screenshots).
  virtual std::optional<PixelImage> readPixels() = 0;
  virtual void present() = 0;
};

}  // namespace wf::engine

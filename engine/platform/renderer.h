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

// Two triangles from a quad's corners in the order bottom-left, bottom-right, top-right, top-left.
inline void quadTriangles(const Vertex (&corners)[4], Vertex (&out)[6]) {
  out[0] = corners[0];
  out[1] = corners[1];
  out[2] = corners[2];
  out[3] = corners[0];
  out[4] = corners[2];
  out[5] = corners[3];
}

// Whether a quad (corners as above) is an unrotated, unskewed rectangle in one colour whose
// texture coordinates run along the same axes: a plain, possibly scaled or mirrored, copy.
inline bool isRectCopy(const Vertex (&c)[4]) {
  const Vertex& bl = c[0];
  const Vertex& br = c[1];
  const Vertex& tr = c[2];
  const Vertex& tl = c[3];
  auto same = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  return bl.position.y == br.position.y && tl.position.y == tr.position.y &&
         bl.position.x == tl.position.x && br.position.x == tr.position.x &&
         bl.texCoord.y == br.texCoord.y && tl.texCoord.y == tr.texCoord.y &&
         bl.texCoord.x == tl.texCoord.x && br.texCoord.x == tr.texCoord.x &&
         same(bl.color, br.color) && same(bl.color, tr.color) && same(bl.color, tl.color);
}

// The drawing target of a window or of the headless backend. Both draw through the same
// implementation, so a headless screenshot shows exactly what the window shows.
class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual Size outputSize() const = 0;
  virtual std::shared_ptr<Texture> createTexture(const PixelImage& image) = 0;
  // An offscreen target of the given pixel size, drawn into after setTarget (transitions).
  virtual std::shared_ptr<Texture> createTarget(int width, int height) = 0;
  // nullptr draws to the output again. Setting a target lifts the clip.
  virtual void setTarget(Texture* target) = 0;
  // The target drawn into now (nullptr: the output), and the clip set since it was set, so a
  // node that draws into a texture of its own mid-frame can go back to both.
  virtual Texture* getTarget() const { return nullptr; }
  virtual std::optional<Rect> getClip() const { return std::nullopt; }
  // Over blends what is drawn onto the target; Replace writes its colour and alpha as they are
  // (drawing into a cleared texture that is later blended as a whole).
  enum class Blend { Over, Replace };
  virtual void setBlend(Blend /*blend*/) {}

  virtual void clear(Color color) = 0;
  // Triangles (three vertices each); texture may be null for flat colour.
  virtual void drawTriangles(const Vertex* vertices, int count, const Texture* texture) = 0;
  // A quad, corners as for quadTriangles. Plain rectangle copies take drawRectCopy, which a
  // renderer may do faster than triangles; the rest are drawn as two triangles.
  void drawQuad(const Vertex (&corners)[4], const Texture* texture) {
    if (isRectCopy(corners)) {
      drawRectCopy(corners, texture);
      return;
    }
    Vertex triangles[6];
    quadTriangles(corners, triangles);
    drawTriangles(triangles, 6, texture);
  }
  // Only ever given quads for which isRectCopy holds. By default, the same two triangles.
  virtual void drawRectCopy(const Vertex (&corners)[4], const Texture* texture) {
    Vertex triangles[6];
    quadTriangles(corners, triangles);
    drawTriangles(triangles, 6, texture);
  }
  // Clip to a rectangle in output pixels; nothing clears it.
  virtual void setClip(std::optional<Rect> clip) = 0;

  // The output as drawn so far in this frame (screenshots).
  virtual std::optional<PixelImage> readPixels() = 0;
  virtual void present() = 0;
};

}  // namespace wf::engine

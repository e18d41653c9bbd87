#pragma once

#include "engine/base/geometry.h"

namespace wf::engine {

class Renderer;
class TextRasterizer;

// What a node needs while it draws: the target, the text rasterizer for labels, and the
// visible area in output pixels (nodes wholly outside it are skipped).
struct DrawContext {
  Renderer& renderer;
  TextRasterizer* text = nullptr;
  Rect viewport;
  // Labels copy their text from a texture of its drawn size instead of drawing it again (the
  // director's frames do; off, the text is drawn through the triangles each time).
  bool labelsThroughTextures = false;
  // Under a modal shade the director draws a frame in two parts (Node::ModalRole): the screen
  // beneath with the shade, once, into a picture; then, every frame, what stands above it.
  enum class Part { Whole, Beneath, Above };
  Part part = Part::Whole;
};

}  // namespace wf::engine

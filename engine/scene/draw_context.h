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
};

}  // namespace wf::engine

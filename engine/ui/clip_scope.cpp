/*
 * Narrows the renderer's clip to where a box and the enclosing viewport overlap, and sets the clip
 * from that viewport again on destruction, so nested scopes must end innermost first.
 */
#include "engine/ui/clip_scope.h"

#include <algorithm>

#include "engine/platform/renderer.h"

namespace wf::engine {

ClipScope::ClipScope(DrawContext& outer, const Rect& box) : outer_(outer) {
  float x0 = std::max(box.minX(), outer.viewport.minX());
  float y0 = std::max(box.minY(), outer.viewport.minY());
  float x1 = std::min(box.maxX(), outer.viewport.maxX());
  float y1 = std::min(box.maxY(), outer.viewport.maxY());
  // Boxes that only touch at an edge count as no overlap: inner_ stays empty, context() must not
  // be used and the destructor leaves the clip alone.
  if (x1 <= x0 || y1 <= y0) return;
  Rect clip{{x0, y0}, {x1 - x0, y1 - y0}};
  inner_.emplace(DrawContext{outer.renderer, outer.text, clip, outer.labelsThroughTextures});
  outer.renderer.setClip(clip);
}

ClipScope::~ClipScope() {
  if (!inner_) return;
  Size out = outer_.renderer.outputSize();
  const Rect& v = outer_.viewport;
  // A viewport covering the whole output is restored as no clip.
  bool whole = v.minX() <= 0 && v.minY() <= 0 && v.maxX() >= out.width && v.maxY() >= out.height;
  outer_.renderer.setClip(whole ? std::nullopt : std::optional<Rect>(v));
}

}  // namespace wf::engine

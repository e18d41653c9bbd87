#pragma once

#include <optional>

#include "engine/base/geometry.h"
#include "engine/scene/draw_context.h"

namespace wf::engine {

// Clips drawing to a box (in output pixels) for the lifetime of the scope, and hands out a draw
// context whose viewport is that box, so what is nested inside culls against it. The enclosing
// viewport is the clip again afterwards.
class ClipScope {
 public:
  ClipScope(DrawContext& outer, const Rect& box);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

  // False when the box lies wholly outside the enclosing viewport: nothing would show.
  bool visible() const { return inner_.has_value(); }
  DrawContext& context() { return *inner_; }

 private:
  DrawContext& outer_;
  std::optional<DrawContext> inner_;
};

}  // namespace wf::engine

#pragma once

#include "engine/scene/node.h"

namespace wf {

// The screens' hit test: the item is visible and its bounding box (in the layer's coordinates)
// holds the point. A missing picture has no area and cannot be touched.
inline bool isTouchHit(const engine::Node* node, engine::Vec2 point) {
  if (!node || !node->isVisible()) return false;
  engine::Rect box = node->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.contains(point);
}

}  // namespace wf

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

// The same for an item that pulses: its box at the scale it rests at, so that the top of the
// pulse does not reach over the buttons beside it.
inline bool isTouchHitAtRest(const engine::Node* node, engine::Vec2 point, engine::Vec2 restScale) {
  if (!node || !node->isVisible()) return false;
  const engine::Size size = node->getContentSize();
  const float w = size.width * restScale.x, h = size.height * restScale.y;
  const engine::Vec2 at = node->getPosition(), anchor = node->getAnchorPoint();
  const engine::Rect box{{at.x - anchor.x * w, at.y - anchor.y * h}, {w, h}};
  return w > 0 && h > 0 && box.contains(point);
}

}  // namespace wf

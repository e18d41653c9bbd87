/*
 * Moves and stretches nodes per axis, skipping null ones. In a 960 x 800 window, scale 1 becomes 2
 * across and 1 up.
 */
#include "app/placement.h"

#include "engine/scene/node.h"

namespace wf {

void Placement::place(engine::Node* node, float px, float py, float s, float dx, float dy) const {
  if (!node) return;
  node->setPosition(at(px, py, dx, dy));
  scale(node, s);
}

void Placement::scale(engine::Node* node, float s) const {
  if (node) node->setScale(scaleX(s), scaleY(s));
}

}  // namespace wf

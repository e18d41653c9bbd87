/*
 * Applies the layout's own position and scale conversions to a node; both methods skip a null
 * node.
 */
#include "app/layout.h"

#include "engine/scene/node.h"

namespace wf {

void Layout::place(engine::Node* node, float px, float py, float s, float dx, float dy) const {
  if (!node) return;
  node->setPosition(at(px, py, dx, dy));
  scale(node, s);
}

void Layout::scale(engine::Node* node, float s) const {
  if (node) node->setScale(scaleX(s), scaleY(s));
}

}  // namespace wf

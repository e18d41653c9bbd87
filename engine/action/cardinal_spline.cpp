/*
 * Puts the node at the curve point for progress t, plus an offset that is zero for absolute
 * points.
 */
#include "engine/action/cardinal_spline.h"

#include "engine/base/spline.h"
#include "engine/scene/node.h"

namespace wf::engine {

void CardinalSplineTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  offset_ = relative_ && target ? target->getPosition() : Vec2{};
}

void CardinalSplineTo::update(float t) {
  if (!target_ || points_.empty()) return;
  target_->setPosition(cardinalSplinePath(points_, tension_, t) + offset_);
}

std::unique_ptr<FiniteTimeAction> CardinalSplineTo::reverse() const {
  std::vector<Vec2> reversed(points_.rbegin(), points_.rend());
  // The clone is virtual, so a CardinalSplineBy reverses into its own type and keeps duration,
  // tension and the relative flag.
  auto copy =
      std::unique_ptr<CardinalSplineTo>(static_cast<CardinalSplineTo*>(cloneFinite().release()));
  copy->points_ = std::move(reversed);
  return copy;
}

}  // namespace wf::engine

/*
 * Runs a node along a curve given by points, in an absolute and a relative form that share one
 * implementation. The derived class only sets a flag; at start that flag decides whether the
 * node's position is kept as an offset, which each update adds to the curve point.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/geometry.h"

namespace wf::engine {

// Moves the node along a cardinal spline through the points (in parent coordinates).
class CardinalSplineTo : public FiniteTimeActionBase<CardinalSplineTo> {
 public:
  CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
      : FiniteTimeActionBase(duration), points_(std::move(points)), tension_(tension) {}
  static std::unique_ptr<CardinalSplineTo> create(float duration, std::vector<Vec2> points,
                                                  float tension) {
    return std::make_unique<CardinalSplineTo>(duration, std::move(points), tension);
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  std::unique_ptr<FiniteTimeAction> reverse() const override;

 protected:
  // With an empty list update leaves the node where it is.
  std::vector<Vec2> points_;
  float tension_;
  // Written at every start, so a rerun of the relative form begins where the node then is.
  Vec2 offset_;
  bool relative_ = false;
};

// The same with points relative to where the node is when the action starts.
class CardinalSplineBy : public CardinalSplineTo {
 public:
  CardinalSplineBy(float duration, std::vector<Vec2> points, float tension)
      : CardinalSplineTo(duration, std::move(points), tension) {
    relative_ = true;
  }
  static std::unique_ptr<CardinalSplineBy> create(float duration, std::vector<Vec2> points,
                                                  float tension) {
    return std::make_unique<CardinalSplineBy>(duration, std::move(points), tension);
  }
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<CardinalSplineBy>(*this);
  }
};

}  // namespace wf::engine

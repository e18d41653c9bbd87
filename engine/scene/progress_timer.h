#pragma once

#include <memory>

#include "engine/scene/sprite.h"

namespace wf::engine {

// Shows part of a sprite's picture as a bar that grows with the percentage. The midpoint is
// where the bar grows from (in 0..1 of the picture) and the change rate says along which axes
// it grows: (1, 0) with midpoint (0, y) fills from the left.
class ProgressTimer : public Node {
 public:
  enum class Type { Bar };

  static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> sprite);

  void setType(Type t) {
    type_ = t;
    markDirty();
  }
  Type getType() const { return type_; }
  void setMidpoint(Vec2 m) {
    midpoint_ = m;
    markDirty();
  }
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 r) {
    rate_ = r;
    markDirty();
  }
  Vec2 getBarChangeRate() const { return rate_; }
  // Clamped to 0..100.
  void setPercentage(float p);
  float getPercentage() const { return percentage_; }
  Sprite* getSprite() const { return sprite_.get(); }

  // The shown part of the picture in 0..1 coordinates (origin bottom-left).
  Rect visibleFraction() const;

 protected:
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  std::unique_ptr<Sprite> sprite_;
  Type type_ = Type::Bar;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percentage_ = 0;
};

}  // namespace wf::engine

/*
 * Holds the basic timed changes to a node: position, scale, rotation, opacity and visibility, and
 * a plain wait. Starting an action reads the node's present value, and update blends from there
 * towards the goal, so an action that is started again picks up the state it then finds. MoveTo
 * and ScaleTo reuse the relative classes and put in their own goal at start. Classes derived from
 * another concrete action override cloneFinite, so that a copy keeps its own type.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/action/action.h"
#include "engine/base/geometry.h"

namespace wf::engine {

// Shifts the node by a distance from where it stands at start. Two of them can run together and
// their distances add up, since update notices what the other has moved.
class MoveBy : public FiniteTimeActionBase<MoveBy> {
 public:
  MoveBy(float duration, Vec2 delta) : FiniteTimeActionBase(duration), delta_(delta) {}
  static std::unique_ptr<MoveBy> create(float duration, Vec2 delta) {
    return std::make_unique<MoveBy>(duration, delta);
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  std::unique_ptr<FiniteTimeAction> reverse() const override {
    // Leads back by the same distance from wherever the node is when the reverse starts; the first
    // start position is not carried over.
    return create(getDuration(), {-delta_.x, -delta_.y});
  }

 protected:
  Vec2 delta_;
  // The position at start, corrected during the run by what others have moved.
  Vec2 start_;
  // Where this action last put the node; a difference at the next update is movement by others.
  Vec2 previous_;
};

// Moves the node to a fixed point. The distance is not known until the start, so the base is given
// an empty delta that startWithTarget fills in.
class MoveTo : public MoveBy {
 public:
  MoveTo(float duration, Vec2 to) : MoveBy(duration, {}), to_(to) {}
  static std::unique_ptr<MoveTo> create(float duration, Vec2 to) {
    return std::make_unique<MoveTo>(duration, to);
  }
  void startWithTarget(Node* target) override;
  // Absolute: whatever else moves the node, a move-to ends at its destination.
  void update(float t) override;
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<MoveTo>(*this);
  }

 private:
  Vec2 to_;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public FiniteTimeActionBase<ScaleBy> {
 public:
  ScaleBy(float duration, float sx, float sy)
      : FiniteTimeActionBase(duration), byX_(sx), byY_(sy) {}
  static std::unique_ptr<ScaleBy> create(float duration, float s) {
    return std::make_unique<ScaleBy>(duration, s, s);
  }
  static std::unique_ptr<ScaleBy> create(float duration, float sx, float sy) {
    return std::make_unique<ScaleBy>(duration, sx, sy);
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // Divides by the same factor, so the pair returns to the start scale.
  std::unique_ptr<FiniteTimeAction> reverse() const override {
    // A factor of 2 becomes 0.5. A factor of 0 has no reciprocal, so 0 is used and a division by
    // zero avoided.
    return create(getDuration(), byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
  }

 protected:
  float byX_, byY_;
  float startX_ = 1, startY_ = 1;
  // Worked out at start from the factors; ScaleTo then puts its own goal here.
  float endX_ = 1, endY_ = 1;
};

// Brings the scale to given values whatever it was before. The factors of 1 passed to the base
// have no effect on the result, since the ends are overwritten at start.
class ScaleTo : public ScaleBy {
 public:
  ScaleTo(float duration, float sx, float sy) : ScaleBy(duration, 1, 1), toX_(sx), toY_(sy) {}
  static std::unique_ptr<ScaleTo> create(float duration, float s) {
    return std::make_unique<ScaleTo>(duration, s, s);
  }
  static std::unique_ptr<ScaleTo> create(float duration, float sx, float sy) {
    return std::make_unique<ScaleTo>(duration, sx, sy);
  }
  void startWithTarget(Node* target) override;
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<ScaleTo>(*this);
  }

 private:
  float toX_, toY_;
};

// Degrees, clockwise.
class RotateBy : public FiniteTimeActionBase<RotateBy> {
 public:
  RotateBy(float duration, float degrees) : FiniteTimeActionBase(duration), by_(degrees) {}
  static std::unique_ptr<RotateBy> create(float duration, float degrees) {
    return std::make_unique<RotateBy>(duration, degrees);
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  std::unique_ptr<FiniteTimeAction> reverse() const override { return create(getDuration(), -by_); }

 private:
  // Not reduced to one turn: 720 passes through 360 at half time.
  float by_;
  float start_ = 0;
};

// Blends from the opacity found at start to the given one, so the speed depends on how far apart
// they are.
class FadeTo : public FiniteTimeActionBase<FadeTo> {
 public:
  FadeTo(float duration, std::uint8_t opacity) : FiniteTimeActionBase(duration), to_(opacity) {}
  static std::unique_ptr<FadeTo> create(float duration, std::uint8_t opacity) {
    return std::make_unique<FadeTo>(duration, opacity);
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  std::uint8_t to_;
  std::uint8_t from_ = 255;
};

// Fades to 0 from the opacity the node has, which need not be 255.
class FadeOut : public FadeTo {
 public:
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
  static std::unique_ptr<FadeOut> create(float duration) {
    return std::make_unique<FadeOut>(duration);
  }
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<FadeOut>(*this);
  }
  // Goes up to 255, not to the opacity the node had before it was faded out.
  std::unique_ptr<FiniteTimeAction> reverse() const override;
};

// Fades up to 255 from the present opacity. It does not set 0 first, so a node already at 255
// shows no change.
class FadeIn : public FadeTo {
 public:
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
  static std::unique_ptr<FadeIn> create(float duration) {
    return std::make_unique<FadeIn>(duration);
  }
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<FadeIn>(*this);
  }
  std::unique_ptr<FiniteTimeAction> reverse() const override {
    return FadeOut::create(getDuration());
  }
};

// Hides and shows the node `times` times over the duration; the visibility it had at the start
// comes back when the action ends or is stopped.
class Blink : public FiniteTimeActionBase<Blink> {
 public:
  // A count below 1 becomes 1, because update divides by it.
  Blink(float duration, int times)
      : FiniteTimeActionBase(duration), times_(times > 0 ? times : 1) {}
  static std::unique_ptr<Blink> create(float duration, int times) {
    return std::make_unique<Blink>(duration, times);
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  int times_;
  // Read at each start; both the last update and stop put it back.
  bool originalVisible_ = true;
};

// Changes nothing on the node; in a sequence its duration alone holds back what follows.
class DelayTime : public FiniteTimeActionBase<DelayTime> {
 public:
  using FiniteTimeActionBase::FiniteTimeActionBase;
  static std::unique_ptr<DelayTime> create(float duration) {
    return std::make_unique<DelayTime>(duration);
  }
  void update(float) override {}
};

}  // namespace wf::engine

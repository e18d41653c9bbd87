/*
 * Computes the node's state from progress t and the values read at start. Each startWithTarget
 * calls its base first and then looks at the node, so an action in a sequence begins from what the
 * earlier ones left.
 */
#include "engine/action/interval_actions.h"

#include <cmath>

#include "engine/scene/node.h"

namespace wf::engine {

void MoveBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target ? target->getPosition() : Vec2{};
  previous_ = start_;
}

// Moves made meanwhile by others (a second move in a spawn) are carried along, not overwritten.
void MoveBy::update(float t) {
  if (!target_) return;
  // If this action last put x at 10 and the node is now at 13, the start shifts by 3, and so does
  // the end.
  start_ = start_ + (target_->getPosition() - previous_);
  previous_ = start_ + delta_ * t;
  target_->setPosition(previous_);
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Must follow the base call, which has just stored start_.
  delta_ = to_ - start_;
}

void MoveTo::update(float t) {
  // Uses to_ itself at the end, as start_ + delta_ can miss it by rounding.
  if (target_) target_->setPosition(t >= 1 ? to_ : start_ + delta_ * t);
}

void ScaleBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (!target) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

void ScaleBy::update(float t) {
  if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

void ScaleTo::startWithTarget(Node* target) {
  ScaleBy::startWithTarget(target);
  // Replaces the ends that the base worked out from its factors of 1.
  endX_ = toX_;
  endY_ = toY_;
}

void RotateBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target ? target->getRotation() : 0;
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + by_ * t);
}

void FadeTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
  if (!target_) return;
  float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
  // Clamped before narrowing, as 260 would otherwise wrap to 4.
  target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::fmin(255.f, std::fmax(0.f, v)))));
}

// Defined here because FadeIn is declared after FadeOut in the header.
std::unique_ptr<FiniteTimeAction> FadeOut::reverse() const {
  return FadeIn::create(getDuration());
}

void Blink::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  originalVisible_ = target ? target->isVisible() : true;
}

void Blink::update(float t) {
  if (!target_) return;
  if (t >= 1) {
    target_->setVisible(originalVisible_);
    return;
  }
  float slice = 1.0f / static_cast<float>(times_);
  float m = std::fmod(t, slice);
  // Each slice hides the node in its first half: with 2 blinks, t = 0.2 is hidden, 0.3 visible and
  // 0.7 hidden again.
  target_->setVisible(m > slice / 2);
}

void Blink::stop() {
  if (target_) target_->setVisible(originalVisible_);
}

}  // namespace wf::engine

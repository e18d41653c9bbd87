/*
 * Bends the progress of an inner action along a curve. The easing action keeps the clock, and each
 * update sends the shaped t straight to the inner update, so the inner clock is not advanced here.
 */
#include "engine/action/ease_actions.h"

#include <cmath>

namespace wf::engine {

EaseAction::EaseAction(std::unique_ptr<FiniteTimeAction> inner, EaseCurve curve, float rate)
    : FiniteTimeAction(inner->getDuration()),
      inner_(std::move(inner)),
      curve_(curve),
      rate_(rate) {}

EaseAction::EaseAction(const EaseAction& other)
    : FiniteTimeAction(other.getDuration()),
      inner_(other.inner_->cloneFinite()),
      curve_(other.curve_),
      rate_(other.rate_) {}

void EaseAction::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
  // The end is handed on as exactly 1, because inner actions such as MoveTo and Blink test for it
  // to settle their final state.
  inner_->update(t >= 1 ? 1 : shape(curve_, rate_, t));
}

std::unique_ptr<FiniteTimeAction> EaseAction::reverse() const {
  EaseCurve mirrored = curve_;
  switch (curve_) {
    case EaseCurve::ExponentialIn:
      mirrored = EaseCurve::ExponentialOut;
      break;
    case EaseCurve::ExponentialOut:
      mirrored = EaseCurve::ExponentialIn;
      break;
    case EaseCurve::In:
      mirrored = EaseCurve::Out;
      break;
    case EaseCurve::Out:
      mirrored = EaseCurve::In;
      break;
    // The InOut curves are symmetric about their middle, so each is its own mirror.
    default:
      break;
  }
  return std::make_unique<EaseAction>(inner_->reverse(), mirrored, rate_);
}

float EaseAction::shape(EaseCurve curve, float rate, float t) {
  switch (curve) {
    case EaseCurve::ExponentialIn:
      // The formula alone would give about 0.001 at t = 0, hence the fixed 0.
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case EaseCurve::ExponentialOut:
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case EaseCurve::ExponentialInOut:
      if (t <= 0 || t >= 1) return t;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1))
                      : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
    case EaseCurve::In:
      return std::pow(t, rate);
    case EaseCurve::Out:
      // The inverse of In: with rate 2, t = 0.25 gives 0.5. The rate must not be 0.
      return std::pow(t, 1 / rate);
    case EaseCurve::InOut: {
      float u = t * 2;
      // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return u < 1 ? 0.5f * std::pow(u, rate) : 1 - 0.5f * std::pow(2 - u, rate);
    }
  }
  return t;
}

}  // namespace wf::engine

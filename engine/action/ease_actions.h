/*
 * Offers one easing action that works from a curve and a rate, and small stateless structs whose
 * create picks the curve. The easing action takes its duration from the inner action, owns it and
 * passes start, progress and stop on to it. As the structs return a plain EaseAction, cloning and
 * reversing are written once.
 */
#pragma once

#include <memory>

#include "engine/action/action.h"

namespace wf::engine {

// The exponential curves ignore the rate; the other three use it as a power.
enum class EaseCurve { ExponentialIn, ExponentialOut, ExponentialInOut, In, Out, InOut };

// Shapes the progress of an inner action; the inner action's own timing is replaced.
class EaseAction : public FiniteTimeAction {
 public:
  // inner must not be null, since its duration is read at once.
  EaseAction(std::unique_ptr<FiniteTimeAction> inner, EaseCurve curve, float rate = 2);
  EaseAction(const EaseAction& other);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override { inner_->halt(); }
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<EaseAction>(*this);
  }
  std::unique_ptr<FiniteTimeAction> reverse() const override;

  // For a positive rate every curve maps 0 to 0 and 1 to 1.
  static float shape(EaseCurve curve, float rate, float t);

 private:
  std::unique_ptr<FiniteTimeAction> inner_;
  EaseCurve curve_;
  float rate_;
};

struct EaseExponentialOut {
  static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteTimeAction> inner) {
    return std::make_unique<EaseAction>(std::move(inner), EaseCurve::ExponentialOut);
  }
};
struct EaseExponentialIn {
  static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteTimeAction> inner) {
    return std::make_unique<EaseAction>(std::move(inner), EaseCurve::ExponentialIn);
  }
};
struct EaseExponentialInOut {
  static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteTimeAction> inner) {
    return std::make_unique<EaseAction>(std::move(inner), EaseCurve::ExponentialInOut);
  }
};
// A rate above 1 starts slowly: with rate 3, half the time covers an eighth of the way.
struct EaseIn {
  static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return std::make_unique<EaseAction>(std::move(inner), EaseCurve::In, rate);
  }
};
// A rate above 1 starts fast: with rate 3, an eighth of the time covers half the way.
struct EaseOut {
  static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return std::make_unique<EaseAction>(std::move(inner), EaseCurve::Out, rate);
  }
};
struct EaseInOut {
  static std::unique_ptr<EaseAction> create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return std::make_unique<EaseAction>(std::move(inner), EaseCurve::InOut, rate);
  }
};

}  // namespace wf::engine

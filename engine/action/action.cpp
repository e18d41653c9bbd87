/*
 * Turns the seconds given to a timed action into progress from 0 to 1 and returns the time left
 * over once it ends. Starting the action again resets its progress.
 */
#include "engine/action/action.h"

#include "engine/scene/node.h"
#include "engine/scene/step_clock.h"

namespace wf::engine {

StepClock* FiniteTimeAction::standingClock() const {
  return target_ != nullptr ? target_->findStepClock() : nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  started_ = true;
  done_ = false;
}

double FiniteTimeAction::advance(double dt) {
  if (done_) return dt;
  if (dt < 0) dt = 0;
  if (duration_ <= 0) {
    StepClock::Standing at(standingClock(), dt);
    update(1);
    done_ = true;
    return dt;
  }
  double rest = 0;
  elapsed_ += dt;
  if (elapsed_ < duration_) {
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
  }
  // With a duration of 0.5, 0.4 elapsed and a dt of 0.2, the rest is 0.1.
  rest = elapsed_ - duration_;
  elapsed_ = duration_;
  done_ = true;
  StepClock::Standing at(standingClock(), rest);
  update(1);
  return rest;
}

}  // namespace wf::engine

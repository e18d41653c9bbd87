#include "engine/action/action.h"

namespace wf::engine {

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
    update(1);
    done_ = true;
    return dt;
  }
  double rest = 0;
  elapsed_ += dt;
  if (elapsed_ >= duration_) {
    rest = elapsed_ - duration_;
    elapsed_ = duration_;
    done_ = true;
  }
  update(static_cast<float>(elapsed_ / duration_));
  return rest;
}

}  // namespace wf::engine

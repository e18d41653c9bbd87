#pragma once

#include <cmath>
#include <cstdint>

namespace wf::engine {

// Where app time stands while the director steps a frame's ticks and actions. Something
// started outside the step (by input, a queued completion, or a screen built then) counts app
// time from the next step on. Something started by a call-back inside the step is owed the rest
// of the step from where that call-back stands: a sequence's call-back stands where the part
// before it ended, a tick where its interval ran out. That rest is given at once, and the step
// does not step it again, so chains of actions keep the sum of their durations.
class StepClock {
 public:
  // The director's update runs between these two.
  void beginStep() {
    ++step_;
    stepping_ = true;
    ahead_ = 0;
  }
  void endStep() {
    stepping_ = false;
    ahead_ = 0;
  }

  bool stepping() const { return stepping_; }
  // Numbers the steps from 1, so 0 means "not started inside a step".
  std::uint64_t step() const { return step_; }
  // Seconds of the current step after the point where the running call-back stands.
  double ahead() const { return stepping_ ? ahead_ : 0; }

  // Sets where call-backs stand for its lifetime; nests.
  class Standing {
   public:
    Standing(StepClock* clock, double ahead) : clock_(clock) {
      if (clock_ == nullptr) return;
      previous_ = clock_->ahead_;
      // An end run without a time of its own (a composite forced to its end) keeps the
      // standing of what encloses it.
      if (std::isfinite(ahead)) clock_->ahead_ = ahead > 0 ? ahead : 0;
    }
    ~Standing() {
      if (clock_ != nullptr) clock_->ahead_ = previous_;
    }
    Standing(const Standing&) = delete;
    Standing& operator=(const Standing&) = delete;

   private:
    StepClock* clock_;
    double previous_ = 0;
  };

 private:
  std::uint64_t step_ = 0;
  bool stepping_ = false;
  double ahead_ = 0;
};

}  // namespace wf::engine

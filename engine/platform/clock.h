#pragma once

namespace wf::engine {

// Seconds since the clock was made. The window uses the real clock; headless a virtual one
// that only the frame loop advances.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

class VirtualClock : public Clock {
 public:
  double now() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// The time of day the app reads (seconds since 1970 UTC): a time taken at launch, moved on by
// the app clock. Headless that clock is virtual, so a run started at a fixed time reads the
// same times (and seeds the same random numbers) every time it is repeated.
class WallClock {
 public:
  WallClock(double secondsAtLaunch, const Clock& appClock)
      : offset_(secondsAtLaunch - appClock.now()), appClock_(&appClock) {}
  double now() const { return offset_ + appClock_->now(); }

 private:
  double offset_;
  const Clock* appClock_;
};

}  // namespace wf::engine

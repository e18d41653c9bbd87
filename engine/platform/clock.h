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

}  // namespace wf::engine

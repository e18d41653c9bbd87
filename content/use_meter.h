#pragma once

#include <cstdint>
#include <map>

namespace wf {

// Counts seconds of use per local calendar day: time passes as use while a screen is shown,
// the window has focus and the child is there (a touch or key within kIdleAfter seconds, a
// recording playing, or a run driven by a script). What is counted is handed out for writing
// every kWriteEvery seconds and when the screen is left.
class UseMeter {
 public:
  static constexpr double kIdleAfter = 120;
  static constexpr double kWriteEvery = 60;

  struct Moment {
    double appTime = 0;      // now, app seconds
    std::int64_t day = 0;    // first second of the local day it is now
    bool focused = true;     // the window has focus
    double lastInput = 0;    // app time of the last touch or key
    bool playing = false;    // a recording is playing
    bool automatic = false;  // a script drives the run: never idle
  };

  explicit UseMeter(double startAppTime) : lastWrite_(startAppTime) {}

  // `dt` seconds ended at `m`: counted on m's day when the child counts as present.
  void tick(double dt, const Moment& m);
  static bool isPresent(const Moment& m);

  // True once kWriteEvery seconds have passed since the last hand-out and something is counted.
  bool writeDue(double appTime) const;
  // What was counted, by day, and clears it.
  std::map<std::int64_t, double> take(double appTime);
  bool empty() const { return pending_.empty(); }

 private:
  std::map<std::int64_t, double> pending_;
  double lastWrite_;
};

}  // namespace wf

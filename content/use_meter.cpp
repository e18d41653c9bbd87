/*
 * Adds up seconds of presence by day in pending_ until take() hands them over and restarts the
 * writing interval.
 */
#include "content/use_meter.h"

namespace wf {

bool UseMeter::isPresent(const Moment& m) {
  if (!m.focused) return false;
  return m.automatic || m.playing || m.appTime - m.lastInput <= kIdleAfter;
}

void UseMeter::tick(double dt, const Moment& m) {
  // A zero step must not create a day's entry, or empty() would turn false.
  if (dt <= 0 || !isPresent(m)) return;
  pending_[m.day] += dt;
}

bool UseMeter::writeDue(double appTime) const {
  return !pending_.empty() && appTime - lastWrite_ >= kWriteEvery;
}

std::map<std::int64_t, double> UseMeter::take(double appTime) {
  lastWrite_ = appTime;
  std::map<std::int64_t, double> out;
  out.swap(pending_);
  return out;
}

}  // namespace wf

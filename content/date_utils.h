#pragma once

namespace wf {

struct DateUtils {
  // The current time in whole seconds since 1970-01-01 UTC (seconds despite the name; the
  // fraction is dropped), as a double. While an engine runs, its time of day (fixed at launch
  // in repeatable runs); otherwise the system's.
  static double getMillSecond();
};

// The random seed for a time in seconds: the whole seconds modulo 2^32, as converting a time
// to unsigned gives, so any time (even far beyond 2106) makes a defined seed.
unsigned secondsSeed(double seconds);

}  // namespace wf

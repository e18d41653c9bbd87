#pragma once

namespace wf {

struct DateUtils {
  // The current time in whole seconds since 1970-01-01 UTC (seconds despite the name; the
  // fraction is dropped), as a double. While an engine runs, its time of day (fixed at launch
  // in repeatable runs); otherwise the system's.
  static double getMillSecond();
};

}  // namespace wf

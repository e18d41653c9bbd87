#pragma once

namespace wf {

struct DateUtils {
  // The current time in whole seconds since 1970-01-01 UTC (seconds despite the name; the
  // fraction is dropped), as a double.
  static double getMillSecond();
};

}  // namespace wf

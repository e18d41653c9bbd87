/*
 * Folds a time in seconds into the unsigned range.
 */
#include "content/date_utils.h"

#include <cmath>

namespace wf {

unsigned secondsSeed(double seconds) {
  constexpr double kSeedRange = 4294967296.0;
  double whole = std::fmod(std::floor(seconds), kSeedRange);
  if (std::isnan(whole)) return 0;
  // fmod keeps the dividend's sign: -1 stays -1 and becomes 4294967295 here.
  if (whole < 0) whole += kSeedRange;
  return static_cast<unsigned>(whole);
}

}  // namespace wf

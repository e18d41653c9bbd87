/*
 * Computes the next value of the consent counter without storing it; the caller must write the
 * value when one is returned.
 */
#include "content/consent_counter.h"

#include <limits>

namespace wf {

AppUseTimeStep nextAppUseTime(int read) {
  AppUseTimeStep step;
  if (read < 1) {
    step.showFirstDialog = true;
    return step;
  }
  step.store = read == std::numeric_limits<int>::max() ? read : read + 1;
  return step;
}

std::optional<int> appUseTimeOnAgreeing(int read) {
  if (read < 1) return 1;
  return std::nullopt;
}

}  // namespace wf

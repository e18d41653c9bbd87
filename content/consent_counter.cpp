#include "content/consent_counter.h"

#include <limits>

namespace wf {

AppUseTimeStep nextAppUseTime(int read) {
  AppUseTimeStep step;
  step.store = read == std::numeric_limits<int>::max() ? read : read + 1;
  step.showFirstDialog = read == 0;
  return step;
}

}  // namespace wf

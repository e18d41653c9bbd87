#include "content/date_utils.h"

#include <chrono>

namespace wf {

double DateUtils::getMillSecond() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<double>(std::chrono::floor<std::chrono::seconds>(now).count());
}

}  // namespace wf

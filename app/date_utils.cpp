#include "app/date_utils.h"

#include <chrono>
#include <cmath>

#include "engine/engine.h"

namespace wf {

double DateUtils::getMillSecond() {
  // The engine's time of day, so that a run started at a fixed time reads fixed dates.
  if (const engine::Engine* e = engine::Engine::current()) return std::floor(e->wallTime());
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<double>(std::chrono::floor<std::chrono::seconds>(now).count());
}

}  // namespace wf

/*
 * Reduces 32-bit generator draws to a range by remainder, redrawing the uneven tail.
 */
#include "engine/base/random_order.h"

namespace wf::engine {

std::uint32_t uniformBelow(std::mt19937& random, std::uint32_t bound) {
  if (bound == 0) return 0;
  constexpr std::uint64_t kSpan = std::uint64_t{1} << 32;
  // For bound 10 this is 4294967290, so the six draws above 4294967289 are repeated.
  const std::uint64_t limit = kSpan - kSpan % bound;
  std::uint64_t draw = 0;
  do {
    draw = static_cast<std::uint32_t>(random());
  } while (draw >= limit);
  return static_cast<std::uint32_t>(draw % bound);
}

}  // namespace wf::engine

/*
 * Checks how a time in seconds becomes an unsigned seed: the fraction is dropped and the rest
 * wraps at 4294967296, so -1 gives 4294967295, while NaN gives 0.
 */
#include "content/date_utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wf {
namespace {

TEST(DateUtils, SeedIsTheWholeSecondsModuloTwoToThe32) {
  struct Case {
    double seconds;
    unsigned seed;
  };
  const Case cases[] = {
      {0, 0u},
      {1780000000.9, 1780000000u},
      {4294967295, 4294967295u},
      {4294967296, 0u},
      {4294967296.0 + 7, 7u},
      {-1, 4294967295u},
      {1e30, static_cast<unsigned>(std::fmod(1e30, 4294967296.0))},
      {std::nan(""), 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(secondsSeed(c.seconds), c.seed) << c.seconds;
}

}  // namespace
}  // namespace wf

#include "content/date_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace wf {
namespace {

TEST(DateUtils, WholeSecondsSinceTheEpoch) {
  double before = static_cast<double>(std::time(nullptr));
  double now = DateUtils::getMillSecond();
  double after = static_cast<double>(std::time(nullptr));
  EXPECT_EQ(now, std::floor(now));
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  // Seconds, not milliseconds: well below the millisecond count of today.
  EXPECT_LT(now, 1e11);
}

}  // namespace
}  // namespace wf

#include "content/consent_counter.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace wf {
namespace {

TEST(ConsentCounter, DialogDueOnlyWhenTheCountReadIsZero) {
  struct Case {
    int read, store;
    bool show;
  };
  const int kMax = std::numeric_limits<int>::max();
  const Case cases[] = {
      {0, 1, true}, {1, 2, false}, {2, 3, false}, {41, 42, false}, {kMax, kMax, false},
  };
  for (const Case& c : cases) {
    AppUseTimeStep step = nextAppUseTime(c.read);
    EXPECT_EQ(step.store, c.store) << c.read;
    EXPECT_EQ(step.showFirstDialog, c.show) << c.read;
  }
}

TEST(ConsentCounter, RefusalResetsTheFlowForTheNextBuild) {
  int stored = 0;
  std::vector<bool> shown;
  // Install, two more builds, a refusal stores 0, then two builds.
  for (int build = 0; build < 5; ++build) {
    if (build == 3) stored = 0;
    AppUseTimeStep step = nextAppUseTime(stored);
    shown.push_back(step.showFirstDialog);
    stored = step.store;
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false}));
  EXPECT_EQ(stored, 2);
}

}  // namespace
}  // namespace wf

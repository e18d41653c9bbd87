/*
 * Checks the counter that decides whether the first dialog is shown. nextAppUseTime takes the
 * stored count and says what to store and whether to show the dialog, and appUseTimeOnAgreeing
 * gives the count that starts the counting. Zero or less means no consent yet, and then nothing is
 * stored until the user agrees.
 */
#include "content/consent_counter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace wf {
namespace {

TEST(ConsentCounter, CountsOnlyOnceConsentIsGiven) {
  struct Case {
    int read;
    std::optional<int> store;
    bool show;
    std::optional<int> onAgreeing;
  };
  const int kMax = std::numeric_limits<int>::max();
  // From 1 on, each step adds one, so 41 stores 42. The largest int stays as it is, since adding
  // one would overflow.
  const Case cases[] = {
      {0, std::nullopt, true, 1},  {-3, std::nullopt, true, 1},   {1, 2, false, std::nullopt},
      {2, 3, false, std::nullopt}, {41, 42, false, std::nullopt}, {kMax, kMax, false, std::nullopt},
  };
  for (const Case& c : cases) {
    AppUseTimeStep step = nextAppUseTime(c.read);
    EXPECT_EQ(step.store, c.store) << c.read;
    EXPECT_EQ(step.showFirstDialog, c.show) << c.read;
    EXPECT_EQ(appUseTimeOnAgreeing(c.read), c.onAgreeing) << c.read;
  }
}

TEST(ConsentCounter, TheDialogComesBackUntilAgreedAndAfterARefusal) {
  int stored = 0;
  std::vector<bool> shown;
  // Install; left by the back key; agreed at the third build; two builds; refused; one build.
  for (int build = 0; build < 7; ++build) {
    if (build == 5) stored = 0;
    AppUseTimeStep step = nextAppUseTime(stored);
    shown.push_back(step.showFirstDialog);
    if (step.store) stored = *step.store;
    // Agreeing at build 2 stores 1, so builds 3 and 4 raise it to 2 and 3 without the dialog. The
    // reset before build 5 brings the dialog back for builds 5 and 6.
    if (build == 2) stored = appUseTimeOnAgreeing(stored).value_or(stored);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, true, true}));
  EXPECT_EQ(stored, 0);
}

}  // namespace
}  // namespace wf

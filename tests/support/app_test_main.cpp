// The main of every test program that links the app: each test starts from the hand-over values
// of a fresh process, whatever ran before it in the same process.
#include <gtest/gtest.h>

#include "scenes/hand_over.h"

namespace {

class FreshHandOver : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { wf::resetHandOverStatics(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHandOver);
  return RUN_ALL_TESTS();
}

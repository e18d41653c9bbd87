// The parent gate on the shelf, frame by frame: the product on the screen is the one asked.
#include <gtest/gtest.h>

#include <string>

#include "frame_check.h"
#include "menu_fixture.h"
#include "support/parent_gate.h"

namespace wf {
namespace {

using test::AppHarness;

// Where the dialog shows its question.
constexpr std::pair<double, double> kQuestion{50, 66};

// The question on the screen holds the last product the trace asked and is drawn as a fresh
// label of its text.
void expectShownQuestion(AppHarness& app) {
  const auto asks = app.traceEvents("gate-ask");
  ASSERT_FALSE(asks.empty());
  const std::string product = std::to_string(asks.back().at("a").asInt()) + " × " +
                              std::to_string(asks.back().at("b").asInt());
  engine::Label* question = test::labelAt(app, kQuestion.first, kQuestion.second);
  ASSERT_NE(question, nullptr) << "no question on the screen";
  const std::string text = question->getString();
  EXPECT_NE(text.find(product), std::string::npos) << text << " for " << product;
  EXPECT_TRUE(test::showsAsFreshLabel(app, *question, text));
}

// Opened five times, a wrong answer each time: every product the gate asks is the one drawn,
// the first and the one after each wrong answer. A lock in between is waited out.
TEST(GateFramesTest, EachQuestionAskedIsTheOneOnTheScreen) {
  AppHarness app;
  ASSERT_TRUE(test::bootShelf(app, true));
  int shown = 0;
  for (int opening = 1; opening <= 5; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    std::size_t asked = app.countEvents("gate-ask");
    app.tap(test::kParentButton.first, test::kParentButton.second);
    if (app.countEvents("gate-ask") == asked) {
      // Locked after wrong answers: the lock passes within the hour.
      app.advance(3601);
      app.tap(test::kParentButton.first, test::kParentButton.second);
    }
    ASSERT_GT(app.countEvents("gate-ask"), asked) << "the gate did not open";
    ASSERT_NO_FATAL_FAILURE(expectShownQuestion(app));
    ++shown;
    for (int wrong = 1; wrong <= 2; ++wrong) {
      asked = app.countEvents("gate-ask");
      // No product of two numbers above 10 is 1.
      test::answerGate(app, "1");
      if (app.countEvents("gate-ask") == asked) break;
      ASSERT_NO_FATAL_FAILURE(expectShownQuestion(app));
      ++shown;
    }
    if (app.countEvents("gate") < static_cast<std::size_t>(opening))
      app.tap(test::kGateClose.first, test::kGateClose.second);
    ASSERT_EQ(app.countEvents("gate"), static_cast<std::size_t>(opening)) << "the gate is shut";
  }
  // At least the first question of each opening and one after a wrong answer.
  EXPECT_GE(shown, 6);
}

}  // namespace
}  // namespace wf

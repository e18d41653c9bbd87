/*
 * Tests a gate that asks a multiplication question and takes the reply as text. A gate starts
 * closed, open(now) makes it ask, and answer(text, now) leads to passed, another try, or a lock
 * after the third wrong try. Time comes in as an argument, so the tests step through the sixty
 * seconds without waiting. The expected replies are built from the question the gate holds.
 */
#include "content/parent_gate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace wf {
namespace {

using Answer = ParentGate::Answer;
using State = ParentGate::State;

// Reads the question held at the moment of the call, so build the text afresh for each try: the
// gate may hold another question by then.
std::string right(const ParentGate& gate) {
  return std::to_string(gate.question().product());
}
std::string wrong(const ParentGate& gate) {
  return std::to_string(gate.question().product() + 1);
}

// The questions a gate asks when every answer is wrong and it is reopened after each lock.
std::vector<GateQuestion> questions(std::uint32_t seed, int count) {
  ParentGate gate(seed);
  std::vector<GateQuestion> out;
  double now = 0;
  while (static_cast<int>(out.size()) < count) {
    // True on the first pass, as a new gate is closed, and after each lock. Adding the full lock
    // time is enough because the lock is already over at its last second, so open() must succeed.
    if (gate.state() != State::Asking) {
      now += ParentGate::kLockSeconds;
      EXPECT_TRUE(gate.open(now));
    }
    // Stored before the answer, since answering may replace the question.
    out.push_back(gate.question());
    gate.answer(wrong(gate), now);
  }
  return out;
}

TEST(ParentGate, QuestionsAreProductsOfElevenToNineteenFixedBySeed) {
  const std::vector<GateQuestion> drawn = questions(7, 2000);
  std::set<int> as, bs;
  for (const GateQuestion& q : drawn) {
    EXPECT_GE(q.a, 11);
    EXPECT_LE(q.a, 19);
    EXPECT_GE(q.b, 11);
    EXPECT_LE(q.b, 19);
    as.insert(q.a);
    bs.insert(q.b);
  }
  // The factors 11 to 19 make nine values. With 2000 draws from a fixed seed, each value turns up
  // for both factors and the result is the same on every run.
  EXPECT_EQ(as.size(), 9u);
  EXPECT_EQ(bs.size(), 9u);
  // The count only decides when to stop, so a shorter run must equal the start of a longer one
  // with the same seed.
  EXPECT_EQ(questions(7, 50), std::vector<GateQuestion>(drawn.begin(), drawn.begin() + 50));
  EXPECT_NE(questions(8, 50), questions(7, 50));
  EXPECT_EQ((GateQuestion{13, 17}.product()), 221);
}

TEST(ParentGate, AnswersAreCheckedAsNumbers) {
  struct Case {
    const char* what;
    std::string typed;
    Answer result;
  };
  // Gates with the same seed ask the same first question, so this one supplies the texts while
  // each case below answers a fresh gate with all its tries left.
  ParentGate probe(3);
  ASSERT_TRUE(probe.open(0));
  const std::string product = right(probe);
  // Forty nines exceed any built-in integer type and must count as wrong, not throw. The sum of
  // the factors is at most 38 and the smallest product is 121, so the sum can never be right by
  // chance.
  const Case cases[] = {
      {"the product", product, Answer::Passed},
      {"with a leading zero", "0" + product, Answer::Passed},
      {"one more", wrong(probe), Answer::Wrong},
      {"nothing typed", "", Answer::Wrong},
      {"not a number", "abc", Answer::Wrong},
      {"digits and more", product + "#", Answer::Wrong},
      {"far too long", std::string(40, '9'), Answer::Wrong},
      {"a sum, not a product", std::to_string(probe.question().a + probe.question().b),
       Answer::Wrong},
  };
  for (const Case& c : cases) {
    ParentGate gate(3);
    ASSERT_TRUE(gate.open(0));
    ASSERT_EQ(gate.question(), probe.question());
    EXPECT_EQ(gate.answer(c.typed, 1), c.result) << c.what;
    EXPECT_EQ(gate.state(), c.result == Answer::Passed ? State::Passed : State::Asking) << c.what;
  }
}

TEST(ParentGate, ThreeWrongTriesLockItForSixtySeconds) {
  ParentGate gate(11);
  EXPECT_EQ(gate.state(), State::Closed);
  // An answer to a closed gate is refused and uses no try: three are still left after opening.
  EXPECT_EQ(gate.answer("1", 0), Answer::NotAsking);
  ASSERT_TRUE(gate.open(10));
  EXPECT_FALSE(gate.open(10));  // already asking: the question stays
  EXPECT_EQ(gate.triesLeft(), 3);

  EXPECT_EQ(gate.answer(wrong(gate), 11), Answer::Wrong);
  EXPECT_EQ(gate.triesLeft(), 2);
  EXPECT_EQ(gate.state(), State::Asking);
  EXPECT_EQ(gate.answer(wrong(gate), 12), Answer::Wrong);
  // The third wrong try reports Locked instead of Wrong and closes the gate, so even the right
  // product is refused next.
  EXPECT_EQ(gate.answer(wrong(gate), 13), Answer::Locked);
  EXPECT_EQ(gate.state(), State::Closed);
  EXPECT_EQ(gate.answer(right(gate), 13), Answer::NotAsking);

  // Locked for 60 s of app time from the third wrong try.
  EXPECT_TRUE(gate.isLocked(13));
  // Locked at 13, the gate is free again at 13 + 60 = 73, and that moment itself no longer counts
  // as locked.
  EXPECT_TRUE(gate.isLocked(72.9));
  EXPECT_FALSE(gate.open(72.9));
  EXPECT_FALSE(gate.isLocked(73));
  ASSERT_TRUE(gate.open(73));
  EXPECT_EQ(gate.triesLeft(), 3);

  EXPECT_EQ(gate.answer(right(gate), 74), Answer::Passed);
  EXPECT_EQ(gate.state(), State::Passed);
  EXPECT_FALSE(gate.isLocked(74));
}

TEST(ParentGate, ClosingIsNoTry) {
  ParentGate gate(5);
  ASSERT_TRUE(gate.open(0));
  EXPECT_EQ(gate.answer(wrong(gate), 1), Answer::Wrong);
  EXPECT_EQ(gate.answer(wrong(gate), 2), Answer::Wrong);
  // Closing after two wrong tries, one short of the lock, starts no lock, so the gate can open
  // again at once.
  gate.close();
  EXPECT_EQ(gate.state(), State::Closed);
  EXPECT_FALSE(gate.isLocked(2));
  // Each opening has its three tries.
  ASSERT_TRUE(gate.open(3));
  EXPECT_EQ(gate.triesLeft(), 3);
  EXPECT_EQ(gate.answer(wrong(gate), 4), Answer::Wrong);
  EXPECT_EQ(gate.answer(wrong(gate), 5), Answer::Wrong);
  EXPECT_EQ(gate.answer(right(gate), 6), Answer::Passed);
}

}  // namespace
}  // namespace wf

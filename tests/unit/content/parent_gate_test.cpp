/*
 * Drives a gate that asks for the product of two numbers and locks itself after repeated wrong
 * answers. Time is passed in as plain seconds, so locks of an hour are tested without waiting. A
 * gate must be opened before it takes an answer, and a lock or a right answer means opening it
 * again for the next question. The tries left, the lock count and the times of wrong answers live
 * in a GateLock, which can be written as text and handed to a new gate.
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

// Reads the question the gate holds at this moment, so call it anew for each try rather than
// keeping the result.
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
    if (gate.state() != State::Asking) {
      // An hour is the longest lock, so one step of it is enough for the gate to open again.
      now += ParentGate::kHour;
      EXPECT_TRUE(gate.open(now));
    }
    out.push_back(gate.question());
    gate.answer(wrong(gate), now);
  }
  return out;
}

// The range 11 to 19 has nine values, and 2000 draws are plenty for each to turn up on both sides.
// The seed is fixed, so the outcome does not vary between runs.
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
  EXPECT_EQ(as.size(), 9u);
  EXPECT_EQ(bs.size(), 9u);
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
  // The probe has the same seed as the gate built for each case, so its first question is theirs
  // too, and answers worked out from it fit all of them.
  ParentGate probe(3);
  ASSERT_TRUE(probe.open(0));
  const std::string product = right(probe);
  // The typed text must be a number in full, so a trailing "#" spoils it while a leading zero does
  // not. Forty nines overflow an int and must count as wrong. The sum is at most 38 and the
  // product at least 121, so the two can never coincide.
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

TEST(ParentGate, ThreeWrongTriesLockItForAMinute) {
  ParentGate gate(11);
  EXPECT_EQ(gate.state(), State::Closed);
  EXPECT_EQ(gate.answer("1", 0), Answer::NotAsking);
  ASSERT_TRUE(gate.open(10));
  EXPECT_FALSE(gate.open(10));  // already asking: the question stays
  EXPECT_EQ(gate.triesLeft(), 3);

  EXPECT_EQ(gate.answer(wrong(gate), 11), Answer::Wrong);
  EXPECT_EQ(gate.triesLeft(), 2);
  EXPECT_EQ(gate.state(), State::Asking);
  EXPECT_EQ(gate.answer(wrong(gate), 12), Answer::Wrong);
  EXPECT_EQ(gate.triesLeft(), 1);
  // The third wrong try reports Locked instead of Wrong and closes the gate, so even the right
  // answer is then refused as NotAsking.
  EXPECT_EQ(gate.answer(wrong(gate), 13), Answer::Locked);
  EXPECT_EQ(gate.state(), State::Closed);
  EXPECT_EQ(gate.answer(right(gate), 13), Answer::NotAsking);

  // Locked for 60 s from the third wrong try.
  EXPECT_TRUE(gate.isLocked(13));
  EXPECT_EQ(gate.lockedMinutes(13), 1);
  EXPECT_TRUE(gate.isLocked(72.9));
  EXPECT_FALSE(gate.open(72.9));
  // The lock began at 13, and 13 + 60 = 73 is the first moment it no longer holds.
  EXPECT_FALSE(gate.isLocked(73));
  EXPECT_EQ(gate.lockedMinutes(73), 0);
  ASSERT_TRUE(gate.open(73));
  EXPECT_EQ(gate.triesLeft(), 3);

  EXPECT_EQ(gate.answer(right(gate), 74), Answer::Passed);
  EXPECT_EQ(gate.state(), State::Passed);
  EXPECT_FALSE(gate.isLocked(74));
  // Passing restores the tries and the lock count, but the times of the wrong answers stay on
  // record.
  EXPECT_EQ(gate.lock().locks, 0);
  EXPECT_EQ(gate.lock().triesLeft, 3);
  EXPECT_EQ(gate.lock().wrongTimes, (std::vector<double>{11, 12, 13}));
}

TEST(ParentGate, ClosingGivesNoFreshTries) {
  ParentGate gate(5);
  ASSERT_TRUE(gate.open(0));
  EXPECT_EQ(gate.answer(wrong(gate), 1), Answer::Wrong);
  EXPECT_EQ(gate.answer(wrong(gate), 2), Answer::Wrong);
  gate.close();
  EXPECT_EQ(gate.state(), State::Closed);
  EXPECT_FALSE(gate.isLocked(2));
  // The reopened gate has the one try left of this lock period, also in a gate built anew
  // from the stored lock (another screen, another run).
  ParentGate again(6, *parseGateLock(encodeGateLock(gate.lock())));
  for (ParentGate* g : {&gate, &again}) {
    ASSERT_TRUE(g->open(3));
    EXPECT_EQ(g->triesLeft(), 1);
    // Two tries were spent before the close, so the first wrong answer now locks at once.
    EXPECT_EQ(g->answer(wrong(*g), 4), Answer::Locked);
    EXPECT_TRUE(g->isLocked(4));
  }
}

// Wrong answers only, each period's tries spent as soon as the gate opens again: the locks
// grow 1, 5, 15, 60, 60 minutes, and a right answer starts them over.
TEST(ParentGate, EachLockLastsLongerUntilARightAnswer) {
  ParentGate gate(9);
  double now = 1000;
  const int expected[] = {1, 5, 15, 60, 60};
  for (int minutes : expected) {
    SCOPED_TRACE(minutes);
    ASSERT_TRUE(gate.open(now));
    for (int i = 0; i < ParentGate::kTries; ++i) gate.answer(wrong(gate), now);
    EXPECT_EQ(gate.lockedMinutes(now), minutes);
    EXPECT_TRUE(gate.isLocked(now + 60.0 * minutes - 1));
    EXPECT_FALSE(gate.isLocked(now + 60.0 * minutes));
    // Moves to the exact end of the lock, giving rounds at 1000, 1060, 1360, 2260 and 5860
    // seconds, with the right answer at 9460.
    now += 60.0 * minutes;
  }
  ASSERT_TRUE(gate.open(now));
  EXPECT_EQ(gate.answer(right(gate), now), Answer::Passed);
  ASSERT_TRUE(gate.open(now));
  for (int i = 0; i < ParentGate::kTries; ++i) gate.answer(wrong(gate), now);
  EXPECT_EQ(gate.lockedMinutes(now), 1);
}

// However the tries are spread, at most twelve wrong answers fall in any hour.
TEST(ParentGate, AtMostTwelveTriesAnHour) {
  for (double step : {1.0, 7.0, 61.0, 299.0}) {
    SCOPED_TRACE(step);
    ParentGate gate(21);
    std::vector<double> tries;
    for (double now = 0; now < 6 * ParentGate::kHour; now += step) {
      // A closed gate that will not open is locked; that moment passes without a try.
      if (gate.state() != State::Asking && !gate.open(now)) continue;
      tries.push_back(now);
      gate.answer(wrong(gate), now);
    }
    ASSERT_GE(tries.size(), 12u);
    // Tries i and i + 12 are the ends of a run of thirteen, so they must lie at least an hour
    // apart for no shorter span to hold more than twelve.
    for (std::size_t i = 0; i + 12 < tries.size(); ++i)
      EXPECT_GE(tries[i + 12] - tries[i], ParentGate::kHour) << "from try " << i;
  }
}

TEST(ParentGate, AClockPutBackLocksForAnHourAtMost) {
  GateLock stored;
  // The stored end is ten hours ahead of the clock at 0, as after the clock was set back. The wait
  // is cut to 60 minutes, so the gate opens after one hour, not ten.
  stored.lockedUntil = 10 * ParentGate::kHour;
  ParentGate gate(2, stored);
  EXPECT_EQ(gate.lockedMinutes(0), 60);
  EXPECT_FALSE(gate.open(0));
  EXPECT_TRUE(gate.open(ParentGate::kHour));
}

TEST(ParentGate, TheStoredLockReadsBackAndRefusesGarbage) {
  GateLock lock;
  lock.triesLeft = 2;
  lock.locks = 3;
  lock.lockedUntil = 1781000000.25;
  lock.wrongTimes = {1780999000, 1780999100.5};
  // The fields are tries left, locks, lock end and wrong times, with times in whole milliseconds:
  // 1781000000.25 s becomes 1781000000250.
  EXPECT_EQ(encodeGateLock(lock), "2;3;1781000000250;1780999000000,1780999100500");
  EXPECT_EQ(parseGateLock(encodeGateLock(lock)), lock);
  EXPECT_EQ(parseGateLock(encodeGateLock(GateLock{})), GateLock{});
  // Among the refused texts are a missing last field, tries outside 1 to 3, a negative lock count,
  // an exponent, an overlong time, a gap in the list, thirteen wrong times where twelve is the
  // most, and a trailing space.
  for (const char* bad :
       {"", "x", "3;0;0", "0;0;0;", "4;0;0;", "3;-1;0;", "3;0;1e9;", "3;0;9999999999999999;",
        "3;0;0;5,,6", "3;0;0;1,2,3,4,5,6,7,8,9,10,11,12,13", "3;0;0;1 "}) {
    EXPECT_EQ(parseGateLock(bad), std::nullopt) << bad;
  }
}

TEST(ParentGate, Messages) {
  EXPECT_EQ(gateWrongText(2), "不对，再试一次（还剩 2 次）");
  EXPECT_EQ(gateLockedText(1), "请 1 分钟后再试");
  EXPECT_EQ(gateLockedText(15), "请 15 分钟后再试");
}

}  // namespace
}  // namespace wf

#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

// The parents' area sits behind a sum no young reader of the series can work out in their
// head; the gate's rules live here, free of the dialog that shows them.

struct GateQuestion {
  int a = 0;
  int b = 0;
  int product() const { return a * b; }
  friend bool operator==(const GateQuestion&, const GateQuestion&) = default;
};

// What the gate remembers between openings and runs, so that closing it or restarting the app
// gives no fresh tries. Times are wall-clock seconds.
struct GateLock {
  int triesLeft = 3;       // in this lock period
  int locks = 0;           // locks since the last right answer; each lasts longer
  double lockedUntil = 0;  // shut before this
  // The wrong answers of the last hour, oldest first: at most kHourlyTries of them.
  std::vector<double> wrongTimes;
  friend bool operator==(const GateLock&, const GateLock&) = default;
};

// The stored form: "triesLeft;locks;lockedUntil;t1,t2,…", times in whole milliseconds. Null
// for anything else, also numbers out of range.
std::string encodeGateLock(const GateLock& lock);
std::optional<GateLock> parseGateLock(std::string_view text);

// "不对，再试一次（还剩 N 次）" after a wrong answer, "请 N 分钟后再试" while locked.
std::string gateWrongText(int triesLeft);
std::string gateLockedText(int minutes);

class ParentGate {
 public:
  static constexpr int kLowest = 11;
  static constexpr int kHighest = 19;
  static constexpr int kTries = 3;
  // The lengths of the locks after each third wrong answer, the last one repeating.
  static constexpr int kLockMinutes[] = {1, 5, 15, 60};
  static constexpr double kHour = 3600;
  static constexpr int kHourlyTries = 12;

  enum class State { Closed, Asking, Passed };
  enum class Answer { Passed, Wrong, Locked, NotAsking };

  // The questions drawn depend only on the seed and how many were drawn before; the lock is
  // the one stored (a default one on a first run).
  explicit ParentGate(std::uint32_t seed, GateLock lock = {}) : random_(seed), lock_(lock) {}

  // Opens the gate with a new question and the tries left of this lock period; false (and
  // nothing changes) while it is locked or already asking.
  bool open(double now);
  // Closes without a try (back key, close button): the tries used stay used.
  void close();
  // The typed digits, checked against the question: right passes and starts the locks over;
  // wrong draws a new question, and the last try of the period closes the gate and locks it
  // for the next length of kLockMinutes from `now`. Anything but digits, or nothing, is a
  // wrong answer. The twelfth wrong answer within an hour locks it until the hour is over.
  Answer answer(std::string_view digits, double now);

  State state() const { return state_; }
  bool isLocked(double now) const { return lockedSeconds(now) > 0; }
  // Seconds until it opens again; 0 when open. A lock never reaches further than an hour
  // ahead, so a clock put back cannot shut the gate for longer.
  double lockedSeconds(double now) const;
  // The wait rounded up to whole minutes, at least 1 while locked.
  int lockedMinutes(double now) const;
  const GateQuestion& question() const { return question_; }
  int triesLeft() const { return lock_.triesLeft; }
  const GateLock& lock() const { return lock_; }

 private:
  void draw();
  void forgetOldTries(double now);

  std::mt19937 random_;
  State state_ = State::Closed;
  GateQuestion question_;
  GateLock lock_;
};

}  // namespace wf

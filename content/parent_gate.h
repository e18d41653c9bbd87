#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace wf {

// The parents' area sits behind a sum no young reader of the series can work out in their
// head; the gate's rules live here, free of the dialog that shows them.

struct GateQuestion {
  int a = 0;
  int b = 0;
  int product() const { return a * b; }
  friend bool operator==(const GateQuestion&, const GateQuestion&) = default;
};

class ParentGate {
 public:
  static constexpr int kLowest = 11;
  static constexpr int kHighest = 19;
  static constexpr int kTries = 3;
  static constexpr double kLockSeconds = 60;

  enum class State { Closed, Asking, Passed };
  enum class Answer { Passed, Wrong, Locked, NotAsking };

  // The questions drawn depend only on the seed and how many were drawn before.
  explicit ParentGate(std::uint32_t seed) : random_(seed) {}

  // Opens the gate with a new question, with a full set of tries; false (and nothing changes)
  // while it is locked or already asking. `now` is app time in seconds.
  bool open(double now);
  // Closes without a try (back key, close button).
  void close();
  // The typed digits, checked against the question: right passes; wrong draws a new question,
  // and the last try closes the gate and locks it for kLockSeconds from `now`. Anything but
  // digits, or nothing, is a wrong answer.
  Answer answer(std::string_view digits, double now);

  State state() const { return state_; }
  bool isLocked(double now) const { return now < lockedUntil_; }
  const GateQuestion& question() const { return question_; }
  int triesLeft() const { return triesLeft_; }

 private:
  void draw();

  std::mt19937 random_;
  State state_ = State::Closed;
  GateQuestion question_;
  int triesLeft_ = kTries;
  double lockedUntil_ = -1;
};

}  // namespace wf

#include "content/parent_gate.h"

#include "engine/base/random_order.h"

namespace wf {

namespace {

// The typed number, or -1 for an answer that is no number (empty, a non-digit, too long).
int typedNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 6) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void ParentGate::draw() {
  // Our own unbiased draw, not a standard distribution, whose results differ between
  // libraries: a seed must give the same questions everywhere.
  constexpr std::uint32_t span = kHighest - kLowest + 1;
  question_.a = kLowest + static_cast<int>(engine::uniformBelow(random_, span));
  question_.b = kLowest + static_cast<int>(engine::uniformBelow(random_, span));
}

bool ParentGate::open(double now) {
  if (state_ == State::Asking || isLocked(now)) return false;
  state_ = State::Asking;
  triesLeft_ = kTries;
  draw();
  return true;
}

void ParentGate::close() {
  if (state_ == State::Asking) state_ = State::Closed;
}

ParentGate::Answer ParentGate::answer(std::string_view digits, double now) {
  if (state_ != State::Asking) return Answer::NotAsking;
  if (typedNumber(digits) == question_.product()) {
    state_ = State::Passed;
    return Answer::Passed;
  }
  if (--triesLeft_ > 0) {
    draw();
    return Answer::Wrong;
  }
  state_ = State::Closed;
  lockedUntil_ = now + kLockSeconds;
  return Answer::Locked;
}

}  // namespace wf

#include "content/parent_gate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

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

constexpr int kLockLengths = static_cast<int>(std::size(ParentGate::kLockMinutes));

// Times are stored as whole milliseconds, so the text stays plain and a lock read back ends
// when it ended before it was stored.
bool readWhole(std::string_view text, long long& value) {
  if (text.empty() || text.size() > 15) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

std::string_view nextField(std::string_view& text, char separator) {
  const std::size_t at = text.find(separator);
  std::string_view field = text.substr(0, at);
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return field;
}

}  // namespace

std::string encodeGateLock(const GateLock& lock) {
  auto whole = [](double t) { return std::to_string(std::llround(t * 1000)); };
  std::string out = std::to_string(lock.triesLeft) + ";" + std::to_string(lock.locks) + ";" +
                    whole(lock.lockedUntil) + ";";
  for (std::size_t i = 0; i < lock.wrongTimes.size(); ++i) {
    if (i > 0) out += ",";
    out += whole(lock.wrongTimes[i]);
  }
  return out;
}

std::optional<GateLock> parseGateLock(std::string_view text) {
  if (std::count(text.begin(), text.end(), ';') != 3) return std::nullopt;
  GateLock lock;
  long long tries = 0, locks = 0, until = 0;
  if (!readWhole(nextField(text, ';'), tries) || !readWhole(nextField(text, ';'), locks) ||
      !readWhole(nextField(text, ';'), until))
    return std::nullopt;
  if (tries < 1 || tries > ParentGate::kTries || locks > 1000) return std::nullopt;
  lock.triesLeft = static_cast<int>(tries);
  lock.locks = static_cast<int>(locks);
  lock.lockedUntil = static_cast<double>(until) / 1000;
  while (!text.empty()) {
    long long t = 0;
    if (!readWhole(nextField(text, ','), t)) return std::nullopt;
    if (static_cast<int>(lock.wrongTimes.size()) == ParentGate::kHourlyTries) return std::nullopt;
    lock.wrongTimes.push_back(static_cast<double>(t) / 1000);
  }
  return lock;
}

std::string gateWrongText(int triesLeft) {
  return "不对，再试一次（还剩 " + std::to_string(triesLeft) + " 次）";
}

std::string gateLockedText(int minutes) {
  return "请 " + std::to_string(minutes) + " 分钟后再试";
}

void ParentGate::draw() {
  // Our own unbiased draw, not a standard distribution, whose results differ between
  // libraries: a seed must give the same questions everywhere.
  constexpr std::uint32_t span = kHighest - kLowest + 1;
  question_.a = kLowest + static_cast<int>(engine::uniformBelow(random_, span));
  question_.b = kLowest + static_cast<int>(engine::uniformBelow(random_, span));
}

double ParentGate::lockedSeconds(double now) const {
  double until = lock_.lockedUntil;
  // Twelve wrong answers within the hour: shut until the oldest of them is an hour old.
  int recent = 0;
  for (double t : lock_.wrongTimes)
    if (t > now - kHour && t <= now) ++recent;
  if (recent >= kHourlyTries) until = std::max(until, lock_.wrongTimes.front() + kHour);
  return std::clamp(until - now, 0.0, kHour);
}

int ParentGate::lockedMinutes(double now) const {
  const double seconds = lockedSeconds(now);
  if (seconds <= 0) return 0;
  return std::max(1, static_cast<int>(std::ceil(seconds / 60)));
}

void ParentGate::forgetOldTries(double now) {
  // Times ahead of now come from a clock that was put back: they are no evidence of guessing.
  std::erase_if(lock_.wrongTimes, [now](double t) { return t <= now - kHour || t > now; });
}

bool ParentGate::open(double now) {
  // A lock stored under a clock that was later put back reaches at most an hour ahead.
  lock_.lockedUntil = std::min(lock_.lockedUntil, now + kHour);
  if (state_ == State::Asking || isLocked(now)) return false;
  state_ = State::Asking;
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
    // The locks start over; the hour's wrong answers still count, so that passing once
    // between guesses does not lift the hourly bound.
    lock_.triesLeft = kTries;
    lock_.locks = 0;
    lock_.lockedUntil = 0;
    return Answer::Passed;
  }
  forgetOldTries(now);
  lock_.wrongTimes.push_back(now);
  if (static_cast<int>(lock_.wrongTimes.size()) > kHourlyTries)
    lock_.wrongTimes.erase(lock_.wrongTimes.begin());
  if (--lock_.triesLeft > 0 && !isLocked(now)) {
    draw();
    return Answer::Wrong;
  }
  state_ = State::Closed;
  if (lock_.triesLeft <= 0) {
    lock_.lockedUntil = now + 60.0 * kLockMinutes[std::min(lock_.locks, kLockLengths - 1)];
    ++lock_.locks;
  }
  lock_.triesLeft = kTries;
  return Answer::Locked;
}

}  // namespace wf

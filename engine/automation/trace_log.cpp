/*
 * Holds two views of the trace: the entries not yet matched, which take consumes from the front,
 * and the text of the latest lines, which matching leaves alone. One mutex covers both, so lines
 * may be added on one thread while another searches.
 */
#include "engine/automation/trace_log.h"

#include <algorithm>

namespace wf::engine {

namespace {
// Also the ceiling for lastLines, whatever count it is asked for.
constexpr std::size_t kRecentLines = 8;
}  // namespace

bool traceEntryMatches(const Trace::Entry& entry, const std::string& ev,
                       const std::vector<std::pair<std::string, std::string>>& fields) {
  if (entry.ev != ev) return false;
  // Extra fields on the entry are ignored, and an empty list matches on the event alone.
  return std::all_of(fields.begin(), fields.end(), [&](const auto& want) {
    return std::any_of(entry.fields.begin(), entry.fields.end(),
                       [&](const auto& have) { return have == want; });
  });
}

void TraceLog::add(const Trace::Entry& entry) {
  std::lock_guard lock(mutex_);
  unmatched_.push_back(entry);
  if (unmatched_.size() > kMaxLines) unmatched_.pop_front();
  recent_.push_back(entry.line);
  if (recent_.size() > kRecentLines) recent_.pop_front();
}

bool TraceLog::take(const std::string& ev,
                    const std::vector<std::pair<std::string, std::string>>& fields) {
  std::lock_guard lock(mutex_);
  auto hit = std::find_if(unmatched_.begin(), unmatched_.end(),
                          [&](const Trace::Entry& e) { return traceEntryMatches(e, ev, fields); });
  if (hit == unmatched_.end()) return false;
  // With A, B and C kept, taking B leaves only C, so later matches follow the trace's order.
  unmatched_.erase(unmatched_.begin(), hit + 1);
  return true;
}

std::string TraceLog::find(const std::string& ev,
                           const std::vector<std::pair<std::string, std::string>>& fields) const {
  std::lock_guard lock(mutex_);
  for (const Trace::Entry& e : unmatched_)
    if (traceEntryMatches(e, ev, fields)) return e.line;
  return {};
}

std::vector<std::string> TraceLog::lastLines(std::size_t count) const {
  std::lock_guard lock(mutex_);
  // Comparing first keeps the unsigned subtraction from wrapping when fewer lines are held than
  // asked for.
  std::size_t from = recent_.size() > count ? recent_.size() - count : 0;
  return {recent_.begin() + static_cast<std::ptrdiff_t>(from), recent_.end()};
}

}  // namespace wf::engine

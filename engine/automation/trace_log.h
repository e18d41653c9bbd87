#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/automation/trace.h"

namespace wf::engine {

// The trace lines a script has not yet matched: a script's expect-trace looks for the first
// line since the last match with an event and the fields asked, and consumes it and all before.
class TraceLog {
 public:
  // Lines kept unmatched at most; older ones are dropped (a script waits for lines it causes,
  // not for those of an hour before).
  static constexpr std::size_t kMaxLines = 50000;

  void add(const Trace::Entry& entry);
  // True (and the line and all before it consumed) when a kept line matches.
  [[nodiscard]] bool take(const std::string& ev,
                          const std::vector<std::pair<std::string, std::string>>& fields);
  // The first kept line that matches, without consuming anything; empty when none does.
  [[nodiscard]] std::string find(
      const std::string& ev, const std::vector<std::pair<std::string, std::string>>& fields) const;
  // The last `count` lines written, matched or not, oldest first.
  [[nodiscard]] std::vector<std::string> lastLines(std::size_t count) const;

 private:
  mutable std::mutex mutex_;
  std::deque<Trace::Entry> unmatched_;
  std::deque<std::string> recent_;
};

// While it lives, every line the trace records reaches the log, whether or not --trace writes
// them.
class ObservedTrace {
 public:
  ObservedTrace(Trace& trace, TraceLog& log) : trace_(trace) {
    trace_.setObserver([&log](const Trace::Entry& entry) { log.add(entry); });
  }
  ~ObservedTrace() { trace_.setObserver(nullptr); }
  ObservedTrace(const ObservedTrace&) = delete;
  ObservedTrace& operator=(const ObservedTrace&) = delete;

 private:
  Trace& trace_;
};

// "ev" and every field asked are on the entry with that text.
[[nodiscard]] bool traceEntryMatches(
    const Trace::Entry& entry, const std::string& ev,
    const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace wf::engine

#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/value.h"

namespace wf::engine {

class Clock;

// The event trace: JSON Lines, one object an event with "t" (app seconds) and "ev".
// Each line is flushed as it is written, so a killed process leaves a complete trace.
// Disabled (no output) unless opened; recording then costs nothing.
class Trace {
 public:
  using Field = std::pair<std::string_view, Value>;
  // A line as written, with its event and each field's value as text (a string's own
  // characters; numbers, true, false and null as JSON writes them).
  struct Entry {
    std::string line;
    std::string ev;
    std::vector<std::pair<std::string, std::string>> fields;
  };

  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // "-" writes to standard output. False (message set) when the file cannot be opened.
  [[nodiscard]] bool open(const std::string& path, std::string& error);
  void setClock(const Clock* clock) { clock_ = clock; }
  bool enabled() const { return out_ != nullptr || observer_ != nullptr; }
  // Also hands every line to `observer` (a script's expectations read them), with or without an
  // output; empty stops it.
  void setObserver(std::function<void(const Entry&)> observer) { observer_ = std::move(observer); }

  void record(std::string_view ev, std::initializer_list<Field> fields = {});

  // One JSON object line, without the newline (exposed for tests).
  static std::string formatLine(double t, std::string_view ev, std::initializer_list<Field> fields);

 private:
  std::FILE* out_ = nullptr;
  bool ownsOut_ = false;
  const Clock* clock_ = nullptr;
  std::function<void(const Entry&)> observer_;
};

}  // namespace wf::engine

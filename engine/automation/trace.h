#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/value.h"

namespace wf::engine {

class Clock;

// The event trace: JSON Lines, one object an event with "t" (app seconds) and "ev".
// Each line is flushed as it is written, so a killed process leaves a complete trace.
// Disabled (no output) unless opened; recording then costs nothing.
class Trace {
 public:
  using Field = std::pair<std::string_view, Value>;

  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // "-" writes to standard output. False (message set) when the file cannot be opened.
  [[nodiscard]] bool open(const std::string& path, std::string& error);
  void setClock(const Clock* clock) { clock_ = clock; }
  bool enabled() const { return out_ != nullptr; }

  void record(std::string_view ev, std::initializer_list<Field> fields = {});

  // One JSON object line, without the newline (exposed for tests).
  static std::string formatLine(double t, std::string_view ev, std::initializer_list<Field> fields);

 private:
  std::FILE* out_ = nullptr;
  bool ownsOut_ = false;
  const Clock* clock_ = nullptr;
};

}  // namespace wf::engine

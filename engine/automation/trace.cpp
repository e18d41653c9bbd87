/*
 * Turns events into single-line JSON objects and delivers them to an observer, an output stream or
 * both. record asks formatLine for the text, and formatLine builds it with the append helpers,
 * which all add to the end of one shared string. The observer gets the line and each field as text
 * before the line goes to the output. open picks that output, and a failed write drops it while
 * the observer carries on.
 */
#include "engine/automation/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/platform/clock.h"

namespace wf::engine {

namespace {

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// JSON has no NaN or infinity, so both become null. 1234567 stays 1234567, but 1234567.5 keeps six
// significant digits and becomes 1.23457e+06.
void appendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // Whole numbers (seconds since 1970 among them) are written out in full.
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.6g", v);
  out += buf;
}

void appendValue(std::string& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      out += "null";
      break;
    case Value::Type::Int:
      out += std::to_string(v.asInt());
      break;
    case Value::Type::Float:
      appendNumber(out, v.asDouble());
      break;
    case Value::Type::Bool:
      out += v.asBool() ? "true" : "false";
      break;
    case Value::Type::String:
      appendJsonString(out, v.asString());
      break;
    case Value::Type::Map: {
      out += '{';
      bool first = true;
      for (const auto& [k, item] : v.asValueMap()) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, k);
        out += ':';
        appendValue(out, item);
      }
      out += '}';
      break;
    }
    case Value::Type::Vector: {
      out += '[';
      bool first = true;
      for (const auto& item : v.asValueVector()) {
        if (!first) out += ',';
        first = false;
        appendValue(out, item);
      }
      out += ']';
      break;
    }
  }
}

// App time to the millisecond, as many digits as a long run needs ("%.6g" would drop the
// milliseconds after 1000 s and switch to exponents after a million).
void appendTime(std::string& out, double t) {
  if (!std::isfinite(t)) {
    out += "null";
    return;
  }
  char buf[400];  // room for the largest double in fixed notation
  std::snprintf(buf, sizeof buf, "%.3f", t);
  std::string_view text = buf;
  while (text.back() == '0') text.remove_suffix(1);
  // The zero trimming stops at the point that "%.3f" always writes, so 100.000 becomes "100." and
  // then "100", and 12.340 becomes "12.34". A tiny negative time such as -0.0001 prints as
  // "-0.000" and would otherwise end as "-0".
  if (text.back() == '.') text.remove_suffix(1);
  if (text == "-0") text = "0";
  out += text;
}

// A field's value as an expectation compares it: a string as its characters, the rest as JSON.
std::string valueText(const Value& v) {
  // Only a top-level string loses its quotes and escapes; strings inside a map or vector keep
  // them.
  if (v.type() == Value::Type::String) return v.asString();
  std::string out;
  appendValue(out, v);
  return out;
}

}  // namespace

Trace::~Trace() {
  if (out_ && ownsOut_) std::fclose(out_);
}

// Mode "w" empties a file that already exists. On failure the members stay as they were.
bool Trace::open(const std::string& path, std::string& error) {
  if (path == "-") {
    out_ = stdout;
    ownsOut_ = false;
    return true;
  }
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot open trace file " + path + ": " + std::strerror(errno);
    return false;
  }
  out_ = f;
  ownsOut_ = true;
  return true;
}

std::string Trace::formatLine(double t, std::string_view ev, std::initializer_list<Field> fields) {
  std::string line = "{\"t\":";
  appendTime(line, t);
  line += ",\"ev\":";
  appendJsonString(line, ev);
  for (const auto& [key, value] : fields) {
    line += ',';
    appendJsonString(line, key);
    line += ':';
    appendValue(line, value);
  }
  line += '}';
  return line;
}

// With neither output nor observer nothing is formatted. Without a clock the time is written as 0.
void Trace::record(std::string_view ev, std::initializer_list<Field> fields) {
  if (!out_ && !observer_) return;
  std::string line = formatLine(clock_ ? clock_->now() : 0.0, ev, fields);
  if (observer_) {
    // The entry copies the line before the newline is added below, so observers see the bare JSON
    // object.
    Entry entry{line, std::string(ev), {}};
    entry.fields.reserve(fields.size());
    for (const auto& [key, value] : fields) entry.fields.emplace_back(key, valueText(value));
    observer_(entry);
  }
  if (!out_) return;
  line += '\n';
  // A trace that cannot be written is reported once; the app goes on.
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
    std::fprintf(stderr, "trace: write failed: %s\n", std::strerror(errno));
    if (ownsOut_) std::fclose(out_);
    // Clearing the pointer makes later calls skip the write and keeps the destructor from closing
    // the file a second time.
    out_ = nullptr;
  }
}

}  // namespace wf::engine

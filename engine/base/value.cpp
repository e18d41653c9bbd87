/*
 * Reads a dynamic value as whichever plain type the caller wants. The scalar conversions switch on
 * the stored type and convert from that alternative, while the container accessors probe the
 * variant directly and convert nothing. Nothing is cached, so each call on text parses it again.
 */
#include "engine/base/value.h"
#include "engine/base/float_chars.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/leading_int.h"

namespace wf::engine {

namespace {

// NaN fails both range comparisons, so it is caught first; casting it or an out-of-range double to
// int is undefined behaviour. 3e9 gives INT_MAX and -2.7 gives -2.
int clampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

int Value::asInt() const {
  switch (type()) {
    case Type::Int:
      return std::get<int>(data_);
    case Type::Float:
      return clampToInt(std::get<double>(data_));
    case Type::Bool:
      return std::get<bool>(data_) ? 1 : 0;
    case Type::String:
      return parseLeadingInt(std::get<std::string>(data_));
    default:
      return 0;
  }
}

double Value::asDouble() const {
  switch (type()) {
    case Type::Int:
      return std::get<int>(data_);
    case Type::Float:
      return std::get<double>(data_);
    case Type::Bool:
      return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::String: {
      const std::string& s = std::get<std::string>(data_);
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      // strtod leaves end at the start when it finds no number; trailing text is ignored, so
      // "2.5x" gives 2.5.
      return end == s.c_str() ? 0.0 : v;
    }
    default:
      return 0.0;
  }
}

float Value::asFloat() const {
  return static_cast<float>(asDouble());
}

bool Value::asBool() const {
  switch (type()) {
    case Type::Int:
      return std::get<int>(data_) != 0;
    case Type::Float:
      return std::get<double>(data_) != 0.0;
    case Type::Bool:
      return std::get<bool>(data_);
    case Type::String: {
      const std::string& s = std::get<std::string>(data_);
      // Exact, case-sensitive matches: "False", "0.0" and a single space all read as true.
      return !(s.empty() || s == "0" || s == "false" || s == "no");
    }
    default:
      return false;
  }
}

std::string Value::asString() const {
  switch (type()) {
    case Type::Int:
      return std::to_string(std::get<int>(data_));
    case Type::Float: {
      // Shortest text that reads back as the same double: "%g" would turn 1234567 into 1.23457e+06.
      return doubleText(std::get<double>(data_));
    }
    case Type::Bool:
      return std::get<bool>(data_) ? "true" : "false";
    case Type::String:
      return std::get<std::string>(data_);
    default:
      return {};
  }
}

const ValueMap& Value::asValueMap() const {
  // Static, so the reference returned for a non-map outlives the call.
  static const ValueMap kEmpty;
  if (auto* m = std::get_if<ValueMap>(&data_)) return *m;
  return kEmpty;
}

ValueMap Value::takeValueMap() && {
  // The value keeps its Map type afterwards, but its contents are moved from.
  if (auto* m = std::get_if<ValueMap>(&data_)) return std::move(*m);
  return {};
}

const ValueVector& Value::asValueVector() const {
  static const ValueVector kEmpty;
  if (auto* v = std::get_if<ValueVector>(&data_)) return *v;
  return kEmpty;
}

}  // namespace wf::engine

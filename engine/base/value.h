#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wf::engine {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// The dynamic value of catalogues and dictionaries. Conversions never throw: a value that
// does not convert reads as 0, false, empty text or an empty container.
class Value {
 public:
  enum class Type { Null, Int, Float, Bool, String, Map, Vector };

  Value() = default;
  Value(int v) : data_(v) {}
  Value(double v) : data_(v) {}
  Value(float v) : data_(static_cast<double>(v)) {}
  Value(bool v) : data_(v) {}
  Value(const char* v) : data_(std::string(v ? v : "")) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(ValueMap v) : data_(std::move(v)) {}
  Value(ValueVector v) : data_(std::move(v)) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  bool isNull() const { return type() == Type::Null; }

  // Text reads as a decimal integer after leading space ("12" is 12); a real is truncated.
  int asInt() const;
  float asFloat() const;
  double asDouble() const;
  bool asBool() const;
  // Numbers are written in decimal (a real in its shortest exact form); a map or vector reads as
  // empty text.
  std::string asString() const;
  const ValueMap& asValueMap() const;
  // The map moved out (empty when this is no map), for a caller done with the value.
  ValueMap takeValueMap() &&;
  const ValueVector& asValueVector() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, int, double, bool, std::string, ValueMap, ValueVector> data_;
};

}  // namespace wf::engine

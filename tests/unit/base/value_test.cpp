/*
 * Checks how a variant value converts between its types without failing: what cannot be read comes
 * out as zero, false or empty. Numbers too large for an int stop at its limits, and text is read
 * as far as it makes a number. Equality, by contrast, does not convert.
 */
#include "engine/base/value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace wf::engine {
namespace {

TEST(Value, IntConversions) {
  // Reals are cut toward zero, so -2.9 gives -2, and 1e20 stops at INT_MAX, where a plain cast
  // would be undefined. Text may start with spaces or a sign and is read up to the first character
  // that does not fit: 12abc gives 12, and 0x1A gives 0 because reading stops at the x.
  const struct {
    Value value;
    int expected;
  } cases[] = {
      {Value(), 0},
      {Value(42), 42},
      {Value(-7), -7},
      {Value(2.9), 2},
      {Value(-2.9), -2},
      {Value(1e20), INT_MAX},
      {Value(-1e20), INT_MIN},
      {Value(std::nan("")), 0},
      {Value(true), 1},
      {Value(false), 0},
      {Value("12"), 12},
      {Value("  12"), 12},
      {Value("+5"), 5},
      {Value("-0"), 0},
      {Value("12abc"), 12},
      {Value("abc"), 0},
      {Value("0x1A"), 0},
      {Value("99999999999"), INT_MAX},
      {Value("-99999999999999999999999"), INT_MIN},
      {Value(""), 0},
      {Value(ValueMap{{"a", Value(1)}}), 0},
      {Value(ValueVector{Value(1)}), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.asInt(), c.expected) << c.value.asString();
  }
}

TEST(Value, StringConversions) {
  EXPECT_EQ(Value(-12).asString(), "-12");
  EXPECT_EQ(Value(true).asString(), "true");
  EXPECT_EQ(Value(2.5).asString(), "2.5");
  EXPECT_EQ(Value(1234567.0).asString(), "1234567") << "no digits lost to a short format";
  EXPECT_EQ(Value(0.1).asString(), "0.1");
  EXPECT_EQ(Value(ValueMap{}).asString(), "");
  EXPECT_EQ(Value().asString(), "");
  // The cast picks the constructor that takes a C string; a null one reads as empty text.
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");
  // This needs 17 significant digits; written with 16 it would read back as 0.3.
  double tricky = 0.30000000000000004;
  EXPECT_EQ(Value(Value(tricky).asString()).asDouble(), tricky) << "a real reads back exactly";
}

TEST(Value, FloatAndBoolConversions) {
  EXPECT_FLOAT_EQ(Value("12.5").asFloat(), 12.5f);
  EXPECT_FLOAT_EQ(Value("x").asFloat(), 0.f);
  EXPECT_FLOAT_EQ(Value(3).asFloat(), 3.f);
  EXPECT_DOUBLE_EQ(Value(true).asDouble(), 1.0);
  const struct {
    Value value;
    bool expected;
  } bools[] = {{Value(""), false},   {Value("0"), false}, {Value("false"), false},
               {Value("no"), false}, {Value("1"), true},  {Value("yes"), true},
               {Value(0), false},    {Value(2), true},    {Value(0.0), false},
               {Value(), false}};
  for (const auto& c : bools) EXPECT_EQ(c.value.asBool(), c.expected) << c.value.asString();
}

TEST(Value, ContainersReadEmptyWhenTheTypeDiffers) {
  // A wrong type gives an empty container instead of an error, so callers can loop over it without
  // checking the type.
  EXPECT_TRUE(Value(3).asValueMap().empty());
  EXPECT_TRUE(Value("x").asValueVector().empty());
  Value m(ValueMap{{"k", Value("v")}});
  EXPECT_EQ(m.asValueMap().at("k"), Value("v"));
  EXPECT_EQ(m.type(), Value::Type::Map);
  EXPECT_NE(Value(1), Value(true)) << "equality respects the type";
  EXPECT_NE(Value(1), Value(1.0));
}

}  // namespace
}  // namespace wf::engine

/*
 * Checks the conversion between int and decimal text. Reading has no error result: text without a
 * leading number gives 0, and a number out of range gives the nearest int limit.
 */
#include "content/convert.h"

#include <gtest/gtest.h>

#include <climits>

namespace wf {
namespace {

TEST(Convert, Int2str) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-7, "-7"},
               {1000000, "1000000"},
               {INT_MAX, "2147483647"},
               {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(int2str(c.value), c.text);
}

TEST(Convert, Str2int) {
  // Leading white space is skipped, then one sign and the digits up to the first other character
  // are read. So 0x1F stops at the x and gives 0, while "- 5" and "+-5" have no digit right after
  // the first sign and also give 0.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"  42", 42},
      {"\t\n\v\f\r 42", 42},
      {"+42", 42},
      {"-42", -42},
      {"-0", 0},
      {"abc", 0},
      {"12abc", 12},
      {"12 34", 12},
      {"0x1F", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"12345678901", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-12345678901", INT_MIN},
      {"999999999999999999999999999999", INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(str2int(c.text), c.value) << '"' << c.text << '"';
}

TEST(Convert, RoundTrip) {
  for (int v : {0, 1, -1, 99, -12345, INT_MAX, INT_MIN}) EXPECT_EQ(str2int(int2str(v)), v);
}

}  // namespace
}  // namespace wf

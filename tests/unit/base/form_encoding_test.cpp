/*
 * Checks percent encoding of single texts and the building of a form body from name and value
 * pairs, where an ampersand or equals sign inside a value must not be taken for a separator.
 */
#include "engine/base/form_encoding.h"

#include <gtest/gtest.h>

namespace wf::engine {
namespace {

TEST(FormEncodingTest, UnreservedBytesStayEveryOtherByteIsPercentHex) {
  struct Case {
    std::string_view text;
    std::string_view encoded;
  };
  // A space becomes %20, not a plus sign. The text holding a zero byte is given with its length,
  // since a plain C string would end there.
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"&=+%", "%26%3D%2B%25"},
      {"line\nbreak\r\n", "line%0Abreak%0D%0A"},
      {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
      {"你好", "%E4%BD%A0%E5%A5%BD"},
      {std::string_view("\0\x7f\xff", 3), "%00%7F%FF"},
      // Encoding is not idempotent: an already encoded text is encoded again.
      {"%41", "%2541"},
  };
  for (const Case& c : cases) EXPECT_EQ(formEncode(c.text), c.encoded) << c.text;
}

TEST(FormEncodingTest, BodyKeepsFieldOrderAndEncodesOnlyValues) {
  EXPECT_EQ(formBody({{"packge", "com.example.app"}, {"comment", "a&b=c"}, {"userid", ""}}),
            "packge=com.example.app&comment=a%26b%3Dc&userid=");
  EXPECT_EQ(formBody({{"userid", "42"}}), "userid=42");
  EXPECT_EQ(formBody({}), "");
}

}  // namespace
}  // namespace wf::engine

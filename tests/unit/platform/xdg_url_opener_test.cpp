#include "engine/platform/sdl/xdg_url_opener.h"

#include <gtest/gtest.h>

namespace wf::engine {
namespace {

TEST(XdgUrlOpener, OnlyPlainWebAddressesAreHandedOver) {
  const struct Case {
    const char* url;
    bool accepted;
  } cases[] = {
      {"http://example.org/a?b=c", true},
      {"https://example.org", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
      {"https://example.org/ --version", false},
      {"https://example.org/\n", false},
      {" https://example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(XdgUrlOpener::acceptable(c.url), c.accepted) << c.url;
  XdgUrlOpener opener;
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
}

}  // namespace
}  // namespace wf::engine

#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/platform/image.h"

namespace wf::test {

// Red where the badge of a book-menu button stands (left of its middle, clear of its number),
// from a screenshot of the window (800 pixels high). `buttonX` is the button's middle in pixels
// from the left; the buttons' row is at 56 %, the badge's middle 36-40 design units right of and
// above the button's.
inline bool badgeShownAt(const std::string& png, int buttonX) {
  auto image = engine::decodeImageFile(png);
  EXPECT_TRUE(image.has_value()) << png;
  if (!image) return false;
  int red = 0;
  for (int dy = -3; dy <= 3; dy += 3) {
    for (int dx = 0; dx <= 4; dx += 2) {
      const int x = buttonX + 36 - 9 + dx;
      const int y = 800 - (448 + 37) + dy;
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                              static_cast<std::size_t>(x)) *
                             4;
      red += image->rgba[at] > 180 && image->rgba[at + 1] < 90 && image->rgba[at + 2] < 90;
    }
  }
  return red >= 5;
}

}  // namespace wf::test

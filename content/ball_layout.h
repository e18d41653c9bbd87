#pragma once

#include <vector>

namespace wf {

// Where one page ball sits, in percent of the window from the bottom-left corner.
struct BallSpot {
  float x;
  float y;
  friend bool operator==(const BallSpot&, const BallSpot&) = default;
};

// The page balls of the word lists, one per unit in unit order. Books of 4, 6, 8 and 10 units
// keep their fixed tables (one row at `singleRowY`, or two rows at 7 % and 3 %); any other
// count is laid out in centred rows of at most five balls, 10 % apart, as even as possible
// with the fuller rows on top, rows 4 % apart and the lowest at 3 % (a single row at
// `singleRowY`), so no two balls ever share a place.
std::vector<BallSpot> pageBallSpots(int count, float singleRowY);

}  // namespace wf

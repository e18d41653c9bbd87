#pragma once

#include <vector>

namespace wf {

// Where the test set-up puts a unit's check box and caption, in percent of the window.
struct UnitSlot {
  float boxX;
  float captionX;
  float y;
};

// The places of units 1..unitCount: two columns in reading order (odd units left, even right),
// rows from the top. 4, 6, 8 and 10 units have their own fixed rows; any other count takes the
// rows of the layout with as many rows (one row sits in the middle of the unit area), and more
// than five rows are spread evenly over the rows of the ten-unit layout, so every unit has a
// place of its own. No units give no places.
std::vector<UnitSlot> unitGrid(int unitCount);

}  // namespace wf

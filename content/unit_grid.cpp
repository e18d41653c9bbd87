#include "content/unit_grid.h"

namespace wf {

namespace {

constexpr float kBoxX[2] = {13, 58};
constexpr float kCaptionX[2] = {16, 61};
// Row heights, top to bottom, of the layouts with one to five rows. One row stands between the
// two rows of the four-unit layout. The lowest row stays above the frame's rim (its face ends
// at 19.1 %), as tools/content/art/check_layout.py checks.
const std::vector<float> kRows[] = {
    {36}, {42, 30}, {47, 35, 23}, {48, 39.5f, 31, 22.5f}, {49, 42.5f, 36, 29.5f, 23}};
constexpr float kTopRow = 49;
constexpr float kBottomRow = 23;

std::vector<float> rowHeights(int rows) {
  if (rows <= 5) return kRows[rows - 1];
  std::vector<float> ys;
  for (int r = 0; r < rows; ++r)
    ys.push_back(kTopRow -
                 (kTopRow - kBottomRow) * static_cast<float>(r) / static_cast<float>(rows - 1));
  return ys;
}

}  // namespace

std::vector<UnitSlot> unitGrid(int unitCount) {
  if (unitCount < 1) return {};
  std::vector<float> ys = rowHeights((unitCount - 1) / 2 + 1);
  std::vector<UnitSlot> slots;
  slots.reserve(unitCount);
  for (int i = 1; i <= unitCount; ++i) {
    int column = (i - 1) % 2;
    slots.push_back({kBoxX[column], kCaptionX[column], ys[(i - 1) / 2]});
  }
  return slots;
}

}  // namespace wf

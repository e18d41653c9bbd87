#include "content/ball_layout.h"

namespace wf {

namespace {

constexpr int kMaxPerRow = 5;
constexpr float kSpacing = 10;
constexpr float kRowStep = 4;
constexpr float kLowestRowY = 3;
constexpr float kCentreX = 50;

void addRow(std::vector<BallSpot>& out, int n, float spacing, float y) {
  const float left = kCentreX - spacing * static_cast<float>(n - 1) / 2;
  for (int i = 0; i < n; ++i) out.push_back({left + spacing * static_cast<float>(i), y});
}

}  // namespace

std::vector<BallSpot> pageBallSpots(int count, float singleRowY) {
  std::vector<BallSpot> out;
  if (count <= 0) return out;
  out.reserve(static_cast<std::size_t>(count));
  // The fixed tables of 4, 8 and 10 balls are what the rule below gives; only six balls keep a
  // single row of their own, 8 % apart.
  if (count == 6) {
    addRow(out, 6, 8, singleRowY);
    return out;
  }
  const int rows = (count + kMaxPerRow - 1) / kMaxPerRow;
  if (rows == 1) {
    addRow(out, count, kSpacing, singleRowY);
    return out;
  }
  // The first count % rows rows take one ball more than the others.
  const int base = count / rows, extra = count % rows;
  for (int r = 0; r < rows; ++r) {
    const float y = kLowestRowY + kRowStep * static_cast<float>(rows - 1 - r);
    addRow(out, base + (r < extra ? 1 : 0), kSpacing, y);
  }
  return out;
}

}  // namespace wf

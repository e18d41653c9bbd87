/*
 * Places a node on windows of several sizes and checks its position and its scale on each axis
 * against worked values.
 */
#include "app/placement.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"

namespace wf {
namespace {

TEST(PlacementTest, PercentPositionsDesignOffsetsAndPerAxisScales) {
  struct Case {
    engine::Size window;
    float px, py, dx, dy, s;
    engine::Vec2 position;
    float scaleX, scaleY;
  };
  // Offsets and scales grow with the window relative to 480 x 800. At 960 x 800, x is 10 % of 960
  // plus 24 * 2, or 144, and the x scale is 0.9 * 2 = 1.8. Percentages outside 0 to 100 are not
  // clamped: -28 % of 400 gives -112.
  const Case cases[] = {
      {{480, 800}, 50, 50, 0, 0, 1, {240, 400}, 1, 1},
      // 32 % of H minus 50 design units, on a window twice as tall.
      {{480, 1600}, 85, 32, 0, -50, 0.7f, {408, 412}, 0.7f, 1.4f},
      {{960, 800}, 10, 6, 24, 0, 0.9f, {144, 48}, 1.8f, 0.9f},
      {{240, 400}, 150, -28, 0, 0, 0.65f, {360, -112}, 0.325f, 0.325f},
  };
  for (const Case& c : cases) {
    Placement placement(c.window);
    engine::Node node;
    placement.place(&node, c.px, c.py, c.s, c.dx, c.dy);
    SCOPED_TRACE(testing::Message()
                 << c.window.width << "x" << c.window.height << " at " << c.px << "," << c.py);
    EXPECT_NEAR(node.getPositionX(), c.position.x, 1e-3);
    EXPECT_NEAR(node.getPositionY(), c.position.y, 1e-3);
    EXPECT_NEAR(node.getScaleX(), c.scaleX, 1e-5);
    EXPECT_NEAR(node.getScaleY(), c.scaleY, 1e-5);
  }
}

}  // namespace
}  // namespace wf

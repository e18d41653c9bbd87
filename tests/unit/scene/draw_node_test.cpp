/*
 * Checks the geometry that DrawNode hands to a renderer. Shapes are recorded on the node first,
 * then visit sends them to a fake renderer that keeps its batches. The tests compare the bounds of
 * the recorded vertices with the expected shape, or check that no vertices were made at all.
 */
#include "engine/scene/draw_node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/fake_renderer.h"

namespace wf::engine {
namespace {

struct Box {
  // Starts inside out, so the first vertex replaces all four limits. An empty list leaves min
  // above max.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

Box boxOf(const std::vector<Vertex>& v) {
  Box b;
  for (const Vertex& x : v) {
    b.minX = std::fmin(b.minX, x.position.x);
    b.maxX = std::fmax(b.maxX, x.position.x);
    b.minY = std::fmin(b.minY, x.position.y);
    b.maxY = std::fmax(b.maxY, x.position.y);
  }
  return b;
}

TEST(DrawNodeTest, ShapesAreTrianglesInTheNodesSpace) {
  test::FakeRenderer renderer;
  DrawContext ctx{renderer, nullptr, {{0, 0}, {480, 800}}};
  auto node = DrawNode::create();
  node->setAnchorPoint({0, 0});
  node->setPosition(100, 200);
  node->drawRect({0, 0}, {50, 20}, kRed);
  node->drawDot({10, 10}, 4, kRed);
  EXPECT_EQ(node->vertexCount() % 3, 0u);
  node->visit(ctx, Affine{}, 1);
  // Both shapes share one batch.
  ASSERT_EQ(renderer.batches.size(), 1u);
  EXPECT_EQ(renderer.batches[0].texture, nullptr);
  // The rectangle moves by (100, 200) to 100..150 by 200..220. The dot covers 6..14 on both axes
  // before the move, so it lies inside and does not affect the bounds.
  Box b = boxOf(renderer.batches[0].vertices);
  // One-pixel outline lines stick out half a pixel.
  EXPECT_NEAR(b.minX, 99.5f, 1e-3);
  EXPECT_NEAR(b.maxX, 150.5f, 1e-3);
  EXPECT_NEAR(b.minY, 199.5f, 1e-3);
  EXPECT_NEAR(b.maxY, 220.5f, 1e-3);
  node->clear();
  EXPECT_EQ(node->vertexCount(), 0u);
}

TEST(DrawNodeTest, CardinalSplineRunsThroughItsEndPoints) {
  auto node = DrawNode::create();
  node->drawCardinalSpline({{0, 0}, {100, 50}, {200, 0}}, 0.5f, 40, kRed);
  test::FakeRenderer renderer;
  DrawContext ctx{renderer, nullptr, {{0, 0}, {480, 800}}};
  node->setAnchorPoint({0, 0});
  node->visit(ctx, Affine{}, 1);
  ASSERT_EQ(renderer.batches.size(), 1u);
  Box b = boxOf(renderer.batches[0].vertices);
  EXPECT_NEAR(b.minX, 0, 1);
  EXPECT_NEAR(b.maxX, 200, 1);
  // The curve peaks at its middle point, y = 50; the tolerance leaves room for the line's
  // thickness.
  EXPECT_NEAR(b.maxY, 50, 1.5);
}

TEST(DrawNodeTest, DegenerateInputDrawsNothing) {
  auto node = DrawNode::create();
  node->drawLine({5, 5}, {5, 5}, kRed);
  node->drawPoly({{1, 1}}, true, kRed);
  node->drawCardinalSpline({{1, 1}}, 0, 10, kRed);
  // Two good points but no segments to divide the curve into.
  node->drawCardinalSpline({{1, 1}, {2, 2}}, 0, 0, kRed);
  EXPECT_EQ(node->vertexCount(), 0u);
}

}  // namespace
}  // namespace wf::engine

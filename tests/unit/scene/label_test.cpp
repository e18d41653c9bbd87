/*
 * Checks when a Label turns its text into a picture, and where that picture lands. The work is put
 * off until visit, which calls the rasterizer if the text has changed and then sends the result to
 * the renderer. The fake rasterizer counts its calls, remembers the last style and yields 10 x 20
 * units per character, which gives the sizes expected here.
 */
#include "engine/scene/label.h"

#include <gtest/gtest.h>

#include "support/fake_renderer.h"

namespace wf::engine {
namespace {

TEST(LabelTest, RasterisesOnFirstDrawAndAgainOnlyAfterAChange) {
  test::FakeRenderer renderer;
  test::FakeRasterizer text;
  DrawContext ctx{renderer, &text, {{0, 0}, {480, 800}}};
  auto label = Label::createWithSystemFont("0%", "Arial", 30);
  label->setPosition(100, 100);
  // Replaces the text before any draw, so "0%" is never rasterised and the first visit makes a
  // single call.
  label->setString("1%");
  EXPECT_EQ(text.calls, 0);
  label->visit(ctx, Affine{}, 1);
  EXPECT_EQ(text.calls, 1);
  EXPECT_EQ(label->getContentSize(), (Size{20, 20}));
  label->visit(ctx, Affine{}, 1);
  // Setting the same text again must not count as a change.
  label->setString("1%");
  label->visit(ctx, Affine{}, 1);
  EXPECT_EQ(text.calls, 1);
  label->setString("100%");
  label->visit(ctx, Affine{}, 1);
  EXPECT_EQ(text.calls, 2);
  EXPECT_EQ(label->getContentSize(), (Size{40, 20}));
  EXPECT_EQ(text.lastStyle.fontFamily, "Arial");
  EXPECT_EQ(text.lastStyle.fontSize, 30);
}

TEST(LabelTest, FixedDimensionsAreTheContentSize) {
  test::FakeRenderer renderer;
  test::FakeRasterizer text;
  DrawContext ctx{renderer, &text, {{0, 0}, {480, 800}}};
  auto label = Label::createWithSystemFont("abc", "Arial", 20, {200, 60}, TextHAlign::Center,
                                           TextVAlign::Center);
  // With fixed dimensions the size is known before the first draw; without them it comes from the
  // rasterised text.
  EXPECT_EQ(label->getContentSize(), (Size{200, 60}));
  label->setAnchorPoint({0, 0});
  label->visit(ctx, Affine{}, 1);
  EXPECT_EQ(label->getContentSize(), (Size{200, 60}));
  EXPECT_EQ(text.lastStyle.hAlign, TextHAlign::Center);
  ASSERT_EQ(renderer.batches.size(), 1u);
  // 30 x 20 of text centred in the 200 x 60 box.
  EXPECT_NEAR(renderer.batches[0].vertices[0].position.x, 85, 1e-3);
  EXPECT_NEAR(renderer.batches[0].vertices[0].position.y, 20, 1e-3);
}

TEST(LabelTest, TheAnchorCentresTheTextOnItsFirstDraw) {
  test::FakeRenderer renderer;
  test::FakeRasterizer text;
  DrawContext ctx{renderer, &text, {{0, 0}, {480, 800}}};
  auto label = Label::createWithSystemFont("abcd", "Arial", 20);
  label->setPosition(240, 400);
  // The text's size is only found during this visit, so the anchor offset has to be worked out
  // after rasterising. An offset taken from the earlier empty size would put the corner at (240,
  // 400).
  label->visit(ctx, Affine{}, 1);
  ASSERT_EQ(renderer.batches.size(), 1u);
  // 40 x 20 of text around (240, 400).
  const Vertex& bottomLeft = renderer.batches[0].vertices[0];
  // Half the text size is taken off the position: 240 - 20 = 220 and 400 - 10 = 390.
  EXPECT_NEAR(bottomLeft.position.x, 220, 1e-3);
  EXPECT_NEAR(bottomLeft.position.y, 390, 1e-3);
}

TEST(LabelTest, EmptyTextDrawsNothing) {
  test::FakeRenderer renderer;
  test::FakeRasterizer text;
  DrawContext ctx{renderer, &text, {{0, 0}, {480, 800}}};
  auto label = Label::createWithSystemFont("", "Arial", 20);
  label->visit(ctx, Affine{}, 1);
  EXPECT_TRUE(renderer.batches.empty());
  EXPECT_EQ(label->getContentSize(), (Size{0, 0}));
}

}  // namespace
}  // namespace wf::engine

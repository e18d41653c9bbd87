/*
 * Draws small scenes on a headless surface of 64 x 64 pixels and reads them back to check the
 * renderer. The fixture builds a new platform for each of its tests, and the tests reach the
 * renderer through its window. Drawing uses coordinates with the origin bottom-left while pictures
 * and frames store the top row first, so the helpers flip y in one place. Two drawing paths are
 * covered, plain triangles and the copy of an upright rectangle, which must agree where both
 * apply. Targets, clipping, bad input and texture lifetime follow.
 */
#include "engine/platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/platform.h"

namespace wf::engine {
namespace {

constexpr int kSize = 64;

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the window
    // without checking it.
    ASSERT_TRUE(makeHeadlessPlatform({kSize, kSize, "test"}, platform_, error)) << error;
  }
  Renderer& renderer() { return platform_.window->renderer(); }

  // Two triangles covering the rectangle, texture corners mapped with v = 0 at the top.
  void quad(const Rect& r, Color color, const Texture* texture) {
    const Vertex bl{{r.minX(), r.minY()}, color, {0, 1}};
    const Vertex br{{r.maxX(), r.minY()}, color, {1, 1}};
    const Vertex tl{{r.minX(), r.maxY()}, color, {0, 0}};
    const Vertex tr{{r.maxX(), r.maxY()}, color, {1, 0}};
    // Both triangles share the diagonal from bottom-left to top-right, so together they cover the
    // rectangle without a gap or an overlap.
    const Vertex v[] = {bl, br, tr, bl, tr, tl};
    renderer().drawTriangles(v, 6, texture);
  }

  // Colour at a point given with the origin bottom-left.
  Color pixelAt(const PixelImage& image, int x, int yUp) {
    // Flips y to the stored row: in a frame 64 high, yUp = 4 is row 59.
    const int row = image.height - 1 - yUp;
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(row) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  // Allows 8 steps of rounding in each colour channel. Alpha is not compared, so the alpha of an
  // expected colour has no effect.
  void expectNear(Color actual, Color expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 8) << where;
    EXPECT_NEAR(actual.g, expected.g, 8) << where;
    EXPECT_NEAR(actual.b, expected.b, 8) << where;
  }

  // Owns the window and, through it, the renderer. Textures held by a test body are released
  // before this member is destroyed.
  Platform platform_;
};

PixelImage twoColourTexture() {
  // Top half red, bottom half blue; big enough that sampling at the texel edges cannot blur the
  // points the tests look at.
  PixelImage image;
  image.width = 16;
  image.height = 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool top = y < 8;
      image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(top ? 255 : 0), 0,
                                           static_cast<std::uint8_t>(top ? 0 : 255), 255});
    }
  }
  return image;
}

TEST(RectCopyTest, OnlyAxisAlignedOneColourQuadsQualify) {
  const Vertex bl{{10, 10}, kWhite, {0, 1}};
  const Vertex br{{50, 10}, kWhite, {1, 1}};
  const Vertex tr{{50, 30}, kWhite, {1, 0}};
  const Vertex tl{{10, 30}, kWhite, {0, 0}};
  const Vertex plain[4] = {bl, br, tr, tl};
  EXPECT_TRUE(isRectCopy(plain));
  Vertex skewed[4] = {bl, br, tr, tl};
  // Moves only the top edge, to 15..55 above a bottom edge of 10..50. The opposite sides stay
  // parallel, but the shape is no longer an upright rectangle.
  skewed[2].position.x += 5;
  skewed[3].position.x += 5;
  EXPECT_FALSE(isRectCopy(skewed));
  Vertex shaded[4] = {bl, br, tr, tl};
  shaded[2].color = {255, 0, 0, 255};
  EXPECT_FALSE(isRectCopy(shaded));
  Vertex turnedPicture[4] = {bl, br, tr, tl};
  // The corners still form an upright rectangle, but v now changes along the bottom edge instead
  // of u, which a plain copy cannot show.
  std::swap(turnedPicture[1].texCoord, turnedPicture[3].texCoord);
  EXPECT_FALSE(isRectCopy(turnedPicture));
}

// The quad drawRectCopy is given, corners from the bottom-left, picture upright.
void rectCopy(Renderer& renderer, const Rect& r, Color color, const Texture* texture) {
  const Vertex corners[4] = {{{r.minX(), r.minY()}, color, {0, 1}},
                             {{r.maxX(), r.minY()}, color, {1, 1}},
                             {{r.maxX(), r.maxY()}, color, {1, 0}},
                             {{r.minX(), r.maxY()}, color, {0, 0}}};
  // A fatal assertion leaves only this helper: the draw is skipped and the calling test goes on,
  // already marked as failed.
  ASSERT_TRUE(isRectCopy(corners));
  renderer.drawRectCopy(corners, texture);
}

TEST_F(RendererTest, ScaledRectangleCopyShowsEveryTexelInItsPlace) {
  // Detail in every texel, so a texel out of place shows.
  PixelImage picture;
  picture.width = 16;
  picture.height = 8;
  for (int i = 0; i < 16 * 8; ++i) {
    // Red wraps at 256 (i = 7 gives 259, stored as 3), yet it stays different for all 128 texels
    // because 37 is odd.
    picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(i * 37),
                                             static_cast<std::uint8_t>(i * 11), 200, 255});
  }
  auto texture = renderer().createTexture(picture);
  ASSERT_TRUE(texture);
  const Color background{250, 240, 230, 255};
  renderer().clear(background);
  // 48 x 24 is three times the 16 x 8 picture, so each texel should fill a block of 3 x 3 pixels.
  rectCopy(renderer(), {{0, 0}, {48, 24}}, kWhite, texture.get());
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  int wrong = 0;
  for (int yUp = 0; yUp < kSize; ++yUp) {
    for (int x = 0; x < kSize; ++x) {
      Color want = background;
      if (x < 48 && yUp < 24) {
        // Finds the texel behind a pixel, flipping y inside the 24-pixel copy: x = 10, yUp = 20
        // gives column 3 of row (23 - 20) / 3 = 1. Smoothing between texels would break this
        // match.
        const std::uint8_t* t = &picture.rgba[(((23 - yUp) / 3) * 16 + x / 3) * 4];
        want = {t[0], t[1], t[2], t[3]};
      }
      const Color got = pixelAt(*pixels, x, yUp);
      // One step of rounding is allowed. Wrong pixels are counted, so a failure is reported once
      // and not for thousands of pixels.
      if (std::abs(got.r - want.r) > 1 || std::abs(got.g - want.g) > 1 ||
          std::abs(got.b - want.b) > 1) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(RendererTest, PlainShadeCopiesAsTheTrianglesBlendIt) {
  PixelImage shade;
  shade.width = shade.height = 4;
  for (int i = 0; i < 16; ++i) shade.rgba.insert(shade.rgba.end(), {0, 0, 0, 128});
  auto texture = renderer().createTexture(shade);
  ASSERT_TRUE(texture);
  for (Color tint : {kWhite, Color{255, 255, 255, 100}}) {
    std::optional<PixelImage> drawn[2];
    // Draws the same box on the same background twice, first as triangles and then as a rectangle
    // copy, keeping both frames.
    for (int path = 0; path < 2; ++path) {
      renderer().clear({250, 240, 230, 255});
      const Rect box{{8, 8}, {40, 20}};
      if (path == 0) quad(box, tint, texture.get());
      if (path == 1) rectCopy(renderer(), box, tint, texture.get());
      drawn[path] = renderer().readPixels();
      ASSERT_TRUE(drawn[path]);
    }
    int worst = 0;
    for (std::size_t i = 0; i < drawn[0]->rgba.size(); ++i) {
      // The whole frames are compared, background included, so a box edge that differs by one
      // pixel counts as much as a wrong blend.
      worst = std::max(worst, std::abs(int(drawn[0]->rgba[i]) - int(drawn[1]->rgba[i])));
    }
    EXPECT_LE(worst, 2) << "alpha " << int(tint.a);
    // Half of the background shows through the full shade.
    if (tint.a == 255) expectNear(pixelAt(*drawn[1], 20, 15), {125, 120, 115, 255}, "shaded");
  }
}

TEST_F(RendererTest, OutputIsTheSurfaceSize) {
  EXPECT_EQ(renderer().outputSize(), (Size{kSize, kSize}));
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, kSize);
  EXPECT_EQ(pixels->height, kSize);
}

TEST_F(RendererTest, DrawsFlatTrianglesWithTheOriginBottomLeft) {
  renderer().clear(kBlack);
  quad({{0, 0}, {16, 16}}, {0, 255, 0, 255}, nullptr);
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  expectNear(pixelAt(*pixels, 4, 4), {0, 255, 0, 255}, "inside, lower left");
  // If y were flipped, the green square would appear here.
  expectNear(pixelAt(*pixels, 4, 60), kBlack, "upper left stays clear");
  expectNear(pixelAt(*pixels, 40, 4), kBlack, "lower right stays clear");
}

TEST_F(RendererTest, DrawsTexturedQuadTheRightWayUp) {
  auto texture = renderer().createTexture(twoColourTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 16);
  renderer().clear(kBlack);
  quad({{16, 16}, {32, 32}}, kWhite, texture.get());
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  // The quad covers y from 16 to 48, so its halves meet at 32; 44 and 20 lie well inside the upper
  // and the lower one.
  expectNear(pixelAt(*pixels, 24, 44), kRed, "top half of the quad shows the top row");
  expectNear(pixelAt(*pixels, 24, 20), {0, 0, 255, 255}, "bottom half shows the bottom row");
  expectNear(pixelAt(*pixels, 8, 8), kBlack, "outside the quad");
}

TEST_F(RendererTest, VertexColourTintsAndBlends) {
  auto texture = renderer().createTexture(twoColourTexture());
  ASSERT_NE(texture, nullptr);
  renderer().clear(kBlack);
  // The vertex alpha multiplies the opaque texture's alpha, so red is blended at 128/255 over
  // black and gives about 128.
  quad({{0, 0}, {64, 64}}, {255, 255, 255, 128}, texture.get());
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  expectNear(pixelAt(*pixels, 32, 60), {128, 0, 0, 255}, "half-transparent red over black");
}

TEST_F(RendererTest, RenderTargetRoundTripKeepsOrientation) {
  auto target = renderer().createTarget(16, 16);
  ASSERT_NE(target, nullptr);
  renderer().setTarget(target.get());
  renderer().clear({0, 0, 255, 255});
  // The target has its origin bottom-left too, so this paints its lower half red and leaves the
  // upper half blue.
  quad({{0, 0}, {16, 8}}, kRed, nullptr);
  // Drawing must return to the output before the target is used as a picture; otherwise the quad
  // below would go into the target itself.
  renderer().setTarget(nullptr);
  renderer().clear(kBlack);
  quad({{32, 32}, {32, 32}}, kWhite, target.get());
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  // The target is shown at twice its size from y = 32 to 64, so its halves meet at 48.
  expectNear(pixelAt(*pixels, 48, 36), kRed, "the target's lower half");
  expectNear(pixelAt(*pixels, 48, 60), {0, 0, 255, 255}, "the target's upper half");
  expectNear(pixelAt(*pixels, 8, 8), kBlack, "outside");
}

TEST_F(RendererTest, ReadPixelsWhileDrawingIntoATargetReadsTheOutput) {
  renderer().clear({0, 255, 0, 255});
  auto target = renderer().createTarget(8, 8);
  ASSERT_NE(target, nullptr);
  renderer().setTarget(target.get());
  renderer().clear(kRed);
  // The read must look at the output although a target is set, and put the target back afterwards.
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, kSize);
  expectNear(pixelAt(*pixels, 3, 3), {0, 255, 0, 255}, "output, not the target");
  // Drawing continues into the target afterwards.
  quad({{0, 0}, {8, 8}}, {0, 0, 255, 255}, nullptr);
  renderer().setTarget(nullptr);
  quad({{0, 0}, {64, 64}}, kWhite, target.get());
  pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  // Had the read left the output selected, the blue quad would have missed the target and this
  // point would be red.
  expectNear(pixelAt(*pixels, 30, 30), {0, 0, 255, 255}, "target got the later drawing");
}

TEST_F(RendererTest, ClipLimitsDrawingUntilCleared) {
  renderer().clear(kBlack);
  renderer().setClip(Rect{{0, 0}, {32, 16}});
  quad({{0, 0}, {64, 64}}, kWhite, nullptr);
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  expectNear(pixelAt(*pixels, 10, 8), kWhite, "inside the clip");
  expectNear(pixelAt(*pixels, 10, 40), kBlack, "above the clip");
  expectNear(pixelAt(*pixels, 50, 8), kBlack, "right of the clip");

  renderer().setClip(Rect{{10, 10}, {0, 0}});
  // The clear must reach the whole surface in spite of the empty clip: (10, 10) is still white
  // from the first part and is expected black below.
  renderer().clear(kBlack);
  quad({{0, 0}, {64, 64}}, kWhite, nullptr);
  pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  expectNear(pixelAt(*pixels, 10, 10), kBlack, "an empty clip draws nothing");

  // No clip at all differs from an empty one: nullopt opens the whole surface again, while a clip
  // of size zero shuts everything out.
  renderer().setClip(std::nullopt);
  quad({{0, 0}, {64, 64}}, kWhite, nullptr);
  pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  expectNear(pixelAt(*pixels, 50, 50), kWhite, "clip removed");
}

TEST_F(RendererTest, RefusesBadInputWithoutDrawing) {
  EXPECT_EQ(renderer().createTexture(PixelImage{}), nullptr);
  // A 4 x 4 picture needs 64 bytes and this one has 8; uploading it by its stated size would read
  // past the buffer.
  PixelImage shortBuffer{4, 4, std::vector<std::uint8_t>(8, 255)};
  EXPECT_EQ(renderer().createTexture(shortBuffer), nullptr);
  EXPECT_EQ(renderer().createTarget(0, 10), nullptr);
  renderer().clear(kBlack);
  const Vertex two[] = {{{0, 0}, kWhite, {}}, {{64, 64}, kWhite, {}}};
  // Two vertices make no triangle, and the next call promises three vertices behind a null
  // pointer. Both must return without touching the surface.
  renderer().drawTriangles(two, 2, nullptr);
  renderer().drawTriangles(nullptr, 3, nullptr);
  auto pixels = renderer().readPixels();
  ASSERT_TRUE(pixels);
  expectNear(pixelAt(*pixels, 32, 32), kBlack, "nothing drawn");
}

TEST(RendererLifetime, TextureMayOutliveItsRenderer) {
  std::shared_ptr<Texture> kept;
  {
    // The platform, and with it the window and the renderer, is destroyed at the end of this block
    // while kept still holds the texture.
    Platform platform;
    std::string error;
    ASSERT_TRUE(makeHeadlessPlatform({8, 8, "t"}, platform, error)) << error;
    kept = platform.window->renderer().createTexture(twoColourTexture());
    ASSERT_NE(kept, nullptr);
  }
  EXPECT_EQ(kept->width(), 16);
  // SDL frees a renderer's textures together with the renderer, so this late release must not hand
  // the same texture to SDL again.
  kept.reset();
}

}  // namespace
}  // namespace wf::engine

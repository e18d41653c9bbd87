#include "engine/platform/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// A picture whose every pixel differs, so a row or channel mix-up shows.
PixelImage gradient(int width, int height) {
  PixelImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.rgba.push_back(static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1)));
      image.rgba.push_back(static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1)));
      image.rgba.push_back(static_cast<std::uint8_t>(128));
      image.rgba.push_back(static_cast<std::uint8_t>(x % 2 == 0 ? 255 : 100));
    }
  }
  return image;
}

TEST(Image, PngRoundTripKeepsEveryPixel) {
  test::ScratchDir dir;
  const PixelImage original = gradient(7, 5);
  ASSERT_TRUE(writePng(original, dir.file("g.png")));
  auto decoded = decodeImageFile(dir.file("g.png"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 7);
  EXPECT_EQ(decoded->height, 5);
  EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(Image, JpegDecodesToOpaqueRgbaNearTheOriginal) {
  test::ScratchDir dir;
  PixelImage original;
  original.width = 16;
  original.height = 16;
  // Top half red, bottom half blue: rows must come out top first.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool top = y < 8;
      original.rgba.insert(original.rgba.end(), {static_cast<std::uint8_t>(top ? 230 : 10), 20,
                                                 static_cast<std::uint8_t>(top ? 10 : 230), 255});
    }
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(original.rgba.data(), 16, 16, 32, 64,
                                                            SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(IMG_SaveJPG(surface, dir.file("p.jpg").c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(surface);

  auto decoded = decodeImageFile(dir.file("p.jpg"));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width, 16);
  ASSERT_EQ(decoded->height, 16);
  ASSERT_EQ(decoded->rgba.size(), 16u * 16 * 4);
  auto at = [&](int x, int y, int c) {
    return static_cast<int>(decoded->rgba[(y * 16 + x) * 4 + c]);
  };
  EXPECT_NEAR(at(4, 2, 0), 230, 20);
  EXPECT_NEAR(at(4, 2, 2), 10, 20);
  EXPECT_NEAR(at(4, 13, 0), 10, 20);
  EXPECT_NEAR(at(4, 13, 2), 230, 20);
  EXPECT_EQ(at(4, 13, 3), 255);
}

TEST(Image, AnythingButAPictureGivesNothing) {
  test::ScratchDir dir;
  ASSERT_TRUE(writePng(gradient(20, 20), dir.file("whole.png")));
  const std::string png = test::readFileBytes(dir.file("whole.png"));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.png", ""},
      {"text.png", "this is not a picture\n"},
      {"truncated.png", png.substr(0, png.size() / 2)},
      {"header-only.png", png.substr(0, 8)},
      {"bitmap.png", "BM\x3e\0\0\0\0\0\0\0\x3e\0\0\0"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(decodeImageFile(dir.write(c.name, c.bytes))) << c.name;
  }
  EXPECT_FALSE(decodeImageFile(dir.file("missing.png")));
  EXPECT_FALSE(decodeImageFile(dir.path()));
}

TEST(Image, WritePngReportsFailure) {
  test::ScratchDir dir;
  EXPECT_FALSE(writePng(gradient(4, 4), dir.file("no/such/folder/x.png")));
  EXPECT_FALSE(writePng(PixelImage{}, dir.file("empty.png")));
  PixelImage shortBuffer = gradient(4, 4);
  shortBuffer.rgba.resize(10);
  EXPECT_FALSE(writePng(shortBuffer, dir.file("short.png")));
}

}  // namespace
}  // namespace wf::engine

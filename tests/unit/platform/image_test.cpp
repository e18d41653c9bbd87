/*
 * Checks reading and writing pictures: PNG and JPEG files become RGBA pixels with the top row
 * first, and pixels become PNG files. Good pictures are compared with the pixels they were made
 * from, while damaged, missing or oversized ones must give an empty result and, where an error
 * string is passed, a reason. Reading the size is tested apart from decoding, because the size is
 * known from the header before any pixel memory is needed. Files live in a ScratchDir made by each
 * test that needs one.
 */
#include "engine/platform/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/hostile_pictures.h"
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
      // Spreads the column over 0 to 255: at width 7, x = 3 gives 3 * 255 / 6 = 127. The max keeps
      // a picture one pixel wide from dividing by zero.
      image.rgba.push_back(static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1)));
      image.rgba.push_back(static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1)));
      image.rgba.push_back(static_cast<std::uint8_t>(128));
      // Alpha alternates between columns, so a codec that drops or multiplies in the alpha cannot
      // pass the exact comparison.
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
  // PNG is lossless, so the bytes must match exactly, with no tolerance.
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
  // The surface borrows the pixels of original instead of copying them, so original must outlive
  // it. The pitch of 64 is 16 pixels of 4 bytes.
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
  // Channel c of the pixel at (x, y), y from the top: at(4, 13, 2) reads byte (13 * 16 + 4) * 4 +
  // 2 = 850. It returns int so that EXPECT_NEAR compares numbers, not characters.
  auto at = [&](int x, int y, int c) {
    return static_cast<int>(decoded->rgba[(y * 16 + x) * 4 + c]);
  };
  // JPEG is lossy, hence the tolerance of 20. Rows 2 and 13 keep away from the colour edge between
  // rows 7 and 8, where compression smears most.
  EXPECT_NEAR(at(4, 2, 0), 230, 20);
  EXPECT_NEAR(at(4, 2, 2), 10, 20);
  EXPECT_NEAR(at(4, 13, 0), 10, 20);
  EXPECT_NEAR(at(4, 13, 2), 230, 20);
  // JPEG stores no alpha, so the decoder has to fill in 255.
  EXPECT_EQ(at(4, 13, 3), 255);
}

TEST(Image, AnythingButAPictureGivesNothing) {
  test::ScratchDir dir;
  ASSERT_TRUE(writePng(gradient(20, 20), dir.file("whole.png")));
  // The damaged cases are cut from a valid file, so the cut alone makes them fail. The first 8
  // bytes of a PNG are only its signature, which leaves that case without a size.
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
  // A folder can exist and still not be a picture, so the path being present is not enough.
  EXPECT_FALSE(decodeImageFile(dir.path()));
}

TEST(Image, WritePngReportsFailure) {
  test::ScratchDir dir;
  EXPECT_FALSE(writePng(gradient(4, 4), dir.file("no/such/folder/x.png")));
  EXPECT_FALSE(writePng(PixelImage{}, dir.file("empty.png")));
  PixelImage shortBuffer = gradient(4, 4);
  // A 4 x 4 picture needs 64 bytes and only 10 are left; a writer trusting width and height would
  // read past the end of the buffer.
  shortBuffer.rgba.resize(10);
  EXPECT_FALSE(writePng(shortBuffer, dir.file("short.png")));
}

TEST(Image, SizeComesFromTheHeaderAlone) {
  // Sizes are reported even when far above the decoding limit. 46341 squared is 2147488281, just
  // over the largest signed 32-bit number. JPEG allows extra 0xff bytes before a marker, so the
  // last case puts two there and the reader must skip them.
  const struct {
    const char* name;
    std::string bytes;
    std::uint32_t width, height;
  } cases[] = {
      {"png, one row of data", test::pngDeclaring(46341, 46341, 1), 46341, 46341},
      {"jpeg after a comment segment", test::jpegDeclaring(40000, 30000), 40000, 30000},
      {"jpeg with fill bytes before its frame",
       std::string("\xff\xd8\xff\xff\xff", 5) + test::jpegDeclaring(7, 9).substr(3), 7, 9},
  };
  for (const auto& c : cases) {
    std::string error;
    auto size = readImageSize(c.bytes, error);
    ASSERT_TRUE(size) << c.name << ": " << error;
    EXPECT_EQ(size->width, c.width) << c.name;
    EXPECT_EQ(size->height, c.height) << c.name;
  }
  const std::string jpeg = test::jpegDeclaring(7, 9);
  // Headers that give no usable size. The first 20 bytes of a PNG end just after the width, so the
  // height is missing. A JPEG segment length counts its own two bytes, so a length of 1 is
  // impossible. Byte strings holding zeros pass their length explicitly, or they would end at the
  // first zero.
  const struct {
    const char* name;
    std::string bytes;
  } unsized[] = {
      {"png cut inside its header", test::pngDeclaring(8, 8, 8).substr(0, 20)},
      {"png declaring no rows", test::pngDeclaring(8, 0, 0)},
      {"jpeg whose image data comes before any frame",
       std::string("\xff\xd8\xff\xda\x00\x02", 6) + jpeg.substr(2)},
      {"jpeg cut inside its frame header", jpeg.substr(0, 16)},
      {"jpeg with a segment shorter than its length field",
       std::string("\xff\xd8\xff\xe0\x00\x01", 6)},
      {"neither", "GIF89a"},
  };
  for (const auto& c : unsized) {
    std::string error;
    EXPECT_FALSE(readImageSize(c.bytes, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// Headers that ask for more pixels than any real picture are refused before a byte is decoded;
// the first case wrote past its buffer, the second took 1.6 GB.
TEST(Image, PicturesAboveTheSideLimitAreRefusedWithTheirSize) {
  test::ScratchDir dir;
  // The limit holds for each side, not for the area: 4097 x 1 is a tiny picture and is still
  // refused. The tall case carries all its rows, so only the limit can be what refuses it.
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"png46341.png", test::pngDeclaring(46341, 46341, 64), "46341 x 46341 pixels"},
      {"png40000.png", test::pngDeclaring(40000, 40000, 64), "40000 x 40000 pixels"},
      {"wide.png", test::pngDeclaring(kMaxImageSide + 1, 1, 1), "4097 x 1 pixels"},
      {"tall.png", test::pngDeclaring(1, kMaxImageSide + 1, kMaxImageSide + 1), "1 x 4097 pixels"},
      {"jpeg46341.jpg", test::jpegDeclaring(46341, 46341), "46341 x 46341 pixels"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(decodeImageFile(dir.write(c.name, c.bytes), error)) << c.name;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find("above the limit of 4096 x 4096"), std::string::npos) << error;
  }
  // At the limit a picture still decodes.
  std::string error;
  // One side exactly at the limit, decoded from memory instead of a file: 4096 x 2 pixels give
  // 32768 bytes.
  auto edge = decodeImage(test::pngDeclaring(kMaxImageSide, 2, 2), error);
  ASSERT_TRUE(edge) << error;
  EXPECT_EQ(edge->width, 4096);
  EXPECT_EQ(edge->rgba.size(), 4096u * 2 * 4);
}

TEST(Image, EveryFailureSaysWhy) {
  test::ScratchDir dir;
  ASSERT_TRUE(writePng(gradient(20, 20), dir.file("whole.png")));
  // A PNG ends with a 12-byte end chunk, so taking 20 bytes off the end also cuts into the chunk
  // before it.
  const std::string png = test::readFileBytes(dir.file("whole.png"));
  const struct {
    const char* name;
    std::string path;
    const char* said;
  } cases[] = {
      {"missing", dir.file("missing.png"), "cannot be opened"},
      {"folder", dir.path(), "not a file"},
      {"text", dir.write("t.png", "words"), "neither a PNG nor a JPEG"},
      {"truncated png", dir.write("cut.png", png.substr(0, png.size() - 20)), ""},
      {"jpeg without data", dir.write("hollow.jpg", test::jpegDeclaring(8, 8)), ""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(decodeImageFile(c.path, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace wf::engine

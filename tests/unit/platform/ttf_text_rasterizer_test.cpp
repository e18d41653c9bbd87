#include "engine/platform/sdl/ttf_text_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/utf8.h"
#include "engine/platform/sdl/label_fonts.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

struct Ink {
  int pixels = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Ink inkOf(const PixelImage& image) {
  Ink ink;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] > 128) {
        ++ink.pixels;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
  }
  return ink;
}

// The shipped label faces, as the app opens them.
TtfTextRasterizer shippedFaces() {
  return TtfTextRasterizer(labelFaceFiles({defaultLabelFontFolder()}));
}

TEST(LabelFonts, EachFaceComesFromTheFirstFolderThatHasIt) {
  const std::string shipped = defaultLabelFontFolder();
  test::ScratchDir own;  // its path ends with a slash
  own.write(kLabelFaceFiles[1], "a face");
  const struct Case {
    std::vector<std::string> folders;
    std::vector<std::string> files;
  } cases[] = {
      {{shipped}, {shipped + "/" + kLabelFaceFiles[0], shipped + "/" + kLabelFaceFiles[1]}},
      // A resources folder with one of its own: that one, the other from the build's.
      {{own.path(), shipped},
       {shipped + "/" + kLabelFaceFiles[0], own.path() + kLabelFaceFiles[1]}},
      {{"", "/no/such/folder", shipped},
       {shipped + "/" + kLabelFaceFiles[0], shipped + "/" + kLabelFaceFiles[1]}},
      {{own.path()}, {own.path() + kLabelFaceFiles[1]}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(labelFaceFiles(c.folders), c.files) << c.folders.size();
}

// Without faces nothing is drawn, and nothing breaks.
TEST(TtfTextRasterizer, NoFacesDrawNothing) {
  TtfTextRasterizer none({});
  TextStyle style;
  EXPECT_FALSE(none.rasterize("Apple 苹果", style));
  EXPECT_TRUE(none.lines("Apple", style).empty());
  TtfTextRasterizer broken({"/no/such/face.ttf"});
  EXPECT_FALSE(broken.rasterize("Apple", style));
}

TEST(TtfTextRasterizer, LatinAndChineseBothLeaveInk) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 24;
  style.color = {10, 200, 30, 255};
  for (const char* caption : {"Apple", "苹果", "单词 word"}) {
    auto image = text.rasterize(caption, style);
    ASSERT_TRUE(image) << caption;
    const Ink ink = inkOf(*image);
    EXPECT_GT(ink.pixels, 20) << caption;
    EXPECT_GE(image->height, 24) << caption;
  }
  auto image = text.rasterize("苹", style);
  ASSERT_TRUE(image);
  // The ink carries the requested colour.
  for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
    if (image->rgba[i + 3] == 255) {
      EXPECT_EQ(image->rgba[i + 1], 200);
      break;
    }
  }
}

// Text far longer than a screen is cut at the picture's bound, its start drawn as it would be
// alone: the line of 2,000 characters and the block they wrap into.
TEST(TtfTextRasterizer, APictureIsBoundedAndKeepsTheStartOfItsText) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 200;
  std::string huge;
  for (int i = 0; i < 2000; ++i) huge += i % 2 ? "书" : "a";
  auto line = text.rasterize(huge, style);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->width, 16384);
  auto start = text.rasterize(huge.substr(0, 40), style);
  ASSERT_TRUE(start);
  ASSERT_EQ(start->height, line->height);
  // The first 40 characters are drawn pixel for pixel as they are alone.
  for (int y = 0; y < start->height; ++y) {
    const auto* a = &line->rgba[static_cast<std::size_t>(y) * line->width * 4];
    const auto* b = &start->rgba[static_cast<std::size_t>(y) * start->width * 4];
    ASSERT_TRUE(std::equal(b, b + (start->width - 100) * 4, a)) << "row " << y;
  }
  EXPECT_GT(inkOf(*line).maxX, line->width - 200) << "ink up to the cut";

  style.dimensions = {300, 0};
  auto block = text.rasterize(huge, style);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->width, 300);
  EXPECT_EQ(block->height, 16384);
  EXPECT_GT(inkOf(*block).pixels, 1000);
}

// The Chinese face has no phonetic letters: without a face that has them each would be drawn as
// the same empty box.
TEST(TtfTextRasterizer, LettersTheChineseFaceLacksComeFromAFaceThatHasThem) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 32;
  const char* letters[] = {"ʊ", "ɪ", "ə", "ʃ", "ŋ"};
  std::vector<PixelImage> images;
  for (const char* letter : letters) {
    auto image = text.rasterize(letter, style);
    ASSERT_TRUE(image) << letter;
    EXPECT_GT(inkOf(*image).pixels, 10) << letter;
    images.push_back(*image);
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    for (std::size_t j = i + 1; j < images.size(); ++j) {
      EXPECT_FALSE(images[i].width == images[j].width && images[i].rgba == images[j].rgba)
          << letters[i] << " and " << letters[j] << " look the same";
    }
  }
  // Mixed with Chinese and Latin text on one line, the pieces sit side by side on one baseline.
  auto line = text.rasterize("[ həˈləʊ ] 你好", style);
  auto latin = text.rasterize("[ h l ] 你好", style);
  ASSERT_TRUE(line);
  ASSERT_TRUE(latin);
  EXPECT_EQ(line->height, latin->height);
  EXPECT_GT(line->width, latin->width);
}

// Every letter of the phonetic alphabet draws its own glyph, not the missing-glyph box the Chinese
// face draws for what it lacks (and for a noncharacter); a line mixing faces is exactly its runs
// side by side, and is measured and wrapped as drawn.
TEST(TtfTextRasterizer, PhoneticLettersDrawRealGlyphsAndMixedLinesAreTheirRuns) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 32;
  auto box = text.rasterize("\uFFFF", style);
  ASSERT_TRUE(box);
  ASSERT_GT(inkOf(*box).pixels, 10);
  const char* letters[] = {"ɡ", "ʊ", "ə", "ˈ", "ː", "ɪ", "ʃ", "θ",
                           "ð", "ŋ", "æ", "ɒ", "ʌ", "ɔ", "ɜ", "ˌ"};
  for (const char* letter : letters) {
    auto image = text.rasterize(letter, style);
    ASSERT_TRUE(image) << letter;
    EXPECT_GT(inkOf(*image).pixels, 5) << letter;
    EXPECT_FALSE(image->width == box->width && image->rgba == box->rgba)
        << letter << " is drawn as the missing-glyph box";
  }
  // Letters from the other face sit on the line's baseline.
  for (auto [phonetic, latin] : {std::pair{"ʊ", "u"}, std::pair{"ə", "e"}}) {
    auto a = text.rasterize(phonetic, style);
    auto b = text.rasterize(latin, style);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(inkOf(*a).maxY, inkOf(*b).maxY, 1) << phonetic << " against " << latin;
  }

  const char* runs[] = {"你好", "ɡʊ", "dog"};
  std::vector<PixelImage> pieces;
  int width = 0;
  for (const char* run : runs) {
    auto piece = text.rasterize(run, style);
    ASSERT_TRUE(piece) << run;
    width += piece->width;
    pieces.push_back(*piece);
  }
  auto mixed = text.rasterize("你好ɡʊdog", style);
  ASSERT_TRUE(mixed);
  ASSERT_EQ(mixed->width, width);
  ASSERT_EQ(mixed->height, pieces[0].height);
  int left = 0;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const PixelImage& piece = pieces[p];
    ASSERT_EQ(piece.height, mixed->height) << runs[p];
    bool same = true;
    for (int y = 0; y < piece.height && same; ++y) {
      const auto* a = &mixed->rgba[(static_cast<std::size_t>(y) * mixed->width + left) * 4];
      const auto* b = &piece.rgba[static_cast<std::size_t>(y) * piece.width * 4];
      same = std::equal(a, a + piece.width * 4, b);
    }
    EXPECT_TRUE(same) << runs[p] << " is not drawn as on its own";
    left += piece.width;
  }
  // Wrapping measures the runs: the line fits its own width and breaks one pixel narrower.
  style.dimensions = {static_cast<float>(width), 0};
  auto fits = text.rasterize("你好ɡʊdog", style);
  style.dimensions = {static_cast<float>(width - 1), 0};
  auto wraps = text.rasterize("你好ɡʊdog", style);
  ASSERT_TRUE(fits && wraps);
  EXPECT_EQ(fits->height, mixed->height);
  EXPECT_EQ(wraps->height, mixed->height * 2);
}

// Colour emoji come only in fixed bitmap sizes; such a face would draw a 24-pixel caption's
// character several times too big, so the character keeps the primary face's box instead.
TEST(TtfTextRasterizer, CharactersOnlyABitmapFaceHasKeepTheTextSize) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 24;
  auto plain = text.rasterize("ab", style);
  auto mixed = text.rasterize("a\U0001F44Bb", style);  // waving hand
  ASSERT_TRUE(plain && mixed);
  EXPECT_EQ(mixed->height, plain->height);
  EXPECT_LE(mixed->width, plain->width + 2 * 24);
}

TEST(TtfTextRasterizer, ExplicitLineBreaksMakeLines) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 20;
  auto one = text.rasterize("line", style);
  auto three = text.rasterize("line\nline\nline", style);
  ASSERT_TRUE(one);
  ASSERT_TRUE(three);
  EXPECT_EQ(three->height, one->height * 3);
  EXPECT_EQ(three->width, one->width);
}

TEST(TtfTextRasterizer, WrapsToAFixedWidth) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 20;
  auto single = text.rasterize("x", style);
  ASSERT_TRUE(single);
  const int lineHeight = single->height;
  struct Case {
    const char* text;
    int minLines;
  } cases[] = {
      {"the quick brown fox jumps over the lazy dog", 3},
      {"我们一起学习英语单词吧同学们", 3},
      {"Supercalifragilisticexpialidocious", 2},  // one word wider than the line
  };
  style.dimensions = {120, 0};
  for (const auto& c : cases) {
    auto image = text.rasterize(c.text, style);
    ASSERT_TRUE(image) << c.text;
    EXPECT_EQ(image->width, 120) << c.text;
    EXPECT_GE(image->height, lineHeight * c.minLines) << c.text;
    EXPECT_EQ(image->height % lineHeight, 0) << c.text;
    EXPECT_LE(inkOf(*image).maxX, 119) << c.text;
  }
}

TEST(TtfTextRasterizer, ChinesePunctuationKeepsToItsPhraseWhenWrapping) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 20;
  auto one = text.rasterize("我", style);
  ASSERT_TRUE(one);
  const std::vector<std::string> closingMarks = {"，", "。", "、", "；", "：",
                                                 "？", "！", "”",  "）", "」"};
  const std::vector<std::string> openingMarks = {"“", "（", "「"};
  std::u32string closing;
  for (const auto& m : closingMarks) closing += utf8::decode(m);
  std::u32string opening;
  for (const auto& m : openingMarks) opening += utf8::decode(m);
  // Each text puts a mark where a plain break by width would leave it at a line's edge.
  std::vector<std::pair<std::string, int>> cases;  // text, width in characters
  for (const auto& m : closingMarks) {
    cases.push_back({"我们学习" + m + "英语单词", 4});
    cases.push_back({"一二三" + m + "四五六七八九", 3});
  }
  for (const auto& m : openingMarks) cases.push_back({"我们学" + m + "英语单词", 4});
  const std::string story =
      "老师说：“同学们，今天我们学习（新的）单词。”小明问：「为什么？」大家笑了！";
  for (int chars = 3; chars <= 9; ++chars) cases.push_back({story, chars});
  cases.push_back({"你好。”再见", 3});  // two closing marks together

  for (const auto& [input, chars] : cases) {
    style.dimensions = {static_cast<float>(one->width * chars + 1), 0};
    const auto lines = text.lines(input, style);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::u32string line = utf8::decode(lines[i]);
      ASSERT_FALSE(line.empty()) << input;
      joined += lines[i];
      if (i > 0) {
        EXPECT_EQ(closing.find(line.front()), std::u32string::npos) << input << " line " << i;
      }
      if (i + 1 < lines.size()) {
        EXPECT_EQ(opening.find(line.back()), std::u32string::npos) << input << " line " << i;
      }
      // Nothing hangs past the width, so nothing is cut off.
      TextStyle free = style;
      free.dimensions = {};
      auto drawn = text.rasterize(lines[i], free);
      ASSERT_TRUE(drawn);
      EXPECT_LE(drawn->width, static_cast<int>(style.dimensions.width)) << input << " line " << i;
    }
    EXPECT_EQ(joined, input) << "characters lost at width " << chars;
    EXPECT_GT(lines.size(), 1u) << input;
  }
}

TEST(TtfTextRasterizer, AlignsInsideFixedDimensions) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 16;
  style.dimensions = {200, 100};
  const struct Case {
    TextHAlign h;
    TextVAlign v;
    bool left, top;
    bool centreX, centreY;
  } cases[] = {
      {TextHAlign::Left, TextVAlign::Top, true, true, false, false},
      {TextHAlign::Right, TextVAlign::Bottom, false, false, false, false},
      {TextHAlign::Center, TextVAlign::Center, false, false, true, true},
  };
  for (const auto& c : cases) {
    style.hAlign = c.h;
    style.vAlign = c.v;
    auto image = text.rasterize("Hi", style);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 200);
    ASSERT_EQ(image->height, 100);
    const Ink ink = inkOf(*image);
    ASSERT_GT(ink.pixels, 0);
    const int midX = (ink.minX + ink.maxX) / 2;
    const int midY = (ink.minY + ink.maxY) / 2;
    if (c.centreX) {
      EXPECT_NEAR(midX, 100, 10);
      EXPECT_NEAR(midY, 50, 10);
    } else {
      EXPECT_EQ(midX < 100, c.left);
      EXPECT_EQ(midY < 50, c.top);
    }
  }
}

TEST(TtfTextRasterizer, OddInputDoesNotBreakIt) {
  TtfTextRasterizer text = shippedFaces();
  TextStyle style;
  style.fontSize = 18;
  EXPECT_TRUE(text.rasterize("bad \xff\xfe bytes \xe4\xb8", style));
  EXPECT_TRUE(text.rasterize("\n\n", style));
  style.fontSize = -5;
  EXPECT_TRUE(text.rasterize("tiny", style));
  style.fontFamily = "No Such Family At All";
  style.fontSize = 18;
  EXPECT_TRUE(text.rasterize("still drawn", style));
  style.dimensions = {1, 0};
  EXPECT_TRUE(text.rasterize("narrow", style));
}

}  // namespace
}  // namespace wf::engine

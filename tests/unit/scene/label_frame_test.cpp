// What a label puts on the screen, read back from the headless renderer the app draws with.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/utf8.h"
#include "engine/platform/platform.h"
#include "engine/platform/renderer.h"
#include "engine/scene/draw_context.h"
#include "engine/scene/label.h"

namespace wf::engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 120;

class LabelFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(makeHeadlessPlatform({kWidth, kHeight, "label", {}}, platform_, error)) << error;
  }

  // One frame with only this label, drawn as the director draws (through its texture).
  PixelImage frameOf(Label& label) {
    Renderer& renderer = platform_.window->renderer();
    renderer.clear(kBlack);
    DrawContext ctx{renderer, platform_.text.get(), {{0, 0}, {kWidth, kHeight}}, true};
    label.visit(ctx, Affine{}, 1);
    auto frame = renderer.readPixels();
    EXPECT_TRUE(frame.has_value());
    return frame ? *frame : PixelImage{};
  }

  static void place(Label& label) {
    label.setPosition(kWidth / 2.0f, kHeight / 2.0f);
    label.setTextColor({250, 240, 20, 255});
  }

  // A label made for this text alone, as a screen would build it.
  PixelImage freshFrame(const std::string& text, float fontSize, Size dimensions) {
    auto label = Label::createWithSystemFont(text, "Arial", fontSize, dimensions,
                                             TextHAlign::Center, TextVAlign::Center);
    place(*label);
    return frameOf(*label);
  }

  Platform platform_;
};

bool sameFrame(const PixelImage& a, const PixelImage& b) {
  return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

bool hasInk(const PixelImage& image) {
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    if (image.rgba[i] > 100) return true;
  }
  return false;
}

// Texts of one length and one pixel size follow each other in one label: each frame must be
// the frame of a label built for that text, never the previous text's copy. Chinese glyphs are
// all one width; the Latin words sit in fixed dimensions, so every text texture has one size.
TEST_F(LabelFrameTest, TextChangedInPlaceDrawsAsAFreshLabelOfThatText) {
  const struct {
    std::vector<std::string> texts;
    float fontSize;
    Size dimensions;
  } cases[] = {
      {{"紫色", "粉色", "黄色", "绿色", "紫色", "蓝色", "红色", "白色", "黑色", "棕色"}, 48, {}},
      {{"purple", "yellow", "orange", "purple", "silver", "violet", "maroon"}, 40, {300, 60}},
      {{"1 / 10", "2 / 10", "3 / 10", "4 / 10", "5 / 10", "6 / 10", "7 / 10", "8 / 10"}, 32, {}},
      {{"14 × 14 = ?", "13 × 17 = ?", "16 × 12 = ?", "19 × 11 = ?"}, 36, {300, 60}},
  };
  for (const auto& c : cases) {
    auto label = Label::createWithSystemFont("", "Arial", c.fontSize, c.dimensions,
                                             TextHAlign::Center, TextVAlign::Center);
    place(*label);
    PixelImage previous;
    for (const std::string& text : c.texts) {
      label->setString(text);
      const PixelImage shown = frameOf(*label);
      const PixelImage expected = freshFrame(text, c.fontSize, c.dimensions);
      ASSERT_TRUE(hasInk(expected)) << text;
      EXPECT_TRUE(sameFrame(shown, expected)) << "the label drew something else than " << text;
      // The texts really differ on the screen, so a stale copy cannot pass for the new text.
      if (!previous.rgba.empty()) {
        EXPECT_FALSE(sameFrame(shown, previous)) << text;
      }
      previous = shown;
      // A second frame of the same text draws the same.
      EXPECT_TRUE(sameFrame(frameOf(*label), expected)) << text;
    }
  }
}

// Every change of the drawing shows on the next frame, whatever it is.
TEST_F(LabelFrameTest, StyleChangesInPlaceDrawAsAFreshLabel) {
  auto label = Label::createWithSystemFont("粉色", "Arial", 40, {300, 60}, TextHAlign::Center,
                                           TextVAlign::Center);
  place(*label);
  frameOf(*label);
  const PixelImage centred = frameOf(*label);
  label->setHorizontalAlignment(TextHAlign::Left);
  const PixelImage left = frameOf(*label);
  EXPECT_FALSE(sameFrame(left, centred));
  auto fresh = Label::createWithSystemFont("粉色", "Arial", 40, {300, 60}, TextHAlign::Left,
                                           TextVAlign::Center);
  place(*fresh);
  EXPECT_TRUE(sameFrame(left, frameOf(*fresh)));

  label->setSystemFontSize(30);
  fresh->setSystemFontSize(30);
  const PixelImage smaller = frameOf(*label);
  EXPECT_FALSE(sameFrame(smaller, left));
  EXPECT_TRUE(sameFrame(smaller, frameOf(*fresh)));

  label->setTextColor({20, 240, 250, 255});
  fresh->setTextColor({20, 240, 250, 255});
  const PixelImage recoloured = frameOf(*label);
  EXPECT_FALSE(sameFrame(recoloured, smaller));
  EXPECT_TRUE(sameFrame(recoloured, frameOf(*fresh)));
}

// A catalogue title of 200,000 characters at the largest font size asks at most the bounds of
// the rasterizer, and draws.
TEST_F(LabelFrameTest, HugeTextAndFontSizeAreClamped) {
  std::string huge;
  for (int i = 0; i < 100000; ++i) huge += i % 2 ? "书" : "a";
  auto label = Label::createWithSystemFont(huge, "Arial", static_cast<float>(INT_MAX));
  EXPECT_EQ(label->getSystemFontSize(), Label::kMaxFontSize);
  EXPECT_EQ(utf8::length(label->getString()), Label::kMaxCodePoints);
  EXPECT_EQ(label->getString(), utf8::shorten(huge, Label::kMaxCodePoints));
  EXPECT_TRUE(label->getString().ends_with("…"));

  // As a catalogue row shows it (one line, shrunk to half), and wrapped in a narrow block.
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(0, kHeight / 2.0f);
  for (float scale : {0.5f, 1.0f, 2.0f}) {
    label->setScale(scale);
    EXPECT_TRUE(hasInk(frameOf(*label))) << scale;
  }
  label->setDimensions({300, 0});
  for (float scale : {0.5f, 1.0f}) {
    label->setScale(scale);
    EXPECT_TRUE(hasInk(frameOf(*label))) << scale;
  }
  label->setDimensions({});

  label->setSystemFontSize(1e30f);
  EXPECT_EQ(label->getSystemFontSize(), Label::kMaxFontSize);
  label->setString(huge + "b");
  EXPECT_EQ(utf8::length(label->getString()), Label::kMaxCodePoints);
  const std::string shortText = "short";
  label->setString(shortText);
  EXPECT_EQ(label->getString(), shortText);
}

}  // namespace
}  // namespace wf::engine

/*
 * Checks where the line of translation goes around the region being read. y grows upwards and the
 * line is given by its centre. placeTranslationLine tries the usual side of the region, then the
 * other, and falls back to a band at the top or bottom of the picture. A side is refused when the
 * line's box would leave the picture or overlap a neighbouring region.
 */
#include "content/translation_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace wf {
namespace {

using Where = LinePlacement::Where;
using engine::Rect;

// A region of the reader's usual width, by its bottom and top in design units.
Rect row(float bottom, float top) {
  return {{40, bottom}, {400, top - bottom}};
}

// The page picture on the design window: 600 x 900 pixels at 0.764 x 0.717.
const Rect kPicture{{12, 71}, {458, 645}};

TEST(TranslationPlacement, UsualSideThenOtherSideThenABand) {
  struct Case {
    const char* what;
    Rect picture;
    std::vector<Rect> regions;  // the first one is read
    Where where;
    float y;
  };
  // In this window the line's centre lies 60 from the region and its box reaches 40 each way:
  // above 280-320 the centre is 320 + 60 = 380 and the box covers 340 to 420. The usual side is
  // above while the region's centre is under 60 % of the window height (480 here), and below from
  // there on.
  const Case cases[] = {
      {"alone in the lower part: above it", kPicture, {row(280, 320)}, Where::UsualSide, 380},
      {"alone in the upper part: below it", kPicture, {row(580, 620)}, Where::UsualSide, 520},
      {"at exactly 60 %: below it", kPicture, {row(460, 500)}, Where::UsualSide, 400},
      {"a neighbour above: below it",
       kPicture,
       {row(280, 320), row(360, 400)},
       Where::OtherSide,
       220},
      {"a neighbour below in the upper part: above it",
       kPicture,
       {row(540, 580), row(460, 500)},
       Where::OtherSide,
       640},
      {"neighbours on both sides, lower half: top band",
       kPicture,
       {row(280, 320), row(360, 400), row(200, 240)},
       Where::TopBand,
       676},
      {"a neighbour only touching the box's edge covers nothing",
       kPicture,
       {row(280, 320), row(420, 460)},
       Where::UsualSide,
       380},
      {"a small region beside the line's box still counts",
       kPicture,
       {row(280, 320), Rect{{20, 410}, {25, 20}}},
       Where::OtherSide,
       220},
      {"above runs out of the picture: below it",
       Rect{{12, 200}, {458, 400}},
       {Rect{{40, 453}, {400, 50}}},
       Where::OtherSide,
       393},
      {"just inside the picture's top edge",
       Rect{{12, 200}, {458, 400}},
       {Rect{{40, 450}, {400, 50}}},
       Where::UsualSide,
       560},
      {"blocked below and out of the picture above, upper half: bottom band",
       kPicture,
       {row(580, 620), row(500, 540)},
       Where::BottomBand,
       111},
      {"a neighbour overlapping by a little, no room above: bottom band",
       kPicture,
       {row(620, 660), row(599, 640)},
       Where::BottomBand,
       111},
      {"centred on the picture's middle: not the lower half",
       kPicture,
       {Rect{{40, 93.5f}, {400, 600}}},
       Where::BottomBand,
       111},
  };
  // The band depends on the picture's middle, 71 + 645 / 2 = 393.5: a region centred under it gets
  // the top band at 716 - 40 = 676, one at or over it the bottom band at 71 + 40 = 111.
  for (const Case& c : cases) {
    const LinePlacement at = placeTranslationLine({480, 800}, c.picture, c.regions, 0);
    EXPECT_EQ(at.where, c.where) << c.what;
    EXPECT_FLOAT_EQ(at.centre.y, c.y) << c.what;
    // Half the window's width, not the picture's middle, which is 12 + 229 = 241.
    EXPECT_FLOAT_EQ(at.centre.x, 240) << c.what;
  }
}

// Taking the first region as the read one would give 600 - 60 = 540 on the usual side.
TEST(TranslationPlacement, ReadRegionNeedNotBeTheFirst) {
  const std::vector<Rect> page = {row(600, 640), row(360, 400), row(280, 320)};
  const LinePlacement at = placeTranslationLine({480, 800}, kPicture, page, 2);
  EXPECT_EQ(at.where, Where::OtherSide);
  EXPECT_FLOAT_EQ(at.centre.y, 220);
}

TEST(TranslationPlacement, ScalesWithTheWindow) {
  // Twice as wide and three times as high: distances and the line's height scale with height.
  auto scaled = [](const Rect& r) {
    return Rect{{r.origin.x * 2, r.origin.y * 3}, {r.size.width * 2, r.size.height * 3}};
  };
  const Rect picture = scaled(kPicture);
  const std::vector<Rect> alone = {scaled(row(280, 320))};
  LinePlacement at = placeTranslationLine({960, 2400}, picture, alone, 0);
  EXPECT_EQ(at.where, Where::UsualSide);
  EXPECT_FLOAT_EQ(at.centre.x, 480);
  // The gap of 60 grows to 180, and the region's top is at 960.
  EXPECT_FLOAT_EQ(at.centre.y, 380 * 3);
  const std::vector<Rect> crowded = {scaled(row(280, 320)), scaled(row(360, 400)),
                                     scaled(row(200, 240))};
  at = placeTranslationLine({960, 2400}, picture, crowded, 0);
  EXPECT_EQ(at.where, Where::TopBand);
  EXPECT_FLOAT_EQ(at.centre.y, 676 * 3);
}

}  // namespace
}  // namespace wf

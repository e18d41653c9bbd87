/*
 * Checks how counts, page ranges, rectangles, word places and file names taken from a package
 * dictionary are held within limits before they are used. Each test builds its own ValueMap from
 * literal keys, so the key spelling is part of what is tested. Numbers out of range are mostly
 * pulled back to a limit, while rectangles that cannot be placed come back empty. The last test
 * covers the separate report that names the offending keys instead of correcting them.
 */
#include "content/package_dictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace wf {
namespace {

using engine::Value;
using engine::ValueMap;

constexpr int kMaxInt = std::numeric_limits<int>::max();

// Each claimed value is stored under four keys at once, so one row of the table exercises the
// catalogue, region and font size readers together.
TEST(PackageDictionaryTest, CountsAreHeldWithinTheirLimits) {
  struct Case {
    Value claimed;
    int rows;
  };
  // Negative counts become 0. 1e300 does not fit an int and must still end at the limit, and
  // digits held as text are read as a number.
  const Case cases[] = {
      {Value(3), 3},
      {Value(0), 0},
      {Value(-5), 0},
      {Value(kMaxCatalogRows), kMaxCatalogRows},
      {Value(kMaxInt), kMaxCatalogRows},
      {Value(1e300), kMaxCatalogRows},
      {Value("2147483647"), kMaxCatalogRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed.asString());
    ValueMap d{{"catalog_num", c.claimed},
               {"page_7_num", c.claimed},
               {"catalog_name_fontsize", c.claimed},
               {"catalog_pageno_fontsize", c.claimed}};
    EXPECT_EQ(catalogRowCount(d), c.rows);
    // The expected figure is already capped at kMaxCatalogRows, so this and the font size checks
    // hold only while their own limits are not above that one.
    EXPECT_EQ(pageRegionCount(d, 7), std::min(c.rows, kMaxPageRegions));
    EXPECT_EQ(catalogFontSize(d, "catalog_name_fontsize"), std::min(c.rows, kMaxFontSize));
    EXPECT_EQ(catalogFontSize(d, "catalog_pageno_fontsize"), std::min(c.rows, kMaxFontSize));
  }
  EXPECT_EQ(catalogRowCount({}), 0);
  EXPECT_EQ(pageRegionCount({}, 1), 0);
}

TEST(PackageDictionaryTest, PageRangeHoldsTheLastPageWithinTheLimit) {
  EXPECT_EQ(pageRange({{"page_start_no", Value(3)}, {"page_num", Value(40)}}).last, 40);
  PageRange far = pageRange({{"page_start_no", Value(1)}, {"page_num", Value(kMaxInt)}});
  EXPECT_EQ(far.start, 1);
  EXPECT_EQ(far.last, kMaxPages);
  // Starting at kMaxInt - 1, the start plus the page limit would not fit in an int, so the last
  // page must stop at kMaxInt rather than wrap to a negative number.
  PageRange top = pageRange({{"page_start_no", Value(kMaxInt - 1)}, {"page_num", Value(kMaxInt)}});
  EXPECT_EQ(top.last, kMaxInt);
}

TEST(PackageDictionaryTest, RegionsAreClampedToThePageOrLeftOut) {
  // Writes the four corners under page 1, region 1, the same pair that pageRegion is asked for
  // below.
  auto region = [](double x1, double y1, double x2, double y2) {
    return ValueMap{{"page_1_1_x1", Value(x1)},
                    {"page_1_1_y1", Value(y1)},
                    {"page_1_1_x2", Value(x2)},
                    {"page_1_1_y2", Value(y2)}};
  };
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    ValueMap dict;
    int clickType;
    bool kept;
    RegionRect rect;
  };
  // The page is 600 by 900. Type 2 corners are in a coarser grid, so their bounds are the page
  // divided by 1.25 and 1.3215859: 600 / 1.25 = 480. Huge finite corners are clamped, but NaN or
  // infinity drops the region. Absent corners read as zeros, which keeps an empty rectangle in the
  // list.
  const Case cases[] = {
      {"inside", region(10, 20, 300, 400), 0, true, {10, 20, 300, 400}},
      {"reaching out", region(-50, -1e30, 1e9, 2e9), 0, true, {0, 0, 600, 900}},
      {"type 2 grid", region(0, 0, 1e9, 1e9), 2, true, {0, 0, 480, 900 / 1.3215859f}},
      {"wholly right of the page", region(700, 10, 800, 20), 0, false, {}},
      {"wholly below", region(10, 1000, 20, 2000), 1, false, {}},
      {"not a number", region(nan, 10, 20, 30), 0, false, {}},
      {"infinite", region(10, 10, inf, 30), 0, false, {}},
      {"missing corners (never hit)", ValueMap{}, 0, true, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = pageRegion(c.dict, 1, 1, c.clickType, 600, 900);
    ASSERT_EQ(r.has_value(), c.kept);
    if (!r) continue;
    EXPECT_FLOAT_EQ(r->x1, c.rect.x1);
    EXPECT_FLOAT_EQ(r->y1, c.rect.y1);
    EXPECT_FLOAT_EQ(r->x2, c.rect.x2);
    EXPECT_FLOAT_EQ(r->y2, c.rect.y2);
  }
  // Without a picture the largest decodable page bounds them.
  auto r = pageRegion(region(0, 0, 1e9, 1e9), 1, 1, 0, 0, 0);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->x2, kMaxPageSide);
  EXPECT_FLOAT_EQ(r->y2, kMaxPageSide);
}

TEST(PackageDictionaryTest, AWordsPlaceInItsSentenceComesFromTheRegionsWordRectangles) {
  using engine::Value;
  // Four numbers make one rectangle, x1 y1 x2 y2, so region 2 holds three words spanning x 10-30,
  // 40-80 and 90-140. The other keys each break one thing: too few numbers, a right edge (5) left
  // of the left edge (10), a NaN, and 1e39, which is beyond the range of float.
  const engine::ValueMap dict{{"page_3_2_words", Value("10 20 30 40 40 20 80 40 90 20 140 40")},
                              {"page_3_3_words", Value("10 20 30")},
                              {"page_3_4_words", Value("10 20 5 40")},
                              {"page_3_5_words", Value("10 20 nan 40")},
                              {"page_3_6_words", Value("1e39 20 30 40")}};
  const std::vector<RegionRect> rects = regionWordRects(dict, 3, 2);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[1].x1, 40);
  EXPECT_EQ(rects[2].x2, 140);
  // A missing key, a short list, an empty or unreadable rectangle: no places at all.
  for (int region : {1, 3, 4, 5, 6})
    EXPECT_TRUE(regionWordRects(dict, 3, region).empty()) << region;

  struct Case {
    const char* en;
    const char* word;
    std::optional<float> x1, x2;
  } cases[] = {
      {"Hi, I'm Lily.", "hi", 10, 30},
      {"Hi, I'm Lily.", "I'm", 40, 80},
      {"Hi, I'm Lily.", "Lily", 90, 140},
      {"Hi, I'm Lily.", "I'm Lily", 40, 140},  // a phrase: its words together
      {"Hi, I'm Lily.", "Leo", std::nullopt, std::nullopt},
      {"Hi, Lily.", "Lily", std::nullopt, std::nullopt},  // places and words do not match
      {"Hi, I'm Lily.", "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<RegionRect> r = wordRectInRegion(rects, c.en, c.word);
    ASSERT_EQ(r.has_value(), c.x1.has_value()) << c.en << " / " << c.word;
    if (!r) continue;
    EXPECT_EQ(r->x1, *c.x1) << c.word;
    EXPECT_EQ(r->x2, *c.x2) << c.word;
    EXPECT_EQ(r->y1, 20) << c.word;
    EXPECT_EQ(r->y2, 40) << c.word;
  }
}

TEST(PackageDictionaryTest, FileNamesStayInsideTheBookFolder) {
  // Dots are allowed inside a name, and so is a subfolder; only a path part that is exactly ".."
  // climbs out, so "..x" and "a..b" pass.
  for (const char* good : {"s_1_2", "w3_4", "sub/s_1", "a..b", "..x", "x.."}) {
    EXPECT_TRUE(isSafePackageFileName(good)) << good;
  }
  for (const char* bad :
       {"", "..", "../x", "a/../../b", "a/..", "/etc/passwd", "a\\b", "..\\x", "a\nb", "a\tb"}) {
    EXPECT_FALSE(isSafePackageFileName(bad)) << bad;
  }
  // The length is given because a plain C string would end at the NUL, and the check would see
  // just "a".
  EXPECT_FALSE(isSafePackageFileName(std::string("a\0b", 3)));
}

TEST(PackageDictionaryTest, LimitFaultsNameEachKeyBeyondItsLimit) {
  // page_4_num sits exactly at its limit and is no fault. page_3_num_extra merely begins like a
  // count key, so its huge value must not be reported either.
  ValueMap d{{"catalog_num", Value(kMaxInt)},
             {"catalog_name_fontsize", Value(20)},
             {"catalog_pageno_fontsize", Value(kMaxFontSize + 1)},
             {"page_start_no", Value(1)},
             {"page_num", Value(kMaxInt)},
             {"page_3_num", Value(kMaxPageRegions + 1)},
             {"page_4_num", Value(kMaxPageRegions)},
             {"page_3_num_extra", Value(kMaxInt)},
             {"file_3_1", Value("../../settings")},
             {"file_3_2", Value("s_3_2")},
             {"file_3_3", Value("")}};
  std::vector<std::string> keys;
  for (const LimitFault& f : dictionaryLimitFaults(d)) keys.push_back(f.key);
  // Sorting keeps the comparison independent of the order in which the faults are reported.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"catalog_num", "catalog_pageno_fontsize", "file_3_1",
                                            "page_3_num", "page_num"}));
  EXPECT_TRUE(dictionaryLimitFaults({}).empty());
}

}  // namespace
}  // namespace wf

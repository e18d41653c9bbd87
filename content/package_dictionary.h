#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/reader_page.h"
#include "engine/base/value.h"

namespace wf {

// Bounded reads of the numbers a package's content dictionary gives. The reader takes at most
// these, whatever a dictionary claims, and the content checker refuses a package that claims
// more, so a package that passes the checker shows whole.
inline constexpr int kMaxCatalogRows = 200;
inline constexpr int kMaxPages = 10000;  // from "page_start_no" to "page_num"
inline constexpr int kMaxPageRegions = 100;
inline constexpr int kMaxFontSize = 64;
// Without a page picture region rectangles are held to the largest picture the engine decodes.
inline constexpr float kMaxPageSide = 4096;

// The rows of the unit list: "catalog_num", 0 to kMaxCatalogRows.
int catalogRowCount(const engine::ValueMap& dict);
// A font size base ("catalog_name_fontsize", "catalog_pageno_fontsize"), 0 to kMaxFontSize.
int catalogFontSize(const engine::ValueMap& dict, const std::string& key);
// The regions of page p: "page_%d_num", 0 to kMaxPageRegions.
int pageRegionCount(const engine::ValueMap& dict, int page);

struct PageRange {
  int start = 0;
  int last = 0;
};
// "page_start_no" and "page_num", the last held to kMaxPages pages after the first.
PageRange pageRange(const engine::ValueMap& dict);

// Region r of page p in page-picture pixels, clamped to a page picture of the given size (in
// pixels; the click type's grid is taken into account). Nothing when a corner is not a finite
// number or nothing of the rectangle is left on the page.
std::optional<RegionRect> pageRegion(const engine::ValueMap& dict, int page, int region,
                                     int clickType, float pictureWidth, float pictureHeight);

// The most words of one region whose places are read.
inline constexpr std::size_t kMaxRegionWords = 256;

// Where each word of region r of page p stands ("page_%d_%d_words": four numbers a word, x1 y1
// x2 y2 in the region's units, the words in the order of the region's English text). Empty
// when the key is missing or anything in it is not a rectangle of finite numbers, or it holds
// more than kMaxRegionWords.
std::vector<RegionRect> regionWordRects(const engine::ValueMap& dict, int page, int region);

// The rectangle round `word` (a phrase: its words in sequence, matched as the text index
// matches them) at its first place in the region's English text `en`, from the words' places;
// nothing when the word is not in the text or the places do not match the text's words.
std::optional<RegionRect> wordRectInRegion(const std::vector<RegionRect>& wordRects,
                                           std::string_view en, std::string_view word);

// A file name a package gives ("file_%d_%d"), taken only when it stays inside the book's folder:
// no "..", no absolute path, no backslash, no control character.
bool isSafePackageFileName(const std::string& name);

// One key of a dictionary beyond the reader's limits.
struct LimitFault {
  std::string key;
  std::string why;
};
// Every key whose value the reader would not take whole: counts above their limits, font sizes,
// unsafe recording names. Region rectangles are checked against their pictures by the checker.
std::vector<LimitFault> dictionaryLimitFaults(const engine::ValueMap& dict);

}  // namespace wf

/*
 * Reads counts, page ranges, rectangles and file names from a book's dictionary and holds them to
 * fixed limits. The readers correct quietly: numbers are clamped, regions are cut to the picture,
 * and malformed word boxes give an empty list. dictionaryLimitFaults instead looks at the raw
 * values, since a clamped one would no longer show the excess. regionWordRects and
 * wordRectInRegion work as a pair: the first gives one box per word, the second matches them to
 * the text by position.
 */
#include "content/package_dictionary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/content_keys.h"
#include "content/text_occurrences.h"
#include "content/word_dictionary.h"
#include "engine/base/float_chars.h"

namespace wf {

namespace {

// A negative count becomes 0, so a loop up to it does not run.
int bounded(int value, int limit) {
  return std::clamp(value, 0, limit);
}

// A number inside a key, unpadded decimal as the key patterns write it.
bool readNumber(const std::string& key, std::size_t& at, int& out) {
  std::size_t begin = at;
  while (at < key.size() && key[at] >= '0' && key[at] <= '9' && at - begin < 10) ++at;
  // At least one digit is needed, so "page__num" is no count key. On success `at` stands just past
  // the digits, where the callers go on matching.
  if (at == begin) return false;
  out = std::atoi(key.substr(begin, at - begin).c_str());
  return true;
}
// "page_<p>_num"
bool isRegionCountKey(const std::string& key) {
  if (key.rfind("page_", 0) != 0) return false;
  std::size_t at = 5;
  int page = 0;
  return readNumber(key, at, page) && key.compare(at, std::string::npos, "_num") == 0;
}
// "file_<p>_<n>"
bool isRecordingKey(const std::string& key) {
  if (key.rfind("file_", 0) != 0) return false;
  std::size_t at = 5;
  int page = 0, region = 0;
  if (!readNumber(key, at, page) || at >= key.size() || key[at] != '_') return false;
  ++at;
  // The second number must end the key: "file_3_2" passes, "file_3_2_x" does not.
  return readNumber(key, at, region) && at == key.size();
}

void limitFault(std::vector<LimitFault>& faults, const engine::ValueMap& dict,
                const std::string& key, int limit, const char* what) {
  int value = dictInt(dict, key);
  if (value > limit) {
    faults.push_back({key, std::to_string(value) + " " + what + ", above the limit of " +
                               std::to_string(limit)});
  }
}

}  // namespace

int catalogRowCount(const engine::ValueMap& dict) {
  return bounded(dictInt(dict, kCatalogNumKey), kMaxCatalogRows);
}

int catalogFontSize(const engine::ValueMap& dict, const std::string& key) {
  return bounded(dictInt(dict, key), kMaxFontSize);
}

int pageRegionCount(const engine::ValueMap& dict, int page) {
  return bounded(dictInt(dict, pageRegionCountKey(page)), kMaxPageRegions);
}

PageRange pageRange(const engine::ValueMap& dict) {
  PageRange range{dictInt(dict, kPageStartNoKey), dictInt(dict, kPageNumKey)};
  // In 64 bits: a start near the largest int would overflow the sum.
  long long furthest = static_cast<long long>(range.start) + kMaxPages - 1;
  // Both ends belong to the range, hence the - 1 above. Only `last` is ever lowered, so a range
  // that ends before its start stays as given.
  if (range.last > furthest) range.last = static_cast<int>(furthest);
  return range;
}

std::optional<RegionRect> pageRegion(const engine::ValueMap& dict, int page, int region,
                                     int clickType, float pictureWidth, float pictureHeight) {
  RegionRect r{
      dictFloat(dict, regionX1Key(page, region)), dictFloat(dict, regionY1Key(page, region)),
      dictFloat(dict, regionX2Key(page, region)), dictFloat(dict, regionY2Key(page, region))};
  for (float v : {r.x1, r.y1, r.x2, r.y2}) {
    // One NaN or infinite coordinate drops the whole region; NaN would pass through the clamps
    // below unchanged.
    if (!std::isfinite(v)) return std::nullopt;
  }
  const ClickScale scale = clickScale(clickType);
  // The rectangle is in dictionary units, so the picture's size is divided by the click scale to
  // get the bound: 800 wide at scale 2 allows x up to 400. A picture size of 0 or less falls back
  // to kMaxPageSide.
  const float width = (pictureWidth > 0 ? pictureWidth : kMaxPageSide) / scale.x;
  const float height = (pictureHeight > 0 ? pictureHeight : kMaxPageSide) / scale.y;
  RegionRect clamped{std::clamp(r.x1, 0.0f, width), std::clamp(r.y1, 0.0f, height),
                     std::clamp(r.x2, 0.0f, width), std::clamp(r.y2, 0.0f, height)};
  // A rectangle that was empty to begin with stays as the dictionary gives it (it is never
  // hit); one that the page cut to nothing lies wholly outside the page.
  const bool wasEmpty = !(r.x1 < r.x2) || !(r.y1 < r.y2);
  // With a width of 400, x from 450 to 500 clamps to 400 and 400: nothing is left on the page.
  if (!wasEmpty && (!(clamped.x1 < clamped.x2) || !(clamped.y1 < clamped.y2))) return std::nullopt;
  return wasEmpty ? r : clamped;
}

// All or nothing: a bad number, a count not divisible by four, too many boxes or an empty box
// gives an empty list. Skipping just the bad box would shift those after it onto the wrong words.
std::vector<RegionRect> regionWordRects(const engine::ValueMap& dict, int page, int region) {
  const std::string text = dictText(dict, regionWordsKey(page, region));
  std::vector<float> numbers;
  const char* at = text.c_str();
  const char* end = at + text.size();
  while (at < end) {
    while (at < end && *at == ' ') ++at;
    if (at == end) break;
    const char* next = at;
    while (next < end && *next != ' ') ++next;
    double v = 0;
    if (!engine::parseDouble(std::string_view(at, static_cast<std::size_t>(next - at)), v) ||
        !std::isfinite(v))
      return {};
    numbers.push_back(static_cast<float>(v));
    // Checked while reading, so an overlong text stops at the first number past the limit.
    if (numbers.size() > 4 * kMaxRegionWords) return {};
    at = next;
  }
  if (numbers.size() % 4 != 0) return {};
  std::vector<RegionRect> rects;
  for (std::size_t i = 0; i < numbers.size(); i += 4) {
    const RegionRect r{numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]};
    if (!(r.x1 < r.x2) || !(r.y1 < r.y2)) return {};
    rects.push_back(r);
  }
  return rects;
}

std::optional<RegionRect> wordRectInRegion(const std::vector<RegionRect>& wordRects,
                                           std::string_view en, std::string_view word) {
  const std::vector<std::string> words = textWords(en);
  const std::vector<std::string> phrase = textWords(word);
  // Boxes go with words by index alone, so differing counts mean no box can be trusted to belong
  // to its word.
  if (phrase.empty() || words.size() != wordRects.size() || phrase.size() > words.size())
    return std::nullopt;
  for (std::size_t i = 0; i + phrase.size() <= words.size(); ++i) {
    if (!std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<std::ptrdiff_t>(i)))
      continue;
    // Joins the boxes of the first match into one. For the words "the red car" and the phrase "red
    // car", i is 1 and boxes 1 and 2 are merged; a phrase broken over two lines gets a box
    // spanning both.
    RegionRect r = wordRects[i];
    for (std::size_t k = i + 1; k < i + phrase.size(); ++k) {
      r.x1 = std::min(r.x1, wordRects[k].x1);
      r.y1 = std::min(r.y1, wordRects[k].y1);
      r.x2 = std::max(r.x2, wordRects[k].x2);
      r.y2 = std::max(r.y2, wordRects[k].y2);
    }
    return r;
  }
  return std::nullopt;
}

bool isSafePackageFileName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  for (char c : name) {
    // The cast matters where char is signed: bytes of UTF-8 letters are negative there and would
    // count as control characters.
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  // ".." as a whole path segment; "a..b" names no parent.
  for (std::size_t begin = 0; begin <= name.size();) {
    // Takes one segment between slashes at a time: "audio/../x" gives "audio", then "..", and is
    // refused. The last segment runs to the end of the name.
    std::size_t end = name.find('/', begin);
    if (end == std::string::npos) end = name.size();
    if (name.compare(begin, end - begin, "..") == 0) return false;
    begin = end + 1;
  }
  return true;
}

std::vector<LimitFault> dictionaryLimitFaults(const engine::ValueMap& dict) {
  std::vector<LimitFault> faults;
  limitFault(faults, dict, kCatalogNumKey, kMaxCatalogRows, "rows");
  limitFault(faults, dict, kCatalogNameFontSizeKey, kMaxFontSize, "points");
  limitFault(faults, dict, kCatalogPageNoFontSizeKey, kMaxFontSize, "points");
  // Counts both ends, so 5 to 14 is 10 pages. The 64-bit subtraction holds even for a negative
  // start far from the last page.
  const long long pages =
      static_cast<long long>(dictInt(dict, kPageNumKey)) - dictInt(dict, kPageStartNoKey) + 1;
  if (pages > kMaxPages) {
    faults.push_back({kPageNumKey, std::to_string(pages) + " pages, above the limit of " +
                                       std::to_string(kMaxPages)});
  }
  for (const auto& [key, value] : dict) {
    if (isRegionCountKey(key)) {
      limitFault(faults, dict, key, kMaxPageRegions, "regions");
    } else if (isRecordingKey(key)) {
      const std::string name = value.asString();
      // An empty recording name is not reported as a fault.
      if (!name.empty() && !isSafePackageFileName(name))
        faults.push_back({key, "the recording name leaves the book's folder"});
    }
  }
  return faults;
}

}  // namespace wf

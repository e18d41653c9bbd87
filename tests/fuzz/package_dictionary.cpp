/*
 * Feeds arbitrary bytes through the plist parser and, when the root is a map, reads the result
 * with the package dictionary functions. Each value read is held to its limit, and a broken one
 * traps so that the fuzzer records a crash. Input that does not parse to a map ends the run early.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/content_keys.h"
#include "content/package_dictionary.h"
#include "engine/base/value.h"
#include "engine/storage/plist.h"

namespace {

using wf::engine::Value;
using wf::engine::ValueMap;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// What the catalogue and a page read of a hostile dictionary: every count within its limit, every
// rectangle finite and on the page.
void readAsTheScreensDo(const ValueMap& dict) {
  int rows = wf::catalogRowCount(dict);
  require(rows >= 0 && rows <= wf::kMaxCatalogRows);
  for (const char* key : {wf::kCatalogNameFontSizeKey, wf::kCatalogPageNoFontSizeKey}) {
    int size = wf::catalogFontSize(dict, key);
    require(size >= 0 && size <= wf::kMaxFontSize);
  }
  wf::PageRange pages = wf::pageRange(dict);
  // Widened before subtracting, as two extreme ints could overflow. Both ends count: pages 3 to 9
  // differ by 6 but are 7 pages, hence the strict comparison.
  require(static_cast<long long>(pages.last) - pages.start < wf::kMaxPages);
  // The first pages and the last, as turning the pages reaches them.
  for (int page :
       {pages.start, pages.start < pages.last ? pages.start + 1 : pages.start, pages.last}) {
    int regions = wf::pageRegionCount(dict, page);
    require(regions >= 0 && regions <= wf::kMaxPageRegions);
    auto type = dict.find(wf::pageClickTypeKey(page));
    int clickType = type == dict.end() ? 0 : type->second.asInt();
    for (int n = 1; n <= regions; ++n) {
      auto r = wf::pageRegion(dict, page, n, clickType, 600, 900);
      if (!r) continue;
      for (float v : {r->x1, r->y1, r->x2, r->y2}) require(std::isfinite(v));
      // Only a rectangle with a positive area must lie on the 600 by 900 page; an empty or
      // inverted one need only be finite.
      if (r->x1 < r->x2 && r->y1 < r->y2) {
        require(r->x1 >= 0 && r->y1 >= 0 && r->x2 <= 600 && r->y2 <= 900);
      }
    }
  }
  for (const wf::LimitFault& fault : wf::dictionaryLimitFaults(dict))
    require(!fault.key.empty() && !fault.why.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wf::engine::PlistResult r =
      wf::engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok || r.root.type() != Value::Type::Map) return 0;
  const ValueMap& root = r.root.asValueMap();
  auto dict = root.find("dict");
  // The entries may sit under a "dict" key or directly in the root, so both layouts are read.
  readAsTheScreensDo(dict != root.end() ? dict->second.asValueMap() : root);
  return 0;
}

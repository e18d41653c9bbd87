/*
 * Turns the text of a Range header into sorted, separate byte spans inside a file of the given
 * size. Each comma-separated spec is parsed and clamped on its own, then the spans are sorted and
 * joined, and only then counted against the limit. One malformed spec discards the whole plan,
 * even if earlier ones were good.
 */
#include "tools/server/byte_ranges.h"

#include <algorithm>
#include <limits>

namespace wf::server {

namespace {

constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Digits only; a number too large for 64 bits saturates, so a huge end clamps to the file
// and a huge start lies past it.
bool parseNumber(std::string_view s, std::uint64_t& out) {
  if (s.empty()) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap to a small number; once
    // saturated, the value stays at kHuge for further digits.
    out = out > (kHuge - digit) / 10 ? kHuge : out * 10 + digit;
  }
  return true;
}

}  // namespace

RangePlan planRanges(std::string_view header, std::uint64_t fileSize) {
  RangePlan whole;
  header = trim(header);
  constexpr std::string_view kUnit = "bytes=";
  if (header.size() < kUnit.size()) return whole;
  for (std::size_t i = 0; i < kUnit.size(); ++i) {
    char c = header[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kUnit[i]) return whole;
  }
  header.remove_prefix(kUnit.size());

  std::vector<ByteSpan> spans;
  // Remembers that a spec was present, which tells "bytes=," (whole file) from "bytes=-0" or a
  // start past the end (no spans).
  bool any = false;
  while (true) {
    std::size_t comma = header.find(',');
    std::string_view spec = trim(header.substr(0, comma));
    if (!spec.empty()) {
      std::size_t dash = spec.find('-');
      if (dash == std::string_view::npos) return whole;
      std::string_view a = trim(spec.substr(0, dash)), b = trim(spec.substr(dash + 1));
      std::uint64_t first = 0, last = kHuge;
      if (a.empty()) {
        // "-N": the last N bytes.
        std::uint64_t suffix = 0;
        if (!parseNumber(b, suffix)) return whole;
        if (suffix > 0 && fileSize > 0) {
          spans.push_back({fileSize - std::min(suffix, fileSize), std::min(suffix, fileSize)});
        }
      } else {
        if (!parseNumber(a, first) || (!b.empty() && !parseNumber(b, last)) || last < first) {
          return whole;
        }
        if (first < fileSize) {
          // With 1000 bytes, "990-2000" has its end clamped to 999 and a length of 999 - 990 + 1 =
          // 10.
          spans.push_back({first, std::min(last, fileSize - 1) - first + 1});
        }
      }
      any = true;
    }
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  if (!any) return whole;

  std::sort(spans.begin(), spans.end(),
            [](const ByteSpan& x, const ByteSpan& y) { return x.first < y.first; });
  std::vector<ByteSpan> merged;
  for (const ByteSpan& s : spans) {
    // Touching spans join too: {0, 100} and {100, 50} become {0, 150}. Taking the larger end keeps
    // a span nested in the previous one from shortening it.
    if (!merged.empty() && s.first <= merged.back().first + merged.back().length) {
      ByteSpan& m = merged.back();
      m.length = std::max(m.first + m.length, s.first + s.length) - m.first;
    } else {
      merged.push_back(s);
    }
  }
  if (merged.size() > kMaxRangeParts) return whole;
  return RangePlan{false, std::move(merged)};
}

}  // namespace wf::server

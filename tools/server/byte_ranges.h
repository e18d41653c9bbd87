#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace wf::server {

struct ByteSpan {
  std::uint64_t first = 0;
  std::uint64_t length = 0;
  bool operator==(const ByteSpan&) const = default;
};

// What a Range header asks of a file of a known size. `whole` also covers a header that is
// absent, not about bytes, or malformed (HTTP says to ignore those), and requests of so many
// separate pieces that the file itself is the cheaper answer. Otherwise `spans` holds the
// pieces in file order, overlapping and adjacent ones merged, each end clamped to the file;
// no spans means nothing asked lies inside the file (416).
struct RangePlan {
  bool whole = true;
  std::vector<ByteSpan> spans;
};

// More separate pieces than this, after merging, are answered with the whole file.
constexpr std::size_t kMaxRangeParts = 16;

RangePlan planRanges(std::string_view header, std::uint64_t fileSize);

}  // namespace wf::server

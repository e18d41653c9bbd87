/*
 * Feeds Range header texts and file sizes to planRanges and compares the plan that comes back. A
 * plan either stands for the whole file or lists the spans to send. A plan that is not whole and
 * has no spans is a third outcome, reached when no requested piece holds a byte of the file.
 */
#include "tools/server/byte_ranges.h"

#include <gtest/gtest.h>

namespace wf::server {
namespace {

TEST(ByteRanges, PlansPiecesMergedAndClampedOrTheWholeFile) {
  using Spans = std::vector<ByteSpan>;
  const struct {
    const char* header;
    std::uint64_t size;
    bool whole;
    // A span is offset and length, so 0-9 becomes {0, 10}. Pieces that touch or overlap are joined
    // in file order: 10-19, 0-4 and 5-9 give {0, 20}.
    Spans spans;
  } cases[] = {
      {"", 100, true, {}},
      {"bytes=0-9", 100, false, {{0, 10}}},
      {"BYTES = 0-9", 100, true, {}},
      {"Bytes=5-", 100, false, {{5, 95}}},
      {"bytes=-5", 100, false, {{95, 5}}},
      {"bytes=-500", 100, false, {{0, 100}}},
      {"bytes=-0", 100, false, {}},
      {"bytes=90-18446744073709551615999", 100, false, {{90, 10}}},
      {"bytes=100-", 100, false, {}},
      {"bytes=9223372036854775807-", 100, false, {}},
      {"bytes=99999999999999999999999-", 100, false, {}},
      {"bytes=0-0", 0, false, {}},
      {"bytes=200-300, 10-19", 100, false, {{10, 10}}},
      {"bytes=10-19,0-4, 5-9 ,30-39", 100, false, {{0, 20}, {30, 10}}},
      {"bytes=0-50,10-20,40-99", 100, false, {{0, 100}}},
      {"bytes=1-2,,4-5", 100, false, {{1, 2}, {4, 2}}},
      {"bytes=5-4", 100, true, {}},
      {"bytes=a-4", 100, true, {}},
      {"bytes=4", 100, true, {}},
      {"bytes=-", 100, true, {}},
      {"bytes=1-2-3", 100, true, {}},
      {"bytes=,", 100, true, {}},
      {"items=0-4", 100, true, {}},
  };
  for (const auto& c : cases) {
    RangePlan plan = planRanges(c.header, c.size);
    EXPECT_EQ(plan.whole, c.whole) << c.header;
    EXPECT_EQ(plan.spans, c.spans) << c.header;
  }
}

TEST(ByteRanges, ManySeparatePiecesBecomeTheWholeFile) {
  std::string header = "bytes=";
  // A piece is two bytes long and starts ten after the one before, such as 0-1 and 10-11, so none
  // can merge and the count reaches the limit exactly.
  for (std::size_t i = 0; i < kMaxRangeParts; ++i) {
    header += i ? "," : "";
    header += std::to_string(i * 10) + "-" + std::to_string(i * 10 + 1);
  }
  EXPECT_EQ(planRanges(header, 1000).spans.size(), kMaxRangeParts);
  EXPECT_TRUE(planRanges(header + ",900-901", 1000).whole);
  // Thousands of overlapping ones merge into one piece.
  std::string overlapping = "bytes=";
  for (int i = 0; i < 5000; ++i) {
    overlapping += i ? "," : "";
    overlapping += std::to_string(i) + "-";
  }
  // Starts from 1000 up lie past the end and drop out.
  RangePlan plan = planRanges(overlapping, 1000);
  EXPECT_FALSE(plan.whole);
  EXPECT_EQ(plan.spans, (std::vector<ByteSpan>{{0, 1000}}));
}

}  // namespace
}  // namespace wf::server

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wf {

// Words answered wrong come back on a widening schedule of local calendar days (a Leitner
// system of five boxes), so a child reviews a word again just before it would be forgotten.

// Seconds since 1970.
using WallSeconds = std::int64_t;

struct ReviewEntry {
  int box = 1;          // 1..5
  WallSeconds due = 0;  // the local midnight from which the entry is due
  friend bool operator==(const ReviewEntry&, const ReviewEntry&) = default;
};

// The first second of the local calendar day `days` days after the day holding `t` (0: that
// day's own start). Where a clock change skips midnight, the first second the day has.
WallSeconds localDayStart(WallSeconds t, int days);

// Days from a right review to the next one, for the box the entry moves into (2..5).
int reviewIntervalDays(int box);

// The entry after one answer; nullopt when the word is, or stays, out of the notebook. A wrong
// answer anywhere puts it in box 1, due the next local day. A right answer in a review moves it
// up one box, due 2, 4, 8 or 16 days after the review day, and out of the notebook from box 5.
// A right answer outside a review leaves it as it is.
std::optional<ReviewEntry> afterAnswer(const std::optional<ReviewEntry>& entry, bool right,
                                       bool inReview, WallSeconds now);

inline constexpr std::size_t kReviewSize = 20;

// The indices of the entries due at `now` (due at or before it), earliest due first, equal
// dues in the given order, at most `limit` of them. Partial selection: a large notebook costs
// about its size, not its size squared.
std::vector<std::size_t> dueForReview(const std::vector<ReviewEntry>& entries, WallSeconds now,
                                      std::size_t limit = kReviewSize);
std::size_t dueCount(const std::vector<ReviewEntry>& entries, WallSeconds now);
// The earliest due of all entries, for "next review on" messages; nullopt for none.
std::optional<WallSeconds> nextDue(const std::vector<ReviewEntry>& entries);

// The latest due an entry can have at `now`: the longest interval (box 5's) from today. A due
// further ahead (written under a clock set far forward) is taken as this one.
WallSeconds latestDue(WallSeconds now);

// The first second, in the zone now in force, of the local date "2026-06-10" (the form
// localDateText writes); nullopt for anything else.
std::optional<WallSeconds> localDayOfDate(const std::string& date);

// The local date of `t` as "M月D日" (no leading zeros): 3月7日.
std::string monthDayText(WallSeconds t);

// The text of a count badge: empty (the badge hidden) at 0 or below, "99+" above 99.
std::string badgeText(std::size_t count);

}  // namespace wf

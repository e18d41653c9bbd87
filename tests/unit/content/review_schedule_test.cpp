/*
 * Checks the notebook's review timing: an answer moves an entry between five boxes, each box sets
 * a due time at the start of a later local day, and due entries are then picked out, counted and
 * shown as short texts. Day starts are found by calendar and not by adding 86400 seconds, so tests
 * that turn moments into dates fix the time zone first, and localText reads results back in that
 * same zone. The selection test needs no zone because it only compares moments.
 */
#include "content/review_schedule.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "support/scoped_time_zone.h"

namespace wf {
namespace {

using test::ScopedTimeZone;

// The local date and time of a moment, as "YYYY-MM-DD hh:mm:ss".
std::string localText(WallSeconds t) {
  // Uses the zone in force at the call, so the caller's ScopedTimeZone must still be alive. The
  // fixed layout lets tests cut the date at 0 to 9 and the time from 11.
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm date{};
  localtime_r(&when, &date);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &date);
  return text;
}

constexpr WallSeconds kNoon = 1710072000;      // 2024-03-10 12:00 UTC
constexpr WallSeconds kMidnight = 1710028800;  // 2024-03-10 00:00 UTC
// Adding multiples of this to a midnight gives another midnight only where the clock does not
// change, as in UTC.
constexpr WallSeconds kDay = 86400;

// The second argument counts calendar days from the day the moment falls in; 0 is that day's own
// start.
TEST(ReviewSchedule, LocalDayStartsInUtc) {
  ScopedTimeZone zone("UTC0");
  EXPECT_EQ(localDayStart(kNoon, 0), kMidnight);
  EXPECT_EQ(localDayStart(kNoon, 1), kMidnight + kDay);
  EXPECT_EQ(localDayStart(kNoon, 16), kMidnight + 16 * kDay);
  // Midnight belongs to the day it opens, while the second before it still counts from March 9.
  EXPECT_EQ(localDayStart(kMidnight, 1), kMidnight + kDay);
  EXPECT_EQ(localDayStart(kMidnight - 1, 1), kMidnight);
  // Across the end of a month and of a (leap) year.
  EXPECT_EQ(localText(localDayStart(kNoon, 22)), "2024-04-01 00:00:00");
  EXPECT_EQ(localDayStart(1735689599, 1), 1735689600);  // 2024-12-31 23:59:59 -> 2025-01-01
  EXPECT_EQ(localText(localDayStart(1709208000, 1)), "2024-03-01 00:00:00");  // from 02-29
}

TEST(ReviewSchedule, LocalDayStartsAcrossClockChanges) {
  {
    // Central Europe: 2024-03-31 has 23 hours, 2024-10-27 has 25.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const WallSeconds saturdayNoon = 1711796400;            // 2024-03-30 12:00 CET
    EXPECT_EQ(localDayStart(saturdayNoon, 1), 1711839600);  // 03-31 00:00 CET
    EXPECT_EQ(localDayStart(saturdayNoon, 2), 1711922400);  // 04-01 00:00 CEST
    // Adding 24 hours to the start of 03-31 would give 01:00 on 04-01, an hour late.
    EXPECT_EQ(localDayStart(saturdayNoon, 2) - localDayStart(saturdayNoon, 1), 23 * 3600);
    // The steps fall on both sides of the two changes: 1 is still winter time, 2 to 200 are summer
    // time, and 213 and 214 are winter time again.
    for (int days : {1, 2, 4, 8, 16, 200, 213, 214}) {
      const WallSeconds start = localDayStart(saturdayNoon, days);
      EXPECT_EQ(localText(start).substr(11), "00:00:00") << days;
      // With the check above, this proves a first second: the clock shows midnight and one second
      // earlier has another date.
      EXPECT_NE(localText(start - 1).substr(0, 10), localText(start).substr(0, 10)) << days;
    }
    EXPECT_EQ(localText(localDayStart(saturdayNoon, 211)), "2024-10-27 00:00:00");
    EXPECT_EQ(localDayStart(saturdayNoon, 212) - localDayStart(saturdayNoon, 211), 25 * 3600);
    // Late in the evening the next day is still the next calendar day, not 24 hours on.
    EXPECT_EQ(localDayStart(1711839600 - 60, 1), 1711839600);
  }
  {
    // A zone whose summer time begins at midnight: 2018-10-21 starts at 01:00.
    ScopedTimeZone zone("BRT3BRST,M10.3.0/0,M2.3.0/0");
    const WallSeconds saturdayNoon = 1540047600;  // 2018-10-20 12:00 BRT
    // Only 12 hours after noon, although the clock then reads 01:00: the hour from 00:00 does not
    // exist that day.
    EXPECT_EQ(localDayStart(saturdayNoon, 1), 1540090800);
    EXPECT_EQ(localText(1540090800), "2018-10-21 01:00:00");
    EXPECT_EQ(localText(1540090800 - 1), "2018-10-20 23:59:59");
  }
}

// A wrong answer puts the word in box 1, due tomorrow, in a test or a review alike. A right one
// counts only in a review of a kept word: it moves up one box, and out of the notebook from box 5.
TEST(ReviewSchedule, AnswersMoveEntriesBetweenBoxes) {
  ScopedTimeZone zone("UTC0");
  using Entry = std::optional<ReviewEntry>;
  const Entry none;
  // Farther off than the longest interval of 16 days, so a due that was recalculated cannot be
  // mistaken for one left alone.
  const WallSeconds later = kMidnight + 40 * kDay;  // any due
  struct Case {
    const char* what;
    Entry entry;
    bool right;
    bool inReview;
    // An empty value means the word is not in the notebook.
    Entry after;
  };
  const Case cases[] = {
      {"new word wrong in a test", none, false, false, ReviewEntry{1, kMidnight + kDay}},
      {"new word wrong in a review", none, false, true, ReviewEntry{1, kMidnight + kDay}},
      {"right outside the notebook", none, true, false, none},
      {"right in a review of a word not kept", none, true, true, none},
      {"wrong again in box 1", ReviewEntry{1, kMidnight}, false, true,
       ReviewEntry{1, kMidnight + kDay}},
      {"wrong in box 4", ReviewEntry{4, kMidnight}, false, true, ReviewEntry{1, kMidnight + kDay}},
      {"wrong in a test in box 3", ReviewEntry{3, later}, false, false,
       ReviewEntry{1, kMidnight + kDay}},
      {"box 1 right", ReviewEntry{1, kMidnight}, true, true, ReviewEntry{2, kMidnight + 2 * kDay}},
      {"box 2 right", ReviewEntry{2, kMidnight}, true, true, ReviewEntry{3, kMidnight + 4 * kDay}},
      {"box 3 right", ReviewEntry{3, kMidnight}, true, true, ReviewEntry{4, kMidnight + 8 * kDay}},
      {"box 4 right", ReviewEntry{4, kMidnight}, true, true, ReviewEntry{5, kMidnight + 16 * kDay}},
      {"box 5 right leaves the notebook", ReviewEntry{5, kMidnight}, true, true, none},
      {"right in a test leaves it as it is", ReviewEntry{3, later}, true, false,
       ReviewEntry{3, later}},
      {"a stored box out of range counts as the nearest", ReviewEntry{9, kMidnight}, true, true,
       none},
  };
  // Answers come at noon, yet dues count from that day's midnight and not from the old due: box 2
  // answered right gives box 3, due at kMidnight plus 4 days.
  for (const Case& c : cases)
    EXPECT_EQ(afterAnswer(c.entry, c.right, c.inReview, kNoon), c.after) << c.what;
  EXPECT_EQ(reviewIntervalDays(2), 2);
  EXPECT_EQ(reviewIntervalDays(5), 16);
}

// Entry i of the first thirty is due on day 29 - i, so the earliest sit at the back and input
// order cannot pass for due order.
TEST(ReviewSchedule, DueNowSelectsTheEarliestTwenty) {
  std::vector<ReviewEntry> entries;
  // 30 entries due on days 29, 28, ..., 0 after kMidnight, then three due together, then one
  // not due yet.
  for (int i = 0; i < 30; ++i) entries.push_back({1, kMidnight + (29 - i) * kDay});
  for (int i = 0; i < 3; ++i) entries.push_back({2, kMidnight + 5 * kDay});
  entries.push_back({1, kMidnight + 100 * kDay});
  const WallSeconds now = kMidnight + 40 * kDay;

  // The result holds positions in entries, not copies, so it fits only the vector it was made
  // from.
  const std::vector<std::size_t> due = dueForReview(entries, now);
  ASSERT_EQ(due.size(), 20u);
  // Days 0..4 (indices 29..25), then the four due on day 5 in their order, then days 6..16.
  const std::vector<std::size_t> expected = {29, 28, 27, 26, 25, 24, 30, 31, 32, 23,
                                             22, 21, 20, 19, 18, 17, 16, 15, 14, 13};
  EXPECT_EQ(due, expected);
  // The count ignores the limit of twenty: 30 + 3 are due, and the entry for day 100 is not.
  EXPECT_EQ(dueCount(entries, now), 33u);

  // Due at its own midnight, not a second before.
  EXPECT_EQ(dueForReview(entries, kMidnight), std::vector<std::size_t>{29});
  EXPECT_TRUE(dueForReview(entries, kMidnight - 1).empty());
  EXPECT_EQ(dueCount(entries, kMidnight - 1), 0u);
  // The optional third argument replaces the limit of twenty.
  EXPECT_EQ(dueForReview(entries, now, 3), (std::vector<std::size_t>{29, 28, 27}));
  EXPECT_TRUE(dueForReview({}, now).empty());

  // Takes no current time: it is the smallest due in the list, here entry 29's, whether or not
  // that has passed.
  EXPECT_EQ(nextDue(entries), kMidnight);
  EXPECT_EQ(nextDue({}), std::nullopt);
}

// Month and day carry no leading zeros. The badge is empty at 0 and stops at "99+" from 100 on.
TEST(ReviewSchedule, MonthDayAndBadgeTexts) {
  {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(monthDayText(kNoon), "3月10日");
    EXPECT_EQ(monthDayText(1709767800), "3月6日");  // 2024-03-06 23:30 UTC
    EXPECT_EQ(monthDayText(1735689599), "12月31日");
    EXPECT_EQ(monthDayText(1735689600), "1月1日");
  }
  {
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The same moment as above, 23:30 UTC, is 00:30 in this zone.
    EXPECT_EQ(monthDayText(1709767800), "3月7日");  // already the next day in Berlin
  }
  const std::pair<std::size_t, const char*> badges[] = {
      {0, ""}, {1, "1"}, {9, "9"}, {10, "10"}, {99, "99"}, {100, "99+"}, {5000, "99+"}};
  for (const auto& [count, text] : badges) EXPECT_EQ(badgeText(count), text) << count;
}

// The form is strict: ten characters with two-digit month and day, and a date that exists.
// 2023-02-29 is refused, not carried over to March 1.
TEST(ReviewSchedule, LocalDatesReadBackAsTheirDaysFirstSecond) {
  struct Case {
    const char* zone;
    const char* date;
    std::optional<const char*> start;  // localText of the result; nullopt: not a date
  } cases[] = {
      {"UTC", "2024-03-10", "2024-03-10 00:00:00"},
      {"Asia/Shanghai", "2024-03-10", "2024-03-10 00:00:00"},
      // Midnight skipped by the clock change: the day's first second is 01:00.
      {"America/Havana", "2024-03-10", "2024-03-10 01:00:00"},
      {"UTC", "2024-02-29", "2024-02-29 00:00:00"},
      {"UTC", "2023-02-29", std::nullopt},
      {"UTC", "2024-13-01", std::nullopt},
      {"UTC", "2024-3-10", std::nullopt},
      {"UTC", "2024-03-10x", std::nullopt},
      {"UTC", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // Set before the date is read and kept until localText has run, since both depend on it.
    ScopedTimeZone zone(c.zone);
    const std::optional<WallSeconds> day = localDayOfDate(c.date);
    // Stops the test on a mismatch, so c.start is never dereferenced empty below.
    ASSERT_EQ(day.has_value(), c.start.has_value()) << c.zone << " " << c.date;
    if (day) {
      EXPECT_EQ(localText(*day), *c.start) << c.zone << " " << c.date;
    }
  }
}

// The limit is the start of the local day 16 days on, the interval of box 5. One second before
// midnight still belongs to March 9, so its limit is a day earlier, at kMidnight plus 15 days.
TEST(ReviewSchedule, NoDueLiesBeyondTheLongestInterval) {
  ScopedTimeZone zone("UTC");
  EXPECT_EQ(latestDue(kNoon), kMidnight + 16 * kDay);
  EXPECT_EQ(latestDue(kMidnight), kMidnight + 16 * kDay);
  EXPECT_EQ(latestDue(kMidnight - 1), kMidnight + 15 * kDay);
}

}  // namespace
}  // namespace wf

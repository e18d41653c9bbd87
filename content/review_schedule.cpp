/*
 * Works out when a word answered wrong is asked again, as pure functions of the entry and the time
 * passed in. afterAnswer turns one answer into the entry's next state, taking its due from
 * localDayStart, and dueForReview later picks the entries whose due has passed. Dates go through
 * the C library's local zone, so results depend on the zone in force at the call.
 */
#include "content/review_schedule.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>

namespace wf {

namespace {

constexpr int kTopBox = 5;

// The cast picks the platform's time_t. A failed conversion gives a zeroed tm, so callers never
// read an indeterminate date.
std::tm localDate(WallSeconds t) {
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm date{};
  if (!localtime_r(&when, &date)) date = std::tm{};
  return date;
}

}  // namespace

WallSeconds localDayStart(WallSeconds t, int days) {
  // Noon of the wanted day, which no clock change skips; mktime carries the day of the month
  // across months and years.
  std::tm noon = localDate(t);
  // The day may leave the month's range: March 30 plus 4 is day 34, which mktime turns into April
  // 3, filling in the tm_yday compared below.
  noon.tm_mday += days;
  noon.tm_hour = 12;
  noon.tm_min = 0;
  noon.tm_sec = 0;
  noon.tm_isdst = -1;
  const std::time_t n = std::mktime(&noon);
  if (n == static_cast<std::time_t>(-1)) return t + static_cast<WallSeconds>(days) * 86400;
  // The day's first second lies within 36 hours before its noon, and local dates only grow with
  // time: search for it, so a midnight skipped or doubled by a clock change needs no rule.
  auto inWantedDay = [&](WallSeconds s) {
    const std::tm d = localDate(s);
    return d.tm_year > noon.tm_year || (d.tm_year == noon.tm_year && d.tm_yday >= noon.tm_yday);
  };
  WallSeconds before = static_cast<WallSeconds>(n) - 36 * 3600;  // still the day before
  WallSeconds within = static_cast<WallSeconds>(n);
  // Bisection that keeps `before` ahead of the wanted day and `within` in it. The 129600-second
  // span closes in about 17 steps, leaving `within` on the day's first second.
  while (within - before > 1) {
    const WallSeconds mid = before + (within - before) / 2;
    (inWantedDay(mid) ? within : before) = mid;
  }
  return within;
}

// Doubles per box: 1, 2, 4, 8, 16 days for boxes 1 to 5. The cap also keeps the shift small for a
// larger box.
int reviewIntervalDays(int box) {
  return box <= 1 ? 1 : 1 << (std::min(box, kTopBox) - 1);
}

std::optional<ReviewEntry> afterAnswer(const std::optional<ReviewEntry>& entry, bool right,
                                       bool inReview, WallSeconds now) {
  if (!right) return ReviewEntry{1, localDayStart(now, 1)};
  if (!inReview || !entry) return entry;
  // A stored box outside 1..5 is pulled into range first: 0 counts as 1 and moves to box 2, 9
  // counts as 5 and leaves the notebook.
  const int box = std::clamp(entry->box, 1, kTopBox);
  if (box == kTopBox) return std::nullopt;
  return ReviewEntry{box + 1, localDayStart(now, reviewIntervalDays(box + 1))};
}

WallSeconds latestDue(WallSeconds now) {
  return localDayStart(now, reviewIntervalDays(kTopBox));
}

std::optional<WallSeconds> localDayOfDate(const std::string& date) {
  int year = 0;
  int month = 0;
  int day = 0;
  char rest = 0;
  // The trailing %c must find nothing: "2026-3-07x" has ten characters too, but gives four fields
  // and is refused.
  if (date.size() != 10 ||
      std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900) return std::nullopt;
  std::tm noon{};
  noon.tm_year = year - 1900;
  noon.tm_mon = month - 1;
  noon.tm_mday = day;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  const std::time_t n = std::mktime(&noon);
  // mktime carries impossible dates over: "2026-02-30" becomes March 2, and the changed day gives
  // it away.
  if (n == static_cast<std::time_t>(-1) || noon.tm_mday != day) return std::nullopt;
  return localDayStart(static_cast<WallSeconds>(n), 0);
}

std::vector<std::size_t> dueForReview(const std::vector<ReviewEntry>& entries, WallSeconds now,
                                      std::size_t limit) {
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].due <= now) due.push_back(i);
  // The index breaks ties because partial_sort is not stable.
  auto earlier = [&](std::size_t a, std::size_t b) {
    return entries[a].due != entries[b].due ? entries[a].due < entries[b].due : a < b;
  };
  const std::size_t keep = std::min(limit, due.size());
  std::partial_sort(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(keep), due.end(),
                    earlier);
  due.resize(keep);
  return due;
}

std::size_t dueCount(const std::vector<ReviewEntry>& entries, WallSeconds now) {
  return static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(), [now](const ReviewEntry& e) { return e.due <= now; }));
}

std::optional<WallSeconds> nextDue(const std::vector<ReviewEntry>& entries) {
  if (entries.empty()) return std::nullopt;
  return std::min_element(entries.begin(), entries.end(),
                          [](const ReviewEntry& a, const ReviewEntry& b) { return a.due < b.due; })
      ->due;
}

std::string monthDayText(WallSeconds t) {
  const std::tm date = localDate(t);
  return std::to_string(date.tm_mon + 1) + "月" + std::to_string(date.tm_mday) + "日";
}

std::string badgeText(std::size_t count) {
  if (count == 0) return {};
  if (count > 99) return "99+";
  return std::to_string(count);
}

}  // namespace wf

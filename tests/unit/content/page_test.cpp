/*
 * Checks the paging arithmetic that turns a current page, a record count, a page size and a scope
 * into page count, neighbours and a window of page numbers. The constructor derives these at once,
 * while setters only store until calcuate() is called. A table of cases runs both ways and expects
 * equal results.
 */
#include "content/page.h"

#include <gtest/gtest.h>

#include <climits>

namespace wf {
namespace {

struct Expected {
  int pageCount, pageRecordNo, first, last, next, prev, scopeStart, scopeLast;
};

void expectDerived(const Page& p, const Expected& e, const char* name) {
  EXPECT_EQ(p.getPageCount(), e.pageCount) << name;
  EXPECT_EQ(p.getPageRecordNo(), e.pageRecordNo) << name;
  EXPECT_EQ(p.getFirst(), e.first) << name;
  EXPECT_EQ(p.getLast(), e.last) << name;
  EXPECT_EQ(p.getNext(), e.next) << name;
  EXPECT_EQ(p.getPrev(), e.prev) << name;
  EXPECT_EQ(p.getScopeStart(), e.scopeStart) << name;
  EXPECT_EQ(p.getScopeLast(), e.scopeLast) << name;
}

TEST(Page, DerivedFields) {
  // The window starts half a scope before the current page and ends one scope later, so page 20
  // with scope 10 gives 15 to 25. At the end it slides back: page 28 of 30 gives 20 to 30. An odd
  // scope halves downwards, so page 10 with scope 7 gives 7 to 14.
  const struct {
    const char* name;
    int current, records, perPage, scope;
    Expected e;
  } cases[] = {
      {"1 of 8", 1, 8, 1, 10, {8, 0, 1, 8, 2, 1, 1, 8}},
      {"8 of 8", 8, 8, 1, 10, {8, 7, 1, 8, 8, 7, 1, 8}},
      {"5 of 8", 5, 8, 1, 10, {8, 4, 1, 8, 6, 4, 1, 8}},
      {"20 of 30", 20, 30, 1, 10, {30, 19, 1, 30, 21, 19, 15, 25}},
      {"28 of 30", 28, 30, 1, 10, {30, 27, 1, 30, 29, 27, 20, 30}},
      {"6 of 12", 6, 12, 1, 10, {12, 5, 1, 12, 7, 5, 1, 11}},
      {"1 of 0", 1, 0, 1, 10, {0, 0, 1, 0, 0, 1, 1, 0}},
      {"12 of 8", 12, 8, 1, 10, {8, 11, 1, 8, 8, 11, 1, 8}},
      {"2 of 25 by 10", 2, 25, 10, 10, {3, 10, 1, 3, 3, 1, 1, 3}},
      {"3 of 9 scope 5", 3, 9, 1, 5, {9, 2, 1, 9, 4, 2, 1, 6}},
      {"7 of 8 next capped", 7, 8, 1, 10, {8, 6, 1, 8, 8, 6, 1, 8}},
      {"2 of 2", 2, 2, 1, 10, {2, 1, 1, 2, 2, 1, 1, 2}},
      {"odd scope 7, 10 of 30", 10, 30, 1, 7, {30, 9, 1, 30, 11, 9, 7, 14}},
      {"extreme page", INT_MAX, 8, 1, 10, {8, INT_MAX - 1, 1, 8, 8, INT_MAX - 1, 1, 8}},
  };
  for (const auto& c : cases) {
    Page four(c.current, c.records, c.perPage, c.scope);
    expectDerived(four, c.e, c.name);
    EXPECT_EQ(four.getCurentPageNo(), c.current) << "the current page is never clamped";
    // calcuate() over the same inputs gives the constructor's result.
    Page other(1, 1, 1, 1);
    // The object starts from other inputs, so a derived value left over from its constructor would
    // show.
    other.setCurentPageNo(c.current);
    other.setRecordCount(c.records);
    other.setPageRecordCount(c.perPage);
    other.setScopeSize(c.scope);
    other.calcuate();
    expectDerived(other, c.e, c.name);
    if (c.perPage == 1 && c.scope == 10) expectDerived(Page(c.current, c.records), c.e, c.name);
  }
}

TEST(Page, SettersStoreOnlyUntilCalcuate) {
  Page p(1, 8);
  p.setCurentPageNo(4);
  EXPECT_EQ(p.getNext(), 2);
  EXPECT_EQ(p.getPrev(), 1);
  p.calcuate();
  EXPECT_EQ(p.getNext(), 5);
  EXPECT_EQ(p.getPrev(), 3);
  // A derived field can be overwritten directly, and the others do not follow.
  p.setLast(99);
  EXPECT_EQ(p.getLast(), 99);
  EXPECT_EQ(p.getPageCount(), 8);
}

TEST(Page, ZeroRecordsPerPageDoesNotCrash) {
  // A page size of zero yields zero pages, with no division by it.
  Page p(1, 8, 0, 10);
  EXPECT_EQ(p.getPageCount(), 0);
}

}  // namespace
}  // namespace wf

#include "content/page.h"

#include <climits>
#include <cmath>

namespace wf {

namespace {

struct Derived {
  int pageCount, pageRecordNo, first, last, next, prev, scopeStart, scopeLast;
};

int clamp(long long v) {
  return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

// Worked in 64 bits so that extreme inputs saturate instead of overflowing. A page record
// count below 1 is outside the contract; it gives no pages rather than a division by zero.
Derived derive(long long c, long long r, long long n, long long s) {
  Derived d;
  long long p =
      n >= 1 ? static_cast<long long>(std::ceil(static_cast<double>(r) / static_cast<double>(n)))
             : 0;
  d.pageCount = clamp(p);
  d.pageRecordNo = clamp(n * (c - 1));
  d.first = 1;
  d.last = d.pageCount;
  d.next = clamp(c + 1 < p ? c + 1 : p);
  d.prev = clamp(c - 1 > 1 ? c - 1 : 1);
  long long t = c - s / 2 > 1 ? c - s / 2 : 1;
  long long u = t + s < p ? t + s : p;
  // The window was cut off by the last page: push its start back so it still ends there.
  if (u - t < s) t = u - s > 1 ? u - s : 1;
  d.scopeStart = clamp(t);
  d.scopeLast = clamp(u);
  return d;
}

}  // namespace

Page::Page(int curentPageNo, int recordCount) : Page(curentPageNo, recordCount, 1, 10) {}

Page::Page(int curentPageNo, int recordCount, int pageRecordCount, int scopeSize)
    : curentPageNo_(curentPageNo),
      pageRecordCount_(pageRecordCount),
      recordCount_(recordCount),
      scopeSize_(scopeSize) {
  calcuate();
}

void Page::calcuate() {
  Derived d = derive(curentPageNo_, recordCount_, pageRecordCount_, scopeSize_);
  pageCount_ = d.pageCount;
  pageRecordNo_ = d.pageRecordNo;
  first_ = d.first;
  last_ = d.last;
  next_ = d.next;
  prev_ = d.prev;
  scopeStart_ = d.scopeStart;
  scopeLast_ = d.scopeLast;
}

}  // namespace wf

/*
 * Steps through books 1 to objNum as a ring, and brings an index outside that range back to an
 * end.
 */
#include "content/shelf.h"

namespace wf {

int nextBookIndex(int i, int objNum) {
  if (i < 2 || i > objNum) return objNum;
  return i - 1;
}

int prevBookIndex(int i, int objNum) {
  if (i >= objNum || i < 1) return 1;
  return i + 1;
}

bool isShelfIndex(int i, int objNum) {
  return i >= 1 && i <= objNum;
}

int shelfStartIndex(int i, int objNum) {
  return isShelfIndex(i, objNum) ? i : 1;
}

}  // namespace wf

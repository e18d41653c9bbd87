#pragma once

namespace wf {

// Index arithmetic of the bookshelf carousel over books 1 to objNum.

// The book a step of changeToNextBook brings in: the lower index, wrapping from 1 to objNum.
int nextBookIndex(int i, int objNum);
// The book a step of changeToPrevBook brings in: the higher index, wrapping from objNum to 1.
int prevBookIndex(int i, int objNum);
// The index has a cover on the shelf.
bool isShelfIndex(int i, int objNum);
// The book the shelf starts on: a stored index written by a build with a larger shelf (or any
// other index without a cover) starts on book 1.
int shelfStartIndex(int i, int objNum);

}  // namespace wf

// Links wf_content alone.
#include <cstdio>

#include "content/book_storage.h"

int main() {
  // Printing the result makes the program depend on the function.
  std::printf("%s\n", wf::getBookSaveFullPath("/tmp/", wf::BookId(7)).c_str());
  return 0;
}

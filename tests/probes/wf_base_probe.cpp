// Links wf_base alone.
#include <cstdio>

#include "engine/base/utf8.h"

int main(int argc, char** argv) {
  // Without an argument this prints 9, one for each letter.
  std::printf("%zu\n", wf::engine::utf8::length(argc > 1 ? argv[1] : "wordfinch"));
  return 0;
}

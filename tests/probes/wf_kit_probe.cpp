// Links wf_kit alone.
#include <cstdio>

#include "app/date_utils.h"

int main() {
  std::printf("%.0f\n", wf::DateUtils::getMillSecond());
  return 0;
}

// Links wf_platform alone.
#include <cstdio>
#include <string>

#include "engine/platform/platform.h"

int main() {
  wf::engine::PlatformOptions options;
  wf::engine::Platform platform;
  std::string error;
  // The platform is an output of this call; when it fails, the reason is printed and the program
  // exits with 1.
  if (!wf::engine::makeHeadlessPlatform(options, platform, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/checker/package_check.h"

// Any bytes as a textbook package: the walk must report, never crash or read out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wf::checker::PackageOptions options;
  options.id = 7;
  wf::checker::checkPackageBytes(std::string(reinterpret_cast<const char*>(data), size), options);
  return 0;
}

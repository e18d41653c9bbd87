#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/image.h"

// Any bytes as a picture: sized from the header, refused or decoded, never a crash or a read
// out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  wf::engine::decodeImage(std::string(reinterpret_cast<const char*>(data), size), error);
  return 0;
}

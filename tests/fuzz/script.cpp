// Automation scripts come from outside: any bytes must parse or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/automation/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto result =
      wf::engine::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result.ok && result.errorLine <= 0) __builtin_trap();
  return 0;
}

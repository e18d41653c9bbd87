#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/value.h"
#include "engine/storage/plist.h"

namespace {

// Touches every value so that a malformed tree would show up under the sanitizers.
size_t walk(const wf::engine::Value& v) {
  size_t n = 1 + v.asString().size() + static_cast<size_t>(v.asInt() & 1);
  for (const auto& [key, item] : v.asValueMap()) n += key.size() + walk(item);
  for (const auto& item : v.asValueVector()) n += walk(item);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wf::engine::PlistResult r =
      wf::engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
  if (r.ok) {
    volatile size_t sink = walk(r.root);
    (void)sink;
  } else if (!r.root.isNull()) {
    __builtin_trap();
  }
  return 0;
}

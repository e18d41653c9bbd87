/*
 * Turns ints into decimal text and reads them back, keeping no state.
 */
#include "content/convert.h"

#include "engine/base/leading_int.h"

namespace wf {

std::string int2str(const int& value) {
  return std::to_string(value);
}

int str2int(const std::string& text) {
  return engine::parseLeadingInt(text);
}

}  // namespace wf

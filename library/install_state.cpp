/*
 * Builds the text beside a progress bar: the caption "Loading" with 150 gives "Loading 100.0%",
 * and with -1 just "Loading".
 */
#include "library/install_state.h"

#include <cstdio>

namespace wf {

std::string progressCaption(const std::string& caption, float percent) {
  char text[512];
  if (percent < 0) {
    std::snprintf(text, sizeof text, "%s", caption.c_str());
  } else {
    std::snprintf(text, sizeof text, "%s %.1f%%", caption.c_str(),
                  static_cast<double>(percent > 100 ? 100 : percent));
  }
  return text;
}

}  // namespace wf

#include "engine/platform/web/web_url_opener.h"

#include <emscripten.h>

#include "engine/platform/sdl/xdg_url_opener.h"

namespace wf::engine {

bool WebUrlOpener::open(const std::string& url) {
  // The same rule as the desktop's opener: a plain web address only, never script.
  if (!XdgUrlOpener::acceptable(url)) return false;
  int opened = EM_ASM_INT(
      {
        const w = window.open(UTF8ToString($0), "_blank", "noopener");
        return w ? 1 : 0;
      },
      url.c_str());
  // With noopener the browser answers null even when it opened the tab.
  (void)opened;
  return true;
}

}  // namespace wf::engine

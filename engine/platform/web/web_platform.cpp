// The browser's backend: SDL2's Emscripten video and audio, the bundled label fonts through
// SDL_ttf, the browser's clock, and tabs for web pages. It stands where the desktop window
// backend stands, behind the same entry point.
#include <memory>

#include "engine/platform/null_host.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/label_fonts.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/ttf_text_rasterizer.h"
#include "engine/platform/steady_clock.h"
#include "engine/platform/web/web_url_opener.h"

namespace wf::engine {

bool makeWindowPlatform(const PlatformOptions& options, Platform& out, std::string& error) {
  auto window = SdlWindow::open(options, error);
  if (!window) return false;
  out.window = std::move(window);
  out.clock = std::make_unique<SteadyClock>();
  // Browsers keep audio suspended until the first touch; SDL resumes it then.
  out.audio = std::make_unique<SdlAudio>();
  out.text = std::make_unique<TtfTextRasterizer>(labelFaceFiles({options.labelFontFolder}));
  out.urlOpener = std::make_unique<WebUrlOpener>();
  out.host = std::make_unique<NullHostBridge>();
  out.virtualClock = nullptr;
  return true;
}

}  // namespace wf::engine

/*
 * Fills a Platform with an SDL window, sound, label text, a URL opener and a real-time clock. The
 * window is opened first, and its failure is the one reported here, so a false return leaves `out`
 * untouched.
 */
#include <memory>

#include "engine/platform/null_host.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/label_fonts.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/ttf_text_rasterizer.h"
#include "engine/platform/sdl/xdg_url_opener.h"
#include "engine/platform/steady_clock.h"

namespace wf::engine {

bool makeWindowPlatform(const PlatformOptions& options, Platform& out, std::string& error) {
  auto window = SdlWindow::open(options, error);
  if (!window) return false;
  out.window = std::move(window);
  out.clock = std::make_unique<SteadyClock>();
  // Without a sound device the app still runs; it is only silent.
  out.audio = std::make_unique<SdlAudio>();
  out.text = std::make_unique<TtfTextRasterizer>(
      labelFaceFiles({options.labelFontFolder, defaultLabelFontFolder()}));
  out.urlOpener = std::make_unique<XdgUrlOpener>();
  out.host = std::make_unique<NullHostBridge>();
  // Time comes from the steady clock alone; null also clears a pointer left in a reused Platform.
  out.virtualClock = nullptr;
  return true;
}

}  // namespace wf::engine

#include <SDL.h>

#include <memory>

#include "engine/platform/headless/headless_window.h"
#include "engine/platform/headless/virtual_audio.h"
#include "engine/platform/null_host.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/label_fonts.h"
#include "engine/platform/sdl/ttf_text_rasterizer.h"
#include "engine/platform/sdl/xdg_url_opener.h"

namespace wf::engine {

namespace {

// Tests and scripts must not start a browser: the address is checked and handed over nowhere.
class HeadlessUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override { return XdgUrlOpener::acceptable(url); }
};

}  // namespace

bool makeHeadlessPlatform(const PlatformOptions& options, Platform& out, std::string& error) {
  // Left to itself SDL would look for a real display and sound card; headless must never touch
  // either, whatever the environment says.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  auto window = HeadlessWindow::open(options.width, options.height, error);
  if (!window) return false;
  auto clock = std::make_unique<VirtualClock>();
  out.virtualClock = clock.get();
  out.audio = std::make_unique<VirtualAudio>(*clock);
  out.clock = std::move(clock);
  out.window = std::move(window);
  out.text = std::make_unique<TtfTextRasterizer>(
      labelFaceFiles({options.labelFontFolder, defaultLabelFontFolder()}));
  out.urlOpener = std::make_unique<HeadlessUrlOpener>();
  out.host = std::make_unique<NullHostBridge>();
  return true;
}

}  // namespace wf::engine

#pragma once

#include <memory>
#include <string>

#include "engine/platform/audio_output.h"
#include "engine/platform/clock.h"
#include "engine/platform/host.h"
#include "engine/platform/text_rasterizer.h"
#include "engine/platform/window.h"

namespace wf::engine {

struct PlatformOptions {
  int width = 480;
  int height = 800;
  // The window title.
  std::string title;
  // Where the label fonts are looked for first (a resources folder's "fonts"); the build's own
  // folder follows.
  std::string labelFontFolder;
};

// Everything the engine needs from the outside world. Built once at start-up by one backend.
struct Platform {
  std::unique_ptr<Window> window;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<TextRasterizer> text;
  std::unique_ptr<UrlOpener> urlOpener;
  std::unique_ptr<HostBridge> host;
  // Headless only: the virtual clock the frame loop advances (null in a window).
  VirtualClock* virtualClock = nullptr;
};

// The SDL2 window backend. Fails (returns false, message set) when no display can be opened.
[[nodiscard]] bool makeWindowPlatform(const PlatformOptions& options, Platform& out,
                                      std::string& error);
// The headless backend: offscreen surface, virtual clock, virtual audio with real durations.
[[nodiscard]] bool makeHeadlessPlatform(const PlatformOptions& options, Platform& out,
                                        std::string& error);

}  // namespace wf::engine

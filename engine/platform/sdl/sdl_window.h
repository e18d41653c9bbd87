#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/window.h"

struct SDL_Window;
union SDL_Event;

namespace wf::engine {

// A fixed-size SDL2 window. The mouse acts as a single finger; so does the first finger on a
// touch screen.
class SdlWindow : public Window {
 public:
  // Null (error set) when no display or renderer could be opened.
  [[nodiscard]] static std::unique_ptr<SdlWindow> open(const PlatformOptions& options,
                                                       std::string& error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  Size size() const override;
  Renderer& renderer() override { return *renderer_; }
  bool pollEvent(InputEvent& event) override;
  void setTextInput(bool on, const Rect& caretBox) override;
  void postEvent(const InputEvent& event) override;
  void waitForEvent(double seconds) override;
  void wake() override;
  bool hasPendingEvent() override;

 private:
  SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer);
  bool translate(const SDL_Event& sdl, InputEvent& event);
  Vec2 toWindow(float x, float y) const;

  SDL_Window* window_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::deque<InputEvent> posted_;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  long long finger_ = 0;
  // The event type wake() pushes; one at a time is pending at most.
  std::uint32_t wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
};

}  // namespace wf::engine

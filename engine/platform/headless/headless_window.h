#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/window.h"

struct SDL_Surface;

namespace wf::engine {

// An offscreen RGBA surface drawn by the same renderer as the window; input comes only from
// postEvent (scripts and tests). A WindowResized event posted gives the surface its new size
// when it is taken, as a window's would have by then; what was drawn is gone.
class HeadlessWindow : public Window {
 public:
  [[nodiscard]] static std::unique_ptr<HeadlessWindow> open(int width, int height,
                                                            std::string& error);
  ~HeadlessWindow() override;
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  Size size() const override;
  Renderer& renderer() override { return *renderer_; }
  bool pollEvent(InputEvent& event) override;
  void setTextInput(bool on, const Rect& caretBox) override;
  void postEvent(const InputEvent& event) override;

  bool textInputOn() const { return textInput_; }

 private:
  HeadlessWindow(std::vector<std::uint32_t> pixels, SDL_Surface* surface,
                 std::unique_ptr<SdlRenderer> renderer);
  // The surface now shows `width` x `height` fresh pixels; the renderer (and every texture it
  // made) stays. False for a size the surface cannot take.
  bool resize(int width, int height);

  // The surface's pixels, owned here so the surface can change size under its renderer.
  std::vector<std::uint32_t> pixels_;
  SDL_Surface* surface_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::deque<InputEvent> events_;
  bool textInput_ = false;
};

}  // namespace wf::engine

#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_renderer.h"
#include "engine/platform/window.h"

struct SDL_Surface;

namespace wf::engine {

// An offscreen RGBA surface drawn by the same renderer as the window; input comes only from
// postEvent (scripts and tests).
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
  HeadlessWindow(SDL_Surface* surface, std::unique_ptr<SdlRenderer> renderer);

  SDL_Surface* surface_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::deque<InputEvent> events_;
  bool textInput_ = false;
};

}  // namespace wf::engine

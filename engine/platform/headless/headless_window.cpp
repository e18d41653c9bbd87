#include "engine/platform/headless/headless_window.h"

#include <SDL.h>

namespace wf::engine {

std::unique_ptr<HeadlessWindow> HeadlessWindow::open(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error = "invalid surface size";
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    error = std::string("cannot create the offscreen surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    error = std::string("cannot create the software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<HeadlessWindow>(
      new HeadlessWindow(surface, std::make_unique<SdlRenderer>(renderer)));
}

HeadlessWindow::HeadlessWindow(SDL_Surface* surface, std::unique_ptr<SdlRenderer> renderer)
    : surface_(surface), renderer_(std::move(renderer)) {}

HeadlessWindow::~HeadlessWindow() {
  // The renderer draws into the surface, so it goes first.
  renderer_.reset();
  SDL_FreeSurface(surface_);
}

Size HeadlessWindow::size() const {
  return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
}

bool HeadlessWindow::pollEvent(InputEvent& event) {
  if (events_.empty()) return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

void HeadlessWindow::setTextInput(bool on, const Rect&) {
  textInput_ = on;
}

void HeadlessWindow::postEvent(const InputEvent& event) {
  events_.push_back(event);
}

}  // namespace wf::engine

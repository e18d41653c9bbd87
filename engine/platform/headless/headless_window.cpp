#include "engine/platform/headless/headless_window.h"

#include <SDL.h>

namespace wf::engine {

namespace {

bool validSize(int width, int height) {
  return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

}  // namespace

std::unique_ptr<HeadlessWindow> HeadlessWindow::open(int width, int height, std::string& error) {
  if (!validSize(width, height)) {
    error = "invalid surface size";
    return nullptr;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
  // Over pixels of our own (SDL_PREALLOC): freeing the surface leaves them to us.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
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
      new HeadlessWindow(std::move(pixels), surface, std::make_unique<SdlRenderer>(renderer)));
}

HeadlessWindow::HeadlessWindow(std::vector<std::uint32_t> pixels, SDL_Surface* surface,
                               std::unique_ptr<SdlRenderer> renderer)
    : pixels_(std::move(pixels)), surface_(surface), renderer_(std::move(renderer)) {}

bool HeadlessWindow::resize(int width, int height) {
  if (!validSize(width, height)) return false;
  if (width == surface_->w && height == surface_->h) return true;
  // The software renderer draws into whatever the surface holds when it draws, so the surface
  // takes the new pixels in place and the renderer, its textures included, carries on.
  pixels_.assign(static_cast<std::size_t>(width) * height, 0);
  surface_->pixels = pixels_.data();
  surface_->w = width;
  surface_->h = height;
  surface_->pitch = width * 4;
  SDL_SetClipRect(surface_, nullptr);
  renderer_->outputResized();
  return true;
}

HeadlessWindow::~HeadlessWindow() {
  // The renderer draws into the surface, so it goes first.
  renderer_.reset();
  SDL_FreeSurface(surface_);
}

Size HeadlessWindow::size() const {
  return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
}

bool HeadlessWindow::pollEvent(InputEvent& event) {
  while (!events_.empty()) {
    event = std::move(events_.front());
    events_.pop_front();
    if (event.kind != InputEvent::Kind::WindowResized) return true;
    // A size the surface cannot take is no resize at all.
    if (resize(static_cast<int>(event.size.width), static_cast<int>(event.size.height))) {
      event.size = size();
      return true;
    }
  }
  return false;
}

void HeadlessWindow::setTextInput(bool on, const Rect&) {
  textInput_ = on;
}

void HeadlessWindow::postEvent(const InputEvent& event) {
  events_.push_back(event);
}

}  // namespace wf::engine

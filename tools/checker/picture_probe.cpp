#include "tools/checker/picture_probe.h"

#include <SDL.h>
#include <SDL_image.h>

namespace wf::checker {

bool probePicture(const std::string& bytes, PictureSize& size) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return false;
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (surface == nullptr) return false;
  size.width = surface->w;
  size.height = surface->h;
  SDL_FreeSurface(surface);
  return size.width > 0 && size.height > 0;
}

}  // namespace wf::checker

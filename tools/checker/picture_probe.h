#pragma once

#include <string>

namespace wf::checker {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Decodes a PNG or JPEG held in memory, its size read from the header first (one above the
// side limit is refused undecoded); false with the reason when the bytes are not a picture.
bool probePicture(const std::string& bytes, PictureSize& size, std::string& error);

}  // namespace wf::checker

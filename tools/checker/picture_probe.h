#pragma once

#include <string>

namespace wf::checker {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Decodes a PNG or JPEG held in memory; false when the bytes are not a picture.
bool probePicture(const std::string& bytes, PictureSize& size);

}  // namespace wf::checker

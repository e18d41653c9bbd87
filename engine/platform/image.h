#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wf::engine {

// Decoded pixels, RGBA8 row-major, top row first. Plain data: safe to make on a worker thread.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes a PNG or JPEG file. Thread-safe. An unreadable or non-image file gives nothing.
std::optional<PixelImage> decodeImageFile(const std::string& path);

// Writes pixels as a PNG file; false when the file could not be written completely.
bool writePng(const PixelImage& image, const std::string& path);

}  // namespace wf::engine

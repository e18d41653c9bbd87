#pragma once

#include <optional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/platform/image.h"

namespace wf::engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
  std::string fontFamily = "Arial";
  float fontSize = 12;
  Color color = kWhite;
  // A zero width means one line per explicit line break, no wrapping; a zero height fits the text.
  Size dimensions;
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
};

// Turns UTF-8 text into pixels. Main thread only (the font library is not thread-safe).
// The faces are the label fonts the app ships, the same on every machine.
class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  virtual std::optional<PixelImage> rasterize(const std::string& utf8, const TextStyle& style) = 0;
};

}  // namespace wf::engine

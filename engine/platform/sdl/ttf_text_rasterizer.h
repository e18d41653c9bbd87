#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sdl/font_locator.h"
#include "engine/platform/text_rasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace wf::engine {

// Text through SDL2_ttf with the face fontconfig gives for the family (with Chinese coverage).
// Used by both backends so captions look the same in the window and in screenshots.
class TtfTextRasterizer : public TextRasterizer {
 public:
  TtfTextRasterizer();
  ~TtfTextRasterizer() override;
  TtfTextRasterizer(const TtfTextRasterizer&) = delete;
  TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

  std::optional<PixelImage> rasterize(const std::string& utf8, const TextStyle& style) override;

 private:
  TTF_Font* font(const std::string& family, int pixelSize);
  std::vector<std::string> layoutLines(TTF_Font* font, const std::string& utf8, int width);

  bool ready_ = false;
  FontLocator locator_;
  // Opened faces by file, face index and size.
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace wf::engine

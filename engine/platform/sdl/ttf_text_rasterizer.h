#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sdl/font_locator.h"
#include "engine/platform/text_rasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace wf::engine {

// Text through SDL2_ttf with the face fontconfig gives for the family (with Chinese coverage);
// characters that face has no glyph for are drawn with a face that has one. Used by both
// backends so captions look the same in the window and in screenshots.
class TtfTextRasterizer : public TextRasterizer {
 public:
  TtfTextRasterizer();
  ~TtfTextRasterizer() override;
  TtfTextRasterizer(const TtfTextRasterizer&) = delete;
  TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

  std::optional<PixelImage> rasterize(const std::string& utf8, const TextStyle& style) override;
  // The lines rasterize draws the text in (none when no face is at hand).
  std::vector<std::string> lines(const std::string& utf8, const TextStyle& style);

 private:
  // A stretch of a line drawn with one face.
  struct Run {
    TTF_Font* font;
    std::string text;
    int width = 0;
  };

  static int pixelSizeOf(const TextStyle& style);
  // The style's face, after keeping the caches bounded; null when there is none.
  TTF_Font* primaryFace(const TextStyle& style);
  TTF_Font* open(const FontFace& face, int pixelSize);
  TTF_Font* font(const std::string& family, int pixelSize);
  // A face at the size with a glyph for the character; null when the system has none.
  TTF_Font* fallback(char32_t c, int pixelSize);
  // The face that draws the character in text of the primary face: the primary when it has it.
  TTF_Font* faceFor(TTF_Font* primary, int pixelSize, char32_t c);
  // The line's runs, each measured.
  std::vector<Run> runsOf(TTF_Font* primary, int pixelSize, const std::string& line);
  static int widthOfRuns(const std::vector<Run>& runs);
  int lineWidth(TTF_Font* primary, int pixelSize, const std::string& line);
  std::vector<std::string> layoutLines(TTF_Font* font, int pixelSize, const std::string& utf8,
                                       int width);

  bool ready_ = false;
  FontLocator locator_;
  // Opened faces by file, face index and size.
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  // faceFor's answers by primary face (which has its size) and character; emptied with fonts_.
  std::map<std::pair<TTF_Font*, char32_t>, TTF_Font*> faces_;
};

}  // namespace wf::engine

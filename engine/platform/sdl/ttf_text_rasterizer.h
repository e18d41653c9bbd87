#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/text_rasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace wf::engine {

// Text through SDL2_ttf with the label faces, opened by file (no font lookup of the system's): the
// first face draws every label, and characters it has no glyph for are drawn with the next face
// that has one. The style's family is not looked at: there is one label face. Used by both
// backends so captions look the same in the window and in screenshots.
class TtfTextRasterizer : public TextRasterizer {
 public:
  // `faceFiles` in the order a character is looked for (labelFaceFiles gives the shipped ones).
  explicit TtfTextRasterizer(std::vector<std::string> faceFiles);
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
  TTF_Font* open(std::size_t face, int pixelSize);
  // A face after the primary at the size with a glyph for the character; null when none has.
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
  std::vector<std::string> faceFiles_;
  // Opened faces by face and size.
  std::map<std::pair<std::size_t, int>, TTF_Font*> fonts_;
  // faceFor's answers by primary face (which has its size) and character; emptied with fonts_.
  std::map<std::pair<TTF_Font*, char32_t>, TTF_Font*> faces_;
};

}  // namespace wf::engine

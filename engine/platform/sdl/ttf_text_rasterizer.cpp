#include "engine/platform/sdl/ttf_text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

namespace wf::engine {

namespace {

constexpr std::size_t kMaxOpenFonts = 32;
// Bounds the per-character face cache whatever text arrives.
constexpr std::size_t kMaxCachedCharacters = 4096;
// A text picture is at most this many pixels a side, far beyond any screen; what lies past it
// is cut, so no text asks for a picture beyond memory or beyond what the renderer can draw.
constexpr int kMaxPictureSide = 16384;

// Scripts written without spaces between words break between any two characters.
bool breaksAnywhere(char32_t c) {
  // Full-width marks such as U+FF0C fall in these ranges and become pieces of their own; the curly
  // quotes around U+201C do not and stay attached to neighbouring words.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Marks that close a phrase never begin a line; marks that open one never end a line.
bool closesPhrase(char32_t c) {
  return std::u32string_view(U"，。、；：？！”’）」』》】").find(c) != std::u32string_view::npos;
}

bool opensPhrase(char32_t c) {
  return std::u32string_view(U"“‘（「『《【").find(c) != std::u32string_view::npos;
}

// Byte length of the UTF-8 sequence starting with this byte (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  // 0xC0 and 0xC1 could only begin overlong forms, so they count as stray, like the continuation
  // bytes 0x80 to 0xBF.
  if (lead >= 0xC2) return 2;
  return 1;
}

// The caller must have cut n to the bytes left in s. For E4 B8 AD, 0x4 << 12, 0x38 << 6 and 0x2D
// combine to U+4E2D.
char32_t decodeAt(const std::string& s, std::size_t i, std::size_t n) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  switch (n) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

// Start of the last character of non-empty text.
std::size_t lastCharacterStart(const std::string& s) {
  // Empty text would make this index wrap around. In a one-byte letter followed by a three-byte
  // character, i steps back from 3 to 1.
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

char32_t firstCharacter(const std::string& s) {
  return decodeAt(s, 0, std::min(sequenceLength(static_cast<unsigned char>(s[0])), s.size()));
}

char32_t lastCharacter(const std::string& s) {
  const std::size_t i = lastCharacterStart(s);
  return decodeAt(s, i, s.size() - i);
}

// Pieces a line may break between: a word with the spaces that follow it, or one character of
// a script without spaces.
std::vector<std::string> breakPieces(const std::string& paragraph) {
  // Joined together, the pieces give the paragraph back unchanged. "ab  cd中e" becomes "ab  ",
  // "cd", "中" and "e"; leading spaces form a piece of their own.
  std::vector<std::string> pieces;
  std::string current;
  bool inSpaces = false;
  for (std::size_t i = 0; i < paragraph.size();) {
    std::size_t n =
        std::min(sequenceLength(static_cast<unsigned char>(paragraph[i])), paragraph.size() - i);
    const char32_t c = decodeAt(paragraph, i, n);
    const std::string ch = paragraph.substr(i, n);
    i += n;
    if (breaksAnywhere(c)) {
      if (!current.empty()) pieces.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before being filled again.
      current.clear();
      pieces.push_back(ch);
      inSpaces = false;
      continue;
    }
    const bool space = c == ' ' || c == '\t';
    if (!space && inSpaces && !current.empty()) {
      pieces.push_back(std::move(current));
      current.clear();
    }
    inSpaces = space;
    current += ch;
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

// Text that is empty or cannot be measured counts as 0 wide, so it takes no room in a line.
int textWidth(TTF_Font* font, const std::string& text) {
  int w = 0;
  int h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Spaces hanging over the end of a wrapped line neither count towards its width nor shift centred
// or right-aligned text.
std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

using WidthOf = std::function<int(const std::string&)>;

// Where a full line is about to end and the next to begin with `next`: moves the line's last
// characters down while the next line would begin with a closing mark or this one end with an
// opening mark. Nothing moves when that would empty the line, split at a space, or make the next
// line too wide; then the break stays where it was.
void keepPunctuationTogether(const WidthOf& widthOf, std::string& line, std::string& next,
                             int width) {
  // Works on copies so that giving up leaves both lines as they were. With line "你好" and next "，",
  // the loop carries 好 down, giving "你" and "好，".
  std::string kept = line;
  std::string carried = next;
  while (kept.size() > 1) {
    const char32_t last = lastCharacter(kept);
    if (!closesPhrase(firstCharacter(carried)) && !opensPhrase(last)) break;
    const std::size_t at = lastCharacterStart(kept);
    if (at == 0 || last == ' ' || last == '\t') return;
    carried = kept.substr(at) + carried;
    kept.erase(at);
  }
  // Only the carried text needs measuring, since the kept line has become shorter.
  if (kept.size() == line.size() || widthOf(trimRight(carried)) > width) return;
  line = std::move(kept);
  next = std::move(carried);
}

// Splits a piece too wide for a line into lines of whole characters.
void splitByCharacter(const WidthOf& widthOf, const std::string& piece, int width,
                      std::vector<std::string>& lines, std::string& line) {
  // Starts on whatever the current line already holds, and leaves the unfinished rest in line for
  // layoutLines to continue.
  for (std::size_t i = 0; i < piece.size();) {
    std::size_t n =
        std::min(sequenceLength(static_cast<unsigned char>(piece[i])), piece.size() - i);
    std::string candidate = line + piece.substr(i, n);
    // An empty line takes any character, so one wider than the width gets a line to itself and is
    // not lost.
    if (!line.empty() && widthOf(trimRight(candidate)) > width) {
      lines.push_back(trimRight(line));
      line = piece.substr(i, n);
    } else {
      line = std::move(candidate);
    }
    i += n;
  }
}

std::string sanitise(const std::string& utf8) {
  // Invalid sequences would make the font library refuse the whole line.
  std::string clean;
  clean.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t n = sequenceLength(lead);
    bool valid = lead < 0x80 || n > 1;
    // This must come before the loop below, which would otherwise read past the end of a sequence
    // cut short.
    if (valid && i + n > utf8.size()) valid = false;
    for (std::size_t k = 1; valid && k < n; ++k) {
      valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    }
    // Dropping carriage returns turns "\r\n" into the "\n" that layoutLines splits at.
    if (valid && lead != '\r') clean.append(utf8, i, n);
    // After a bad lead only one byte is skipped, so in E4 41 the letter 41 survives.
    i += valid ? n : 1;
  }
  return clean;
}

// The start of the text that reaches `width` pixels, and one character more for the glyph the
// edge cuts: a run far past the picture's edge is never drawn whole.
std::string visiblePart(TTF_Font* font, const std::string& text, int width) {
  int extent = 0;
  int count = 0;
  if (TTF_MeasureUTF8(font, text.c_str(), width, &extent, &count) != 0) return text;
  std::size_t end = 0;
  for (int n = 0; n <= count && end < text.size(); ++n) {
    end += std::min(sequenceLength(static_cast<unsigned char>(text[end])), text.size() - end);
  }
  return text.substr(0, end);
}

// Draws the text with the face into the image with its top-left corner at (left, top), keeping
// the stronger ink where pieces overlap.
void blitText(PixelImage& image, TTF_Font* font, const std::string& text, SDL_Color color,
              std::uint8_t alphaScale, int left, int top) {
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), color);
  if (rendered == nullptr) return;
  // RGBA32 means the bytes R, G, B, A in memory order on any machine, the layout written to the
  // image.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (rgba == nullptr) return;
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    const int dy = top + y;
    // Text can stick out of a fixed-size image on any side, with negative offsets when it is
    // centred or aligned to the far edge, so each pixel is checked.
    if (dy < 0 || dy >= image.height) continue;
    for (int x = 0; x < rgba->w; ++x) {
      const int dx = left + x;
      if (dx < 0 || dx >= image.width) continue;
      // Source rows are pitch bytes apart, which may be more than w * 4; the image's rows are
      // packed.
      const std::uint8_t* s = src + static_cast<std::size_t>(rgba->pitch) * y + x * 4;
      std::uint8_t* d = image.rgba.data() + (static_cast<std::size_t>(dy) * image.width + dx) * 4;
      // The text is rendered opaque and the style's alpha applied here: coverage 128 with alpha
      // 128 gives 16384 / 255 = 64.
      const std::uint8_t alpha =
          static_cast<std::uint8_t>(s[3] * static_cast<unsigned>(alphaScale) / 255);
      if (alpha >= d[3]) {
        std::memcpy(d, s, 3);
        d[3] = alpha;
      }
    }
  }
  SDL_FreeSurface(rgba);
}

}  // namespace

TtfTextRasterizer::TtfTextRasterizer(std::vector<std::string> faceFiles)
    : ready_(TTF_Init() == 0), faceFiles_(std::move(faceFiles)) {}

TtfTextRasterizer::~TtfTextRasterizer() {
  // Fonts must be closed while the library is still up, so before TTF_Quit.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ready_) TTF_Quit();
}

TTF_Font* TtfTextRasterizer::open(std::size_t face, int pixelSize) {
  auto key = std::make_pair(face, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* opened = TTF_OpenFont(faceFiles_[face].c_str(), pixelSize);
  if (opened == nullptr) return nullptr;
  fonts_.emplace(key, opened);
  return opened;
}

TTF_Font* TtfTextRasterizer::fallback(char32_t c, int pixelSize) {
  // The primary is the first face that opens; the others follow it in order.
  bool afterPrimary = false;
  for (std::size_t face = 0; face < faceFiles_.size(); ++face) {
    TTF_Font* other = open(face, pixelSize);
    if (other == nullptr) continue;
    if (afterPrimary && TTF_GlyphIsProvided32(other, c)) return other;
    afterPrimary = true;
  }
  return nullptr;
}

TTF_Font* TtfTextRasterizer::faceFor(TTF_Font* primary, int pixelSize, char32_t c) {
  const auto key = std::make_pair(primary, c);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  // The primary is also the stored answer when no face has the glyph, so the search is not
  // repeated for each occurrence.
  TTF_Font* face = primary;
  if (!TTF_GlyphIsProvided32(primary, c)) {
    if (TTF_Font* other = fallback(c, pixelSize)) face = other;
  }
  faces_.emplace(key, face);
  return face;
}

std::vector<TtfTextRasterizer::Run> TtfTextRasterizer::runsOf(TTF_Font* primary, int pixelSize,
                                                              const std::string& line) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n =
        std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
    const char32_t c = decodeAt(line, i, n);
    // ASCII stays with the primary without a lookup. If the primary lacks 中, "Hi中" gives two runs,
    // "Hi" and "中".
    TTF_Font* face = c < 0x80 ? primary : faceFor(primary, pixelSize, c);
    if (runs.empty() || runs.back().font != face) runs.push_back({face, {}});
    runs.back().text.append(line, i, n);
    i += n;
  }
  // Measured once the runs are complete, because kerning can make a run's width differ from the
  // sum of its characters.
  for (Run& run : runs) run.width = textWidth(run.font, run.text);
  return runs;
}

int TtfTextRasterizer::widthOfRuns(const std::vector<Run>& runs) {
  int width = 0;
  for (const Run& run : runs) width += run.width;
  return width;
}

int TtfTextRasterizer::lineWidth(TTF_Font* primary, int pixelSize, const std::string& line) {
  return widthOfRuns(runsOf(primary, pixelSize, line));
}

std::vector<std::string> TtfTextRasterizer::layoutLines(TTF_Font* font, int pixelSize,
                                                        const std::string& utf8, int width) {
  const WidthOf widthOf = [&](const std::string& text) { return lineWidth(font, pixelSize, text); };
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Yields at least one line: empty text gives one empty line, and "a\n" gives "a" and an empty
  // one.
  while (true) {
    const std::size_t end = utf8.find('\n', start);
    const std::string paragraph =
        utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Without a width each paragraph stays one line, trailing spaces included.
    if (width <= 0) {
      lines.push_back(paragraph);
    } else {
      std::string line;
      for (const auto& piece : breakPieces(paragraph)) {
        const std::string candidate = line + piece;
        if (widthOf(trimRight(candidate)) <= width) {
          // Kept untrimmed, since the spaces belong between this piece and the next if that one
          // fits too.
          line = candidate;
        } else if (widthOf(trimRight(piece)) <= width) {
          std::string next = piece;
          if (!line.empty()) {
            keepPunctuationTogether(widthOf, line, next, width);
            lines.push_back(trimRight(line));
          }
          line = std::move(next);
        } else {
          splitByCharacter(widthOf, piece, width, lines, line);
        }
      }
      // Flushes the rest of the paragraph; for an empty paragraph this is what keeps its blank
      // line.
      lines.push_back(trimRight(line));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

int TtfTextRasterizer::pixelSizeOf(const TextStyle& style) {
  // A size of 0.3 rounds to 0 and is raised to 1; 900 is cut to 512.
  return std::clamp(static_cast<int>(std::lround(style.fontSize)), 1, 512);
}

TTF_Font* TtfTextRasterizer::primaryFace(const TextStyle& style) {
  if (!ready_) return nullptr;
  // Closed only here, before any face of this text is in hand.
  if (fonts_.size() >= kMaxOpenFonts) {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    faces_.clear();
  }
  if (faces_.size() >= kMaxCachedCharacters) faces_.clear();
  for (std::size_t face = 0; face < faceFiles_.size(); ++face) {
    if (TTF_Font* opened = open(face, pixelSizeOf(style))) return opened;
  }
  return nullptr;
}

std::vector<std::string> TtfTextRasterizer::lines(const std::string& utf8, const TextStyle& style) {
  TTF_Font* face = primaryFace(style);
  if (face == nullptr) return {};
  // A width that rounds to 0 or less means no wrapping, and in rasterize an image as wide as its
  // text.
  const int fixedWidth = std::max(0, static_cast<int>(std::lround(style.dimensions.width)));
  return layoutLines(face, pixelSizeOf(style), sanitise(utf8), fixedWidth);
}

std::optional<PixelImage> TtfTextRasterizer::rasterize(const std::string& utf8,
                                                       const TextStyle& style) {
  TTF_Font* face = primaryFace(style);
  if (face == nullptr) return std::nullopt;
  const int pixelSize = pixelSizeOf(style);

  const int fixedWidth = std::max(0, static_cast<int>(std::lround(style.dimensions.width)));
  const int fixedHeight = std::max(0, static_cast<int>(std::lround(style.dimensions.height)));
  const auto lines = layoutLines(face, pixelSize, sanitise(utf8), fixedWidth);
  const int lineHeight = std::max(TTF_FontLineSkip(face), 1);

  // Each line's runs are found and measured once, for the size and for drawing.
  std::vector<std::vector<Run>> lineRuns;
  lineRuns.reserve(lines.size());
  int contentWidth = 0;
  for (const auto& line : lines) {
    lineRuns.push_back(runsOf(face, pixelSize, line));
    contentWidth = std::max(contentWidth, widthOfRuns(lineRuns.back()));
  }
  const int contentHeight = lineHeight * static_cast<int>(lines.size());
  PixelImage image;
  image.width = std::min(fixedWidth > 0 ? fixedWidth : std::max(contentWidth, 1), kMaxPictureSide);
  image.height = std::min(fixedHeight > 0 ? fixedHeight : contentHeight, kMaxPictureSide);
  image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);

  int top = 0;
  if (style.vAlign == TextVAlign::Center) top = (image.height - contentHeight) / 2;
  if (style.vAlign == TextVAlign::Bottom) top = image.height - contentHeight;

  const SDL_Color color{style.color.r, style.color.g, style.color.b, 255};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<Run>& runs = lineRuns[i];
    const int width = widthOfRuns(runs);
    int left = 0;
    if (style.hAlign == TextHAlign::Center) left = (image.width - width) / 2;
    if (style.hAlign == TextHAlign::Right) left = image.width - width;
    const int lineTop = top + lineHeight * static_cast<int>(i);
    if (lineTop >= image.height) break;
    if (lineTop + lineHeight <= 0) continue;
    for (const Run& run : runs) {
      if (left >= image.width) break;
      if (left + run.width > 0) {
        // Faces share the line's baseline.
        const int runTop = lineTop + TTF_FontAscent(face) - TTF_FontAscent(run.font);
        blitText(image, run.font, visiblePart(run.font, run.text, image.width - left), color,
                 style.color.a, left, runTop);
      }
      left += run.width;
    }
  }
  if (image.empty()) return std::nullopt;
  return image;
}

}  // namespace wf::engine

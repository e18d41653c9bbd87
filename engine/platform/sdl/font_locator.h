#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace wf::engine {

struct FontFace {
  std::string file;
  int index = 0;  // face inside a collection (.ttc)
};

// Asks fontconfig for the font file of a family that also covers Chinese, so a caption in
// Chinese never shows boxes whatever family the app names. Answers are cached per family.
class FontLocator {
 public:
  FontLocator();
  std::optional<FontFace> locate(const std::string& family);
  // A face that has a glyph for the character, for text the family's face cannot show (the
  // phonetic alphabet, say, which the Chinese faces lack). Answers are cached per character.
  std::optional<FontFace> locateCovering(char32_t c);

 private:
  bool ready_ = false;
  std::unordered_map<std::string, std::optional<FontFace>> cache_;
  std::unordered_map<char32_t, std::optional<FontFace>> covering_;
};

}  // namespace wf::engine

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

 private:
  bool ready_ = false;
  std::unordered_map<std::string, std::optional<FontFace>> cache_;
};

}  // namespace wf::engine

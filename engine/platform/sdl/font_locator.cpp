#include "engine/platform/sdl/font_locator.h"

#include <fontconfig/fontconfig.h>

namespace wf::engine {

namespace {

// A common ideograph ("middle"): a face without it cannot show Chinese captions.
constexpr FcChar32 kProbeIdeograph = 0x4E2D;
// Bounds the per-character cache whatever text arrives.
constexpr std::size_t kMaxCoveringAnswers = 4096;

// The best face for the family that has a glyph for `probe`; with `chinese` the match prefers
// faces for Chinese.
std::optional<FontFace> match(const std::string& family, FcChar32 probe = kProbeIdeograph,
                              bool chinese = true) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  if (chinese) {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  } else if (FcCharSet* wanted = FcCharSetCreate()) {
    FcCharSetAddChar(wanted, probe);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (found == nullptr) return std::nullopt;

  std::optional<FontFace> face;
  FcChar8* file = nullptr;
  FcCharSet* charset = nullptr;
  const bool covers = FcPatternGetCharSet(found, FC_CHARSET, 0, &charset) == FcResultMatch &&
                      FcCharSetHasChar(charset, probe);
  // A face of bitmaps (colour emoji) would be drawn at its bitmaps' size, not the text's.
  FcBool outline = FcFalse;
  const bool scales =
      FcPatternGetBool(found, FC_OUTLINE, 0, &outline) == FcResultMatch && outline == FcTrue;
  if (covers && scales && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    int index = 0;
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    face = FontFace{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(found);
  return face;
}

}  // namespace

FontLocator::FontLocator() : ready_(FcInit() == FcTrue) {}

std::optional<FontFace> FontLocator::locate(const std::string& family) {
  if (!ready_) return std::nullopt;
  auto it = cache_.find(family);
  if (it != cache_.end()) return it->second;
  auto face = match(family);
  // The family's best match may lack Chinese (a Latin-only face); any face with Chinese will do.
  if (!face) face = match("sans-serif");
  if (!face) face = match("");
  cache_.emplace(family, face);
  return face;
}

std::optional<FontFace> FontLocator::locateCovering(char32_t c) {
  if (!ready_) return std::nullopt;
  auto it = covering_.find(c);
  if (it != covering_.end()) return it->second;
  auto face = match("sans-serif", static_cast<FcChar32>(c), false);
  if (covering_.size() >= kMaxCoveringAnswers) covering_.clear();
  covering_.emplace(c, face);
  return face;
}

}  // namespace wf::engine

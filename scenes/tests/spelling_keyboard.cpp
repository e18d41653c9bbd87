/*
 * Lays out the on-screen keys of the spelling test, finds the one under a touch, and pulses it.
 * build() must come first: it fills the maps from key number to text, sprite and label that the
 * other methods look up. A touch then goes through keyAt(), whose Key can be passed to pulse()
 * and, for a character, its number to text(). The current case lives in one flag, which
 * setUpperCase() changes together with the labels and the shift picture so that what is shown and
 * what is typed agree.
 */
#include "scenes/tests/spelling_keyboard.h"

#include "app/pictures.h"
#include "app/pulses.h"
#include "app/touch_hit.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace wf {

namespace {

// Keys 27 to 30 (' - / .) look and type the same in both cases.
constexpr int kLetterKeyCount = 26;
// Keys in number order: three rows of letters, the punctuation at the end of the lower rows.
constexpr const char* kLowerKeys = "qwertyuiopasdfghjklzxcvbnm'-/.";
constexpr float kKeyScale = 0.26f;
constexpr float kKeyLabelScale = 0.5f;
constexpr float kBottomRowScale = 0.5f;

// Percent position of key k (1-based): rows at y 45, 35 and 25 with keys 9 % apart from x 10;
// the full stop closes the middle row.
engine::Vec2 keyPosition(int k) {
  // Key 10 lands at x 10 + 9 * 9 = 91. The middle row has nine letters, ending with key 19 at x
  // 82, which leaves x 91 free for key 30. Keys 20 to 29 fill the lowest row from x 10 to 91.
  if (k <= 10) return {10.0f + 9.0f * static_cast<float>(k - 1), 45};
  if (k <= 19) return {10.0f + 9.0f * static_cast<float>(k - 11), 35};
  if (k == 30) return {91, 35};
  return {10.0f + 9.0f * static_cast<float>(k - 20), 25};
}

}  // namespace

void SpellingKeyboard::build(engine::Node& layer, const Placement& placement,
                             engine::TextureCache& textures) {
  // Kept because pulse() runs long after build() and needs the same placement.
  placement_ = placement;
  for (int k = 1; k <= kKeyCount; ++k) {
    // Keys count from 1 and the string from 0: key 1 is q, key 11 is a, key 20 is z.
    char c = kLowerKeys[k - 1];
    lowerKeys_[k] = std::string(1, c);
    upperKeys_[k] = std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  shiftUpTex_ = textures.addImage("test_keyup_yes.png");
  shiftLowTex_ = textures.addImage("test_keyup_no.png");
  for (int k = 1; k <= kKeyCount; ++k) {
    engine::Vec2 at = keyPosition(k);
    keySprites_[k] = addPicture(layer, placement, "test_wordbtn_bg.png", at.x, at.y, kKeyScale);
    auto label = engine::Label::createWithSystemFont(lowerKeys_[k], "Arial", 50);
    placement.place(label.get(), at.x, at.y, 0.5f, 0, 0.1f);
    keyLabels_[k] = layer.addChild(std::move(label));
  }
  auto shift = engine::Sprite::createWithTexture(shiftLowTex_);
  placement.place(shift.get(), 15, 8, kBottomRowScale);
  shift_ = layer.addChild(std::move(shift));
  space_ = addPicture(layer, placement, "test_keyspace.png", 38, 8, kBottomRowScale);
  delete_ = addPicture(layer, placement, "test_keyback.png", 62, 8, kBottomRowScale);
  ok_ = addPicture(layer, placement, "test_okbtn.png", 85, 8, kBottomRowScale);
}

SpellingKeyboard::Key SpellingKeyboard::keyAt(engine::Vec2 p) const {
  // A character key also carries its number, which text() and pulse() need; for the other kinds
  // the number stays 0.
  if (isTouchHit(ok_, p)) return {KeyKind::Ok};
  if (isTouchHit(delete_, p)) return {KeyKind::Delete};
  if (isTouchHit(space_, p)) return {KeyKind::Space};
  if (isTouchHit(shift_, p)) return {KeyKind::Shift};
  for (const auto& [k, sprite] : keySprites_) {
    if (isTouchHit(sprite, p)) return {KeyKind::Character, k};
  }
  return {};
}

void SpellingKeyboard::pulse(const Key& key) const {
  switch (key.kind) {
    case KeyKind::Delete:
      pulseOnce(delete_, placement_, kBottomRowScale, kBottomRowScale);
      break;
    case KeyKind::Space:
      pulseOnce(space_, placement_, kBottomRowScale, kBottomRowScale);
      break;
    case KeyKind::Character:
      // Picture and letter are separate nodes with their own scales, so both are pulsed to move as
      // one key. at() throws for a number that build() did not fill.
      pulseOnce(keySprites_.at(key.number), placement_, kKeyScale, kKeyScale);
      pulseOnce(keyLabels_.at(key.number), placement_, kKeyLabelScale, kKeyLabelScale);
      break;
    case KeyKind::None:
    case KeyKind::Ok:
    case KeyKind::Shift:
      break;
  }
}

const std::string& SpellingKeyboard::text(int number) const {
  // Throws std::out_of_range for a number outside 1 to 30, or before build().
  return (upperCase_ ? upperKeys_ : lowerKeys_).at(number);
}

void SpellingKeyboard::setUpperCase(bool upper) {
  upperCase_ = upper;
  const std::map<int, std::string>& keys = upper ? upperKeys_ : lowerKeys_;
  // Needs build() to have run: operator[] would otherwise add a null label and call through it.
  for (int k = 1; k <= kLetterKeyCount; ++k) keyLabels_[k]->setString(keys.at(k));
  shift_->setTexture(upper ? shiftUpTex_ : shiftLowTex_);
}

void SpellingKeyboard::setOkVisible(bool visible) {
  ok_->setVisible(visible);
}

void SpellingKeyboard::setVisible(bool visible) {
  for (auto& [k, sprite] : keySprites_) sprite->setVisible(visible);
  for (auto& [k, label] : keyLabels_) label->setVisible(visible);
  // OK is included, so showing the keyboard again also undoes an earlier setOkVisible(false).
  setAllVisible({shift_, space_, delete_, ok_}, visible);
}

}  // namespace wf

#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/placement.h"
#include "engine/base/geometry.h"

namespace wf::engine {
class Label;
class Node;
class Sprite;
class Texture;
class TextureCache;
}  // namespace wf::engine

namespace wf {

// The on-screen keyboard of the spelling test: 30 character keys in three rows (letters, then
// ' - / .) and a bottom row of shift, space, delete and OK. It shows and finds keys; what a key
// does (sounds, the answer) is the screen's.
class SpellingKeyboard {
 public:
  static constexpr int kKeyCount = 30;

  enum class KeyKind { None, Ok, Delete, Space, Shift, Character };
  struct Key {
    KeyKind kind = KeyKind::None;
    int number = 0;  // 1 to kKeyCount for a character key
  };

  // Adds the keys to the layer, in lower case.
  void build(engine::Node& layer, const Placement& placement, engine::TextureCache& textures);

  // The key under p, looked for in the order OK, delete, space, shift, character keys; hidden
  // keys are not found.
  Key keyAt(engine::Vec2 p) const;
  // The short pulse of a tapped key (shift and OK have none).
  void pulse(const Key& key) const;
  // What character key `number` types in the current case.
  const std::string& text(int number) const;
  // Shows the letter keys (1 to 26) and the shift picture in that case; typed text is kept.
  void setUpperCase(bool upper);
  bool isUpperCase() const { return upperCase_; }
  void setOkVisible(bool visible);
  // Shows or hides every key at once (the result hides the keyboard under its panel).
  void setVisible(bool visible);

  // What tests look at.
  const std::map<int, engine::Sprite*>& keySprites() const { return keySprites_; }
  const std::map<int, engine::Label*>& keyLabels() const { return keyLabels_; }
  engine::Sprite* shiftButton() const { return shift_; }
  engine::Sprite* okButton() const { return ok_; }

 private:
  Placement placement_{engine::Size{}};
  std::map<int, std::string> lowerKeys_;
  std::map<int, std::string> upperKeys_;
  std::map<int, engine::Sprite*> keySprites_;
  std::map<int, engine::Label*> keyLabels_;
  std::shared_ptr<engine::Texture> shiftUpTex_;
  std::shared_ptr<engine::Texture> shiftLowTex_;
  engine::Sprite* shift_ = nullptr;
  engine::Sprite* space_ = nullptr;
  engine::Sprite* delete_ = nullptr;
  engine::Sprite* ok_ = nullptr;
  bool upperCase_ = false;
};

}  // namespace wf

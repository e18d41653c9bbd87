/*
 * Builds the two lines of letters that set a typed answer against the word it should have been,
 * and stands them on a plate. letterColumns() measures both sides of each cell, and
 * addLetterLine() places labels by those widths, so a shared column list keeps the lines letter
 * under letter. LetterComparison::show() measures first, lowers the font size if the row is too
 * wide, measures again and only then builds the lines. The nodes belong to the scene tree; the
 * class keeps plain pointers until remove() clears them.
 */
#include "scenes/tests/letter_comparison.h"

#include <algorithm>
#include <memory>

#include "app/pictures.h"
#include "app/placement.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr const char* kLetterName = "letter";
// The plate across x 10-90 %, the letters within its inside (x 12-88 %).
constexpr const char* kPlate = "test_input.png";
constexpr float kPlateScale[2] = {0.8f, 0.42f};
constexpr float kRoomShare = 0.76f;
constexpr float kLineGap = 1.15f;

using Kind = AlignedLetter::Kind;

// On the typed side a missing letter gives an underscore, so the gap has a width and can carry a
// colour.
std::string shownText(const AlignedLetter& cell, LetterSide side) {
  if (side == LetterSide::Word) return cell.expected;
  return cell.kind == Kind::Missing ? "_" : cell.typed;
}

engine::Color colourOf(const AlignedLetter& cell, const LetterColours& colours) {
  return cell.kind == Kind::Right ? colours.right : colours.wrong;
}

// The label joins the parent only to be measured and leaves at once. The width is the content
// size, before any scale of the parent.
float textWidth(engine::Node& parent, const std::string& text, float fontSize) {
  if (text.empty()) return 0;
  auto label = engine::Label::createWithSystemFont(text, kFont, fontSize);
  engine::Label* added = parent.addChild(std::move(label));
  const float w = added->getContentSize().width;
  added->removeFromParent();
  return w;
}

}  // namespace

// Each column takes the wider of its two texts: 30 for the word's letter and 18 for the typed one
// give 30.
std::vector<float> letterColumns(engine::Node& parent, const std::vector<AlignedLetter>& cells,
                                 float fontSize) {
  std::vector<float> widths;
  widths.reserve(cells.size());
  for (const AlignedLetter& cell : cells) {
    widths.push_back(std::max(textWidth(parent, shownText(cell, LetterSide::Word), fontSize),
                              textWidth(parent, shownText(cell, LetterSide::Typed), fontSize)));
  }
  return widths;
}

engine::Node* addLetterLine(engine::Node& parent, const std::vector<AlignedLetter>& cells,
                            LetterSide side, float fontSize, const LetterColours& colours,
                            const std::vector<float>& columns) {
  engine::Node* line = parent.addChild(std::make_unique<engine::Node>());
  line->setAnchorPoint({0, 0.5f});
  // Made at the first extra letter, so a line without one holds labels only.
  engine::DrawNode* strokes = nullptr;
  float x = 0;
  float height = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const AlignedLetter& cell = cells[i];
    const std::string text = shownText(cell, side);
    float width = 0;
    if (!text.empty()) {
      auto label = engine::Label::createWithSystemFont(text, kFont, fontSize);
      label->setName(kLetterName);
      label->setTextColor(colourOf(cell, colours));
      label->setAnchorPoint({0, 0.5f});
      engine::Label* added = line->addChild(std::move(label));
      const engine::Size size = added->getContentSize();
      width = size.width;
      height = std::max(height, size.height);
      // Cells beyond the end of `columns` fall back to their own label's width.
      const float column = i < columns.size() ? columns[i] : width;
      // A letter narrower than its column stands in the column's middle.
      const float left = x + (column > width ? (column - width) / 2 : 0);
      added->setPosition(left, 0);
      if (cell.kind == Kind::Extra && side == LetterSide::Typed) {
        if (!strokes) strokes = line->addChild(engine::DrawNode::create(), 1);
        // At font size 56 the stroke is about 4.7 thick; below size 24 it stays at 2.
        strokes->drawLine({left, 0}, {left + width, 0}, colours.wrong,
                          std::max(2.0f, fontSize / 12));
      }
    }
    const float column = i < columns.size() ? columns[i] : width;
    x += std::max(column, width);
  }
  // Children sit around y = 0: the line's origin is its left middle.
  line->setContentSize({x, height});
  // Runs after the loop because `height` is final only then. Strokes move up with the labels, so
  // they still cross the letters' middle.
  for (const auto& child : line->getChildren())
    child->setPosition(child->getPositionX(), child->getPositionY() + height / 2);
  return line;
}

// Strokes are passed over by the cast, and a missing letter reads back as an underscore.
std::string letterLineText(const engine::Node& line) {
  std::string text;
  for (const auto& child : line.getChildren()) {
    if (auto* label = dynamic_cast<const engine::Label*>(child.get())) text += label->getString();
  }
  return text;
}

void LetterComparison::show(engine::Node& layer, const Placement& placement,
                            const std::vector<AlignedLetter>& cells, float fontSize, float px,
                            float py) {
  remove();
  plate_ = addStretchedPicture(layer, placement, kPlate, px, py, kPlateScale[0], kPlateScale[1]);
  node_ = layer.addChild(std::make_unique<engine::Node>());
  const float scale = placement.scaleX(0.5f);
  const float room = placement.window().width * kRoomShare;
  std::vector<float> columns = letterColumns(*node_, cells, fontSize);
  float width = 0;
  for (float c : columns) width += c;
  // Widths are unscaled, the room is not. With a scale of 0.5, a width of 1600 takes 800; in a
  // room of 720, font size 56 becomes 50.4.
  if (width * scale > room && width > 0) {
    fontSize = std::max(1.0f, fontSize * room / (width * scale));
    columns = letterColumns(*node_, cells, fontSize);
    width = 0;
    for (float c : columns) width += c;
    // Rounding in the text sizes may leave a pixel or two over: the scale takes the rest.
  }
  word_ = addLetterLine(*node_, cells, LetterSide::Word, fontSize, kOnLight, columns);
  typed_ = addLetterLine(*node_, cells, LetterSide::Typed, fontSize, kOnLight, columns);
  const float lineHeight =
      std::max(word_->getContentSize().height, typed_->getContentSize().height);
  // Each line stands by its left middle; the word above, the typed text below.
  word_->setPosition(-width / 2, lineHeight * kLineGap / 2);
  typed_->setPosition(-width / 2, -lineHeight * kLineGap / 2);
  const float fit = width * scale > room ? room / (width * scale) : 1.0f;
  node_->setScale(scale * fit, placement.scaleY(0.5f) * fit);
  node_->setPosition(placement.at(px, py));
}

void LetterComparison::remove() {
  // Taking out node_ takes both lines with it, so word_ and typed_ need only be cleared.
  if (node_) node_->removeFromParent();
  if (plate_) plate_->removeFromParent();
  node_ = plate_ = word_ = typed_ = nullptr;
}

}  // namespace wf

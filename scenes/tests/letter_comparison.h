#pragma once

#include <string>
#include <vector>

#include "content/letter_alignment.h"
#include "engine/base/geometry.h"

namespace wf::engine {
class Node;
}

namespace wf {

class Placement;

// How the letters of an alignment look: right ones green, wrong and missing ones red (a missing
// letter as a red underscore), extra typed letters red and struck through, in deep colours on a
// light ground (the copy step's plate, the chip of a result row), where both stand out.
struct LetterColours {
  engine::Color right;
  engine::Color wrong;
};
inline constexpr LetterColours kOnLight{{0, 125, 45, 255}, {200, 20, 20, 255}};

// Which text of the alignment a line shows.
enum class LetterSide { Word, Typed };

// One line of an alignment's letters as labels in a node of its own (anchored at its left
// middle, one label per cell, named "letter"), added to `parent`. `columns`, where given, are
// the cells' widths (so two lines stand letter under letter); otherwise each cell takes its own
// label's width. Gives the line; its content size is the line's.
engine::Node* addLetterLine(engine::Node& parent, const std::vector<AlignedLetter>& cells,
                            LetterSide side, float fontSize, const LetterColours& colours,
                            const std::vector<float>& columns = {});

// The widths the cells need so both lines fit in each column, at this font size.
std::vector<float> letterColumns(engine::Node& parent, const std::vector<AlignedLetter>& cells,
                                 float fontSize);

// The text a line shows, joined (tests and the result rows read it back).
std::string letterLineText(const engine::Node& line);

// The copy step's comparison: on a light plate across x 10-90 % (the answer box's picture), the
// word as spelt above what was typed, letter under letter, centred at (px %, py %) and drawn with
// a smaller font when it would run beyond the plate's inside (x 12-88 %).
class LetterComparison {
 public:
  void show(engine::Node& layer, const Placement& placement,
            const std::vector<AlignedLetter>& cells, float fontSize, float px, float py);
  void remove();
  // The comparison while it is shown (its two lines are its children, word first).
  engine::Node* node() const { return node_; }
  engine::Node* plate() const { return plate_; }
  engine::Node* wordLine() const { return word_; }
  engine::Node* typedLine() const { return typed_; }

 private:
  engine::Node* node_ = nullptr;
  engine::Node* plate_ = nullptr;
  engine::Node* word_ = nullptr;
  engine::Node* typed_ = nullptr;
};

}  // namespace wf

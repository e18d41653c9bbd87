#pragma once

#include <memory>
#include <optional>
#include <string>

#include "content/learning_record.h"
#include "engine/base/geometry.h"
#include "engine/ui/container.h"
#include "engine/ui/list_view.h"

namespace wf::engine {
class Button;
class Engine;
class Label;
class Node;
struct SceneServices;
}  // namespace wf::engine

namespace wf {

class Placement;

// Where a list sits: content size in list units, centre at (px %, py %).
struct ListFrame {
  engine::Size content;
  float px;
  float py;
};

// A vertical list with bounce, drawn at the stretched design scale, anchored at its centre, its
// scroll bar 7 x 7 from its corner, added to `layer`. `onSelect`, where given, gets the
// selection events; scroll events go to a handler that does nothing.
engine::ListView* addListView(engine::Node& layer, const Placement& placement,
                              const ListFrame& frame,
                              engine::ListView::SelectionCallback onSelect = {});

// The nine-slice pictures of a row's background button.
struct RowPictures {
  const char* normal;
  const char* pressed;
};

// A row: a container holding the background button centred in it, both of `size`, or of the
// normal picture's own size when none is given.
// The pictures come through `services` (the list's scene's).
std::unique_ptr<engine::Container> makeListRow(const engine::SceneServices* services,
                                               const RowPictures& pictures,
                                               std::optional<engine::Size> size = std::nullopt);

// How a row label looks: its font size (drawn at half scale), its left edge as a share of the
// row's width, its colour.
struct RowLabelStyle {
  float fontSize;
  float x;
  engine::Color color = engine::kWhite;
};

// Adds the text to the row, anchored at its left middle on the row's middle line.
engine::Label* addRowLabel(engine::Node& row, const std::string& text, const RowLabelStyle& style);

// A row of one label, as the word lists have.
struct TextRowStyle {
  RowPictures pictures;
  engine::Size size;
  RowLabelStyle label;
};

// Appends a row of the style's size holding `text` to the list, with the word's progress mark
// drawn at 92 % of the row's width.
void addTextRow(engine::ListView& list, const TextRowStyle& style, const std::string& text,
                ProgressMark mark = ProgressMark::None);

// A row's progress mark: a small red dot or a small green tick, centred at 92 % of its width on
// its middle line; nothing for none.
void addRowMark(engine::Node& row, ProgressMark mark);

// Three small stars centred at `centre` (window pixels), `won` of them gold and the rest grey,
// 44 design units wide in all at the placement's scale.
void addUnitStars(engine::Node& layer, const Placement& placement, engine::Vec2 centre, int won);

// A thin bar of 96 x 8 design units centred at `centre`, filled from the left by `share` (0-1).
void addShareBar(engine::Node& layer, const Placement& placement, engine::Vec2 centre,
                 double share);

// The row of a list whose recording plays: its background button shows the pressed picture
// until the music channel falls silent or another row starts. The watch runs on the list's own
// tick, only while a row is shown, so a list at rest has nothing to do.
class PlayingRow {
 public:
  // Row `row` (from 0) of `list` has just started its recording; the row shown before, if any,
  // goes back to its normal picture.
  void start(engine::Engine& engine, engine::ListView& list, int row);
  // No row is shown any more.
  void clear();
  // The row shown now, or -1.
  int row() const { return row_; }

 private:
  engine::ListView* list_ = nullptr;
  engine::Button* button_ = nullptr;
  int row_ = -1;
};

}  // namespace wf

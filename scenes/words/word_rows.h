#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/ui/list_view.h"

namespace wf::engine {
class Node;
}

namespace wf {

class Placement;

// Where a word list sits: content size in list units, centre at (px %, py %).
struct WordListFrame {
  engine::Size content;
  float px;
  float py;
};

// A vertical list with bounce, drawn at the stretched design scale, anchored at its centre, its
// scroll bar 7 x 7 from its corner. `onSelect` gets the selection events; scroll events go
// to a handler that does nothing.
engine::ListView* addWordListView(engine::Node& layer, const Placement& placement,
                                  const WordListFrame& frame,
                                  engine::ListView::SelectionCallback onSelect);

// How one row of a word list looks: nine-slice button pictures, the row's content size, and
// the label's font size (as given, drawn at half scale) and left edge as a share of the width.
struct WordRowStyle {
  const char* normal;
  const char* pressed;
  engine::Size size;
  float fontSize;
  float labelX;
};

// Appends a row: a container of the row's size holding the button centred in it and the text,
// black, anchored at its left middle.
void addWordRow(engine::ListView& list, const WordRowStyle& style, const std::string& text);

}  // namespace wf

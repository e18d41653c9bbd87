#pragma once

#include <string>

namespace wf::engine {
class Label;
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

// A count on a button's corner: the dot "bookmenu_badge.png" and its label, children of the
// button, so they move and pulse with it.
struct CountBadge {
  engine::Sprite* dot = nullptr;
  engine::Label* count = nullptr;

  // Shows the text on the dot; an empty text hides the badge.
  void show(const std::string& text) const;
};

// Adds a hidden badge to `button`, centred at (x, y) of the button's size and drawn at `scale`
// in the button's units.
CountBadge addCountBadge(engine::Node& button, float x, float y, float scale = 1);

}  // namespace wf

/*
 * Builds the app's scrolling lists and the small drawings that go with them. A row is a container
 * holding a background button, with its label and progress mark added as further children, and is
 * then handed to the list. Highlighting a row later depends on that structure, since the button is
 * searched for among the row's children. Stars and share bars go on a layer and are scaled through
 * the placement, while row marks use the row's own units.
 */
#include "app/list_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/placement.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"

namespace wf {

engine::ListView* addListView(engine::Node& layer, const Placement& placement,
                              const ListFrame& frame,
                              engine::ListView::SelectionCallback onSelect) {
  auto list = engine::ListView::create();
  list->setDirection(engine::ListView::Direction::Vertical);
  list->setBounceEnabled(true);
  list->setContentSize(frame.content);
  list->setAnchorPoint({0.5f, 0.5f});
  placement.place(list.get(), frame.px, frame.py, 1);
  list->setScrollBarPositionFromCorner({7, 7});
  if (onSelect) list->addEventListener(std::move(onSelect));
  list->addScrollViewEventListener([](engine::ListView*, engine::ScrollViewEventType) {});
  return layer.addChild(std::move(list));
}

std::unique_ptr<engine::Container> makeListRow(const engine::SceneServices* services,
                                               const RowPictures& pictures,
                                               std::optional<engine::Size> size) {
  auto button = engine::Button::create(services, pictures.normal, pictures.pressed);
  button->setScale9Enabled(true);
  if (size) button->setContentSize(*size);
  // Read back from the button, because without a given size only the button knows how large its
  // picture is.
  const engine::Size rowSize = button->getContentSize();
  auto row = engine::Container::create();
  row->setContentSize(rowSize);
  button->setPosition(rowSize.width / 2, rowSize.height / 2);
  row->addChild(std::move(button));
  return row;
}

engine::Label* addRowLabel(engine::Node& row, const std::string& text, const RowLabelStyle& style) {
  auto label = engine::Label::createWithSystemFont(text, "Arial", style.fontSize);
  label->setTextColor(style.color);
  label->setAnchorPoint({0, 0.5f});
  // Text is laid out at twice its shown size: a style font size of 40 appears as 20 in row units.
  label->setScale(0.5f);
  const engine::Size size = row.getContentSize();
  label->setPosition(size.width * style.x, size.height / 2);
  return row.addChild(std::move(label));
}

void addTextRow(engine::ListView& list, const TextRowStyle& style, const std::string& text,
                ProgressMark mark) {
  // The new row hangs under no parent yet, so the services for its pictures are taken from the
  // list.
  auto row = makeListRow(list.findServices(), style.pictures, style.size);
  addRowLabel(*row, text, style.label);
  addRowMark(*row, mark);
  list.pushBackCustomItem(std::move(row));
}

namespace {

constexpr const char* kPlayingRowKey = "playingRow";

// Gives the first button among the row's children, passing over labels and marks. An index out of
// range, a missing item or a row without a button gives null.
engine::Button* rowButton(const engine::ListView& list, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= list.getItemCount()) return nullptr;
  engine::Widget* item = list.getItem(static_cast<std::size_t>(row));
  if (!item) return nullptr;
  for (const auto& child : item->getChildren()) {
    if (auto* button = dynamic_cast<engine::Button*>(child.get())) return button;
  }
  return nullptr;
}

}  // namespace

void PlayingRow::start(engine::Engine& engine, engine::ListView& list, int row) {
  // Clearing comes before the lookup, so a row that cannot be found leaves nothing highlighted and
  // row() at -1.
  clear();
  button_ = rowButton(list, row);
  if (!button_) return;
  list_ = &list;
  row_ = row;
  button_->setShownPressed(true);
  engine::AudioPlayer& audio = engine.audio();
  // The watch refers to this object and to the audio player, so both must still exist whenever it
  // ticks; clear() ends it. The music should already be playing here, or the first tick that finds
  // silence takes the highlight away.
  list.schedule(
      [this, &audio](float) {
        if (!audio.isBackgroundMusicPlaying()) clear();
      },
      0, kPlayingRowKey);
}

// Uses the stored list and button, so it has to run while they still exist. The pointers are reset
// last because unscheduling needs the list; a second call then finds nothing to undo.
void PlayingRow::clear() {
  if (button_) button_->setShownPressed(false);
  if (list_) list_->unschedule(kPlayingRowKey);
  button_ = nullptr;
  list_ = nullptr;
  row_ = -1;
}

void addUnitStars(engine::Node& layer, const Placement& placement, engine::Vec2 centre, int won) {
  constexpr engine::Color kGold{240, 180, 20, 255};
  constexpr engine::Color kGrey{170, 170, 170, 255};
  auto ink = engine::DrawNode::create();
  // Each star 13 design units across, 15 apart: 43 in all.
  const float outer = 6.5f;
  const float inner = 2.8f;
  for (int s = 0; s < 3; ++s) {
    // The three stars get offsets of -15, 0 and 15 design units, which keeps the middle one on the
    // centre.
    const float cx = centre.x + placement.offsetX(15.0f * static_cast<float>(s - 1));
    std::vector<engine::Vec2> points;
    for (int k = 0; k < 10; ++k) {
      // Even points are tips and odd points are inner corners, 36 degrees apart. Starting at a
      // quarter turn puts k = 0 straight above the centre at 6.5, and k = 1 follows at 126 degrees
      // with radius 2.8.
      const float r = k % 2 == 0 ? outer : inner;
      const float a = 1.5707963f + 3.14159265f * static_cast<float>(k) / 5;
      points.push_back(
          {cx + placement.offsetX(r * std::cos(a)), centre.y + placement.offsetY(r * std::sin(a))});
    }
    // With `won` at 2, stars 0 and 1 are gold and star 2 is grey. A count below 0 colours none
    // gold, and one above 3 colours all three.
    const engine::Color color = s < won ? kGold : kGrey;
    ink->drawPoly(points, true, color, placement.scaleY(2));
    ink->drawDot({cx, centre.y}, placement.scaleY(2.6f), color);
  }
  layer.addChild(std::move(ink), 1);
}

void addShareBar(engine::Node& layer, const Placement& placement, engine::Vec2 centre,
                 double share) {
  constexpr engine::Color kTrack{215, 215, 215, 255};
  constexpr engine::Color kFill{60, 170, 80, 255};
  const float w = placement.offsetX(96);
  const float h = placement.offsetY(8);
  const engine::Vec2 lo{centre.x - w / 2, centre.y - h / 2};
  auto ink = engine::DrawNode::create();
  ink->drawSolidRect(lo, {lo.x + w, lo.y + h}, kTrack);
  // Clamping keeps the fill inside the track: 0.25 fills 24 of the 96 design units, and 1.5 fills
  // the same as 1. A share of 0 leaves only the track.
  const float filled = w * static_cast<float>(std::clamp(share, 0.0, 1.0));
  if (filled > 0) ink->drawSolidRect(lo, {lo.x + filled, lo.y + h}, kFill);
  layer.addChild(std::move(ink), 1);
}

void addRowMark(engine::Node& row, ProgressMark mark) {
  if (mark == ProgressMark::None) return;
  constexpr engine::Color kDotRed{220, 50, 40, 255};
  constexpr engine::Color kTickGreen{40, 160, 60, 255};
  const engine::Size size = row.getContentSize();
  // Marks need no placement: the list itself carries the stretched scale, so its rows are drawn in
  // unstretched units.
  const engine::Vec2 c{size.width * 0.92f, size.height / 2};
  auto ink = engine::DrawNode::create();
  if (mark == ProgressMark::InNotebook) {
    ink->drawDot(c, 6, kDotRed);
  } else {
    // The two strokes meet at (-2, -6) from the centre, a short one down to it and a long one up
    // from it.
    ink->drawLine({c.x - 7, c.y}, {c.x - 2, c.y - 6}, kTickGreen, 3);
    ink->drawLine({c.x - 2, c.y - 6}, {c.x + 8, c.y + 7}, kTickGreen, 3);
  }
  row.addChild(std::move(ink), 1);
}

}  // namespace wf

#include "app/list_rows.h"

#include "app/placement.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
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
  label->setScale(0.5f);
  const engine::Size size = row.getContentSize();
  label->setPosition(size.width * style.x, size.height / 2);
  return row.addChild(std::move(label));
}

void addTextRow(engine::ListView& list, const TextRowStyle& style, const std::string& text) {
  auto row = makeListRow(list.findServices(), style.pictures, style.size);
  addRowLabel(*row, text, style.label);
  list.pushBackCustomItem(std::move(row));
}

namespace {

constexpr const char* kPlayingRowKey = "playingRow";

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
  clear();
  button_ = rowButton(list, row);
  if (!button_) return;
  list_ = &list;
  row_ = row;
  button_->setShownPressed(true);
  engine::AudioPlayer& audio = engine.audio();
  list.schedule(
      [this, &audio](float) {
        if (!audio.isBackgroundMusicPlaying()) clear();
      },
      0, kPlayingRowKey);
}

void PlayingRow::clear() {
  if (button_) button_->setShownPressed(false);
  if (list_) list_->unschedule(kPlayingRowKey);
  button_ = nullptr;
  list_ = nullptr;
  row_ = -1;
}

}  // namespace wf

/*
 * Builds the scrolling list that word screens share and fills it row by row. addWordListView hangs
 * an empty list in a layer and returns it, and addWordRow is then called once for each text, the
 * rows standing in call order.
 */
#include "scenes/words/word_rows.h"

#include "app/placement.h"
#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"

namespace wf {

engine::ListView* addWordListView(engine::Node& layer, const Placement& placement,
                                  const WordListFrame& frame,
                                  engine::ListView::SelectionCallback onSelect) {
  auto list = engine::ListView::create();
  list->setDirection(engine::ListView::Direction::Vertical);
  list->setBounceEnabled(true);
  list->setContentSize(frame.content);
  list->setAnchorPoint({0.5f, 0.5f});
  placement.place(list.get(), frame.px, frame.py, 1);
  list->setScrollBarPositionFromCorner({7, 7});
  list->addEventListener(std::move(onSelect));
  list->addScrollViewEventListener([](engine::ListView*, engine::ScrollViewEventType) {});
  // The layer takes the list over; the caller's plain pointer is good only while the layer keeps
  // it.
  return layer.addChild(std::move(list));
}

void addWordRow(engine::ListView& list, const WordRowStyle& style, const std::string& text) {
  auto button = engine::Button::create(list.findServices(), style.normal, style.pressed);
  button->setScale9Enabled(true);
  button->setContentSize(style.size);
  auto row = engine::Container::create();
  // The button is measured and placed before the move below, after which the local pointer must
  // not be used.
  row->setContentSize(button->getContentSize());
  button->setPosition(style.size.width / 2, style.size.height / 2);
  row->addChild(std::move(button));
  auto label = engine::Label::createWithSystemFont(
      text, "Arial", style.fontSize, {}, engine::TextHAlign::Left, engine::TextVAlign::Top);
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(style.size.width * style.labelX, style.size.height / 2);
  label->setTextColor(engine::kBlack);
  // Half scale halves the given font size on screen: 60 is drawn as 30.
  label->setScale(0.5f);
  row->addChild(std::move(label));
  list.pushBackCustomItem(std::move(row));
}

}  // namespace wf

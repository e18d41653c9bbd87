/*
 * Hangs a hidden dot with a centred label on a button and lets the text decide whether it is seen.
 * show uses both pointers unchecked, so it may be called only on a badge that addCountBadge
 * returned.
 */
#include "scenes/count_badge.h"

#include <memory>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace wf {

namespace {
constexpr float kCountFontSize = 34;
}  // namespace

void CountBadge::show(const std::string& text) const {
  count->setString(text);
  dot->setVisible(!text.empty());
}

CountBadge addCountBadge(engine::Node& button, float x, float y, float scale) {
  CountBadge badge;
  const engine::Size face = button.getContentSize();
  auto dot = engine::Sprite::create(button.findServices(), "bookmenu_badge.png");
  // The position is a fraction of the button's size: 0.86 on a face 200 wide gives 172.
  dot->setPosition(face.width * x, face.height * y);
  dot->setScale(scale, scale);
  dot->setVisible(false);
  badge.dot = button.addChild(std::move(dot), 1);
  auto count = engine::Label::createWithSystemFont("", "Arial", kCountFontSize);
  const engine::Size dotSize = badge.dot->getContentSize();
  count->setPosition(dotSize.width / 2, dotSize.height / 2);
  badge.count = badge.dot->addChild(std::move(count));
  return badge;
}

}  // namespace wf

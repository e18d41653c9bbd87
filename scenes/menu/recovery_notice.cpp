/*
 * Shows a closable panel with the number of recovered rows, over a shade that takes the first
 * touch. show() makes the nodes and the listener, and close() only hides them, so the pointers
 * stay set and one object shows its notice a single time.
 */
#include "scenes/menu/recovery_notice.h"

#include <algorithm>
#include <climits>

#include "app/pictures.h"
#include "engine/director/event_listener.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace wf {

namespace {

constexpr engine::Color kInk{60, 50, 40, 255};

}  // namespace

std::string RecoveryNotice::text(long long rows) {
  return "学习记录有损坏，已恢复 " + std::to_string(rows) + " 条";
}

void RecoveryNotice::show(engine::Engine& engine, engine::Node& layer, const Placement& placement,
                          long long rows) {
  // shade_ is not reset by close(), so it also records that the notice has been shown.
  if (shade_ != nullptr) return;
  shade_ = addHiddenPicture(layer, placement, "parent_gate_shade.png", 50, 50, 1, 1, kZOrder);
  panel_ = addHiddenPicture(layer, placement, "parent_gate_input.png", 50, 50, 1.6f, 1.2f, kZOrder);
  auto label = engine::Label::createWithSystemFont(text(rows), "Arial", 28);
  label->setTextColor(kInk);
  placement.place(label.get(), 50, 50, 0.5f);
  label_ = layer.addChild(std::move(label), kZOrder);
  // The label was created visible, so only the two hidden pictures need turning on.
  setAllVisible({shade_, panel_}, true);
  if (shade_ != nullptr) {
    shade_->setModalShade(true);
    // Over the whole screen: the first touch anywhere is the notice's, and closes it.
    auto touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      // The listener outlives the notice; returning false once it is closed lets later touches
      // reach the screen below.
      if (!shown_) return false;
      close();
      return true;
    };
    engine.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, shade_);
  }
  shown_ = true;
  // The traced value is an int, so a count of 3000000000 is recorded as INT_MAX, while the panel
  // shows it in full.
  engine.trace().record(
      "store-recovered",
      {{"rows", engine::Value(static_cast<int>(std::min<long long>(rows, INT_MAX)))}});
}

void RecoveryNotice::close() {
  shown_ = false;
  setAllVisible({shade_, panel_, label_}, false);
}

}  // namespace wf

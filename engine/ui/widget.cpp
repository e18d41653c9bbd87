/*
 * Turns one touch into a widget's press, release or cancel. The constructor routes the listener's
 * four callbacks to the virtual touch handlers; `touchBegan` decides whether the touch is claimed,
 * and the other handlers do nothing unless `touching_` is set. The nearest intercepting ancestor
 * hears each step before the widget's own callback and may call `cancelTouch`, which sets
 * `takenOver_` and silences the widget for the rest of that touch.
 */
#include "engine/ui/widget.h"

#include "engine/director/event_listener.h"

namespace wf::engine {

Widget::Widget() {
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
  addEventListener(listener_);
}

Widget::~Widget() {
  // The dispatcher may still hold the listener for a touch in progress; it must not call us.
  listener_->setEnabled(false);
}

// Disabling during a touch clears `touching_`, so the later move and end are dropped and the
// callback hears neither Ended nor Cancelled.
void Widget::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  markDirty();
  if (!enabled_) {
    touching_ = false;
    setHighlighted(false);
  }
  onPressStateChanged();
}

bool Widget::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

bool Widget::hitTest(Vec2 world) const {
  Size s = getContentSize();
  Vec2 local = convertToNodeSpace(world);
  if (!Rect{{0, 0}, s}.contains(local)) return false;
  // With a share of 0.8 on a 100 by 100 box the radii are 40: local (85, 50) gives 35/40 and hits,
  // (95, 50) gives 45/40 and misses.
  if (roundHitShare_ > 0 && s.width > 0 && s.height > 0) {
    const float dx = (local.x - s.width / 2) / (roundHitShare_ * s.width / 2);
    const float dy = (local.y - s.height / 2) / (roundHitShare_ * s.height / 2);
    if (dx * dx + dy * dy > 1) return false;
  }
  for (const Node* n = getParent(); n; n = n->getParent()) {
    const auto* w = dynamic_cast<const Widget*>(n);
    if (!w || !w->clipsChildren()) continue;
    Vec2 p = w->convertToNodeSpace(world);
    if (!Rect{{0, 0}, w->getContentSize()}.contains(p)) return false;
  }
  return true;
}

Widget* Widget::interceptingAncestor() const {
  for (Node* n = getParent(); n; n = n->getParent()) {
    auto* w = dynamic_cast<Widget*>(n);
    if (w && w->interceptsChildTouches()) return w;
  }
  return nullptr;
}

void Widget::setHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  markDirty();
  onPressStateChanged();
}

void Widget::emitTouchEvent(TouchEventType type) {
  if (touchCallback_) touchCallback_(this, type);
}

void Widget::releaseUpEvent() {
  emitTouchEvent(TouchEventType::Ended);
}

void Widget::cancelTouch() {
  if (!touching_ || takenOver_) return;
  // `touching_` stays set, so the ancestor that took over still receives the moves and the end
  // through this widget.
  takenOver_ = true;
  setHighlighted(false);
  emitTouchEvent(TouchEventType::Cancelled);
}

bool Widget::touchBegan(Touch* touch) {
  if (!touchEnabled_ || !enabled_ || !isRunning() || !isVisibleInTree()) return false;
  for (Node* n = getParent(); n; n = n->getParent()) {
    if (auto* w = dynamic_cast<Widget*>(n); w && w->clipsChildren()) w->prepareForTouch();
  }
  if (!hitTest(touch->getLocation())) return false;
  touching_ = true;
  takenOver_ = false;
  setHighlighted(true);
  if (Widget* parent = interceptingAncestor())
    parent->interceptTouchEvent(TouchEventType::Began, this, touch);
  // The ancestor may have taken over during Began; the touch is claimed all the same.
  if (!takenOver_) emitTouchEvent(TouchEventType::Began);
  return true;
}

void Widget::touchMoved(Touch* touch) {
  if (!touching_) return;
  if (Widget* parent = interceptingAncestor())
    parent->interceptTouchEvent(TouchEventType::Moved, this, touch);
  if (takenOver_ || !touching_) return;
  setHighlighted(enabled_ && hitTest(touch->getLocation()));
  emitTouchEvent(TouchEventType::Moved);
}

void Widget::touchEnded(Touch* touch) {
  if (!touching_) return;
  touching_ = false;
  bool wasTakenOver = takenOver_;
  // Tested before the ancestor hears of the end, since its handler could move this widget.
  bool onWidget = !wasTakenOver && enabled_ && hitTest(touch->getLocation());
  setHighlighted(false);
  if (Widget* parent = interceptingAncestor())
    parent->interceptTouchEvent(TouchEventType::Ended, this, touch);
  if (wasTakenOver) return;
  if (onWidget) {
    releaseUpEvent();
  } else {
    // A lift off the widget reports Cancelled, so Ended is kept for a real tap.
    emitTouchEvent(TouchEventType::Cancelled);
  }
}

void Widget::touchCancelled(Touch* touch) {
  if (!touching_) return;
  touching_ = false;
  bool wasTakenOver = takenOver_;
  setHighlighted(false);
  if (Widget* parent = interceptingAncestor())
    parent->interceptTouchEvent(TouchEventType::Cancelled, this, touch);
  if (!wasTakenOver) emitTouchEvent(TouchEventType::Cancelled);
}

}  // namespace wf::engine

#pragma once

#include <functional>
#include <memory>

#include "engine/scene/node.h"

namespace wf::engine {

class EventListenerTouchOneByOne;
class Touch;
class Event;

// Values as the screens compare them: "ended" (2) is the finger lifted on the widget.
enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// A node that takes touches itself. A visible, enabled widget that is hit claims the touch and
// swallows it (the one drawn on top first), so listeners below it never see that touch; a
// hidden, disabled or missed widget lets the touch go on to the screen's own listener.
class Widget : public Node {
 public:
  using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;

  Widget();
  ~Widget() override;

  // A disabled widget ignores touches (and draws its disabled look where it has one).
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  // Shown pressed: a touch that began on it is held over it.
  bool isHighlighted() const { return highlighted_; }

  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

  // The world point lies on the widget's content box (the ellipse inscribed in it, for a round
  // hit area) and inside every clipping ancestor.
  bool hitTest(Vec2 world) const;
  // A round button's corners are not its own: buttons set close together then do not share
  // touches at their corners. The hit area is the ellipse inscribed in the content box, its
  // radii scaled by `share` (the drawn disc within the picture's soft edge); 0 for the box.
  void setRoundHitArea(float share) { roundHitShare_ = share; }
  // The widget and all its ancestors are visible.
  bool isVisibleInTree() const;

  // A widget that clips its children to its box (the list view): children outside are not hit.
  virtual bool clipsChildren() const { return false; }
  // Called on clipping ancestors before a touch is tested, so their layout is current.
  virtual void prepareForTouch() {}
  // A scrolling ancestor has taken the touch over: the widget lets go without acting.
  void cancelTouch();

 protected:
  virtual void onPressStateChanged() {}
  // The touch was lifted on the widget.
  virtual void releaseUpEvent();
  // An ancestor that wants to see its children's touches (the list view) gets them here.
  virtual void interceptTouchEvent(TouchEventType /*type*/, Widget* /*sender*/, Touch* /*touch*/) {}
  void emitTouchEvent(TouchEventType type);
  Widget* interceptingAncestor() const;
  virtual bool interceptsChildTouches() const { return false; }

  virtual bool touchBegan(Touch* touch);
  virtual void touchMoved(Touch* touch);
  virtual void touchEnded(Touch* touch);
  virtual void touchCancelled(Touch* touch);

 private:
  void setHighlighted(bool on);

  std::shared_ptr<EventListenerTouchOneByOne> listener_;
  TouchCallback touchCallback_;
  bool enabled_ = true;
  bool touchEnabled_ = true;
  bool highlighted_ = false;
  bool touching_ = false;
  bool takenOver_ = false;
  float roundHitShare_ = 0;
};

}  // namespace wf::engine

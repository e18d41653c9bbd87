#pragma once

#include <functional>
#include <memory>

#include "engine/base/geometry.h"
#include "engine/platform/input_event.h"

namespace wf::engine {

// One finger (or the mouse) from touch-down to touch-up. Locations are in window pixels with
// the origin at the bottom left, the same space as the running scene.
class Touch {
 public:
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  int getId() const { return id_; }

  void begin(int id, Vec2 p) {
    id_ = id;
    start_ = previous_ = location_ = p;
  }
  void moveTo(Vec2 p) {
    previous_ = location_;
    location_ = p;
  }

 private:
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

// Passed along with a touch or key; a handler may stop it from reaching later listeners.
class Event {
 public:
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

class EventListener {
 public:
  virtual ~EventListener() = default;
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

 private:
  bool enabled_ = true;
};

// Single touch. A listener whose onTouchBegan returns true claims the touch and receives its
// moves, end or cancel. A swallowing claimer keeps the touch from the listeners below it.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static std::shared_ptr<EventListenerTouchOneByOne> create() {
    return std::make_shared<EventListenerTouchOneByOne>();
  }
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
 public:
  static std::shared_ptr<EventListenerKeyboard> create() {
    return std::make_shared<EventListenerKeyboard>();
  }

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace wf::engine

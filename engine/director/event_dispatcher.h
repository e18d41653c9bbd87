#pragma once

#include <memory>
#include <vector>

#include "engine/director/event_listener.h"
#include "engine/platform/input_event.h"

namespace wf::engine {

class Node;

// Sends touches and keys to the listeners of the running scene, top-most node first (the
// reverse of drawing order). Listeners live in their node: they die with it and are inactive
// while it is not in the running scene or is paused.
class EventDispatcher {
 public:
  void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
  void removeEventListener(EventListener* listener, Node* node);

  // Touch and key events of the kinds TouchBegan..KeyReleased; others are ignored.
  void dispatch(const InputEvent& event, Node* root);
  // Forgets the claimers of a touch in progress (the scene was switched).
  void cancelTouches();
  bool touchInProgress() const { return touchDown_; }

 private:
  std::vector<std::shared_ptr<EventListener>> collect(Node* root) const;

  Touch touch_;
  bool touchDown_ = false;
  int nextTouchId_ = 0;
  std::vector<std::weak_ptr<EventListenerTouchOneByOne>> claimers_;
};

}  // namespace wf::engine

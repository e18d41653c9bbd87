/*
 * Routes touches and keys to listeners gathered afresh from the node tree. A press asks them in
 * turn and remembers those that claim it; the moves and the end of that touch go to these claimers
 * alone. Keys have no claimers, so a release may reach a listener that never saw the press.
 */
#include "engine/director/event_dispatcher.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace wf::engine {

void EventDispatcher::addEventListenerWithSceneGraphPriority(
    std::shared_ptr<EventListener> listener, Node* node) {
  // No priority is stored: the order follows from the node's place in the tree at dispatch.
  // Without a node the listener is dropped.
  if (node) node->addEventListener(std::move(listener));
}

void EventDispatcher::removeEventListener(EventListener* listener, Node* node) {
  if (node) node->removeEventListener(listener);
}

std::vector<std::shared_ptr<EventListener>> EventDispatcher::collect(Node* root) const {
  std::vector<std::shared_ptr<EventListener>> found;
  if (!root) return found;
  root->forEachInDrawOrder([&](Node* n) {
    if (!n->isRunning() || n->isPaused()) return;
    for (const auto& l : n->getEventListeners()) found.push_back(l);
  });
  // Also reverses the listeners within a node: a1, a2 on a lower node and b1 above give b1, a2,
  // a1.
  std::reverse(found.begin(), found.end());
  return found;
}

// No listener is told; later moves are ignored until the next press.
void EventDispatcher::cancelTouches() {
  claimers_.clear();
  touchDown_ = false;
}

void EventDispatcher::dispatch(const InputEvent& event, Node* root) {
  using Kind = InputEvent::Kind;
  Event ev;
  switch (event.kind) {
    case Kind::TouchBegan: {
      claimers_.clear();
      touch_.begin(nextTouchId_++, event.position);
      touchDown_ = true;
      for (const auto& l : collect(root)) {
        auto touchListener = std::dynamic_pointer_cast<EventListenerTouchOneByOne>(l);
        if (!touchListener || !touchListener->isEnabled() || !touchListener->onTouchBegan) continue;
        if (touchListener->onTouchBegan(&touch_, &ev)) {
          // If the handler switched scenes, touchDown_ is already false and this claim has no
          // effect.
          claimers_.push_back(touchListener);
          if (touchListener->isSwallowTouches()) break;
        }
        if (ev.isStopped()) break;
      }
      break;
    }
    case Kind::TouchMoved:
    case Kind::TouchEnded:
    case Kind::TouchCancelled: {
      if (!touchDown_) break;
      touch_.moveTo(event.position);
      // A copy, because a handler that switches scenes clears claimers_ during the loop.
      auto claimers = claimers_;
      if (event.kind != Kind::TouchMoved) cancelTouches();
      for (const auto& weak : claimers) {
        // Claims are weak: a listener that died with its node since the press is skipped.
        auto l = weak.lock();
        if (!l || !l->isEnabled()) continue;
        const auto& fn = event.kind == Kind::TouchMoved   ? l->onTouchMoved
                         : event.kind == Kind::TouchEnded ? l->onTouchEnded
                                                          : l->onTouchCancelled;
        if (fn) fn(&touch_, &ev);
        if (ev.isStopped()) break;
      }
      break;
    }
    case Kind::KeyPressed:
    case Kind::KeyReleased: {
      for (const auto& l : collect(root)) {
        auto keys = std::dynamic_pointer_cast<EventListenerKeyboard>(l);
        if (!keys || !keys->isEnabled()) continue;
        const auto& fn = event.kind == Kind::KeyPressed ? keys->onKeyPressed : keys->onKeyReleased;
        if (fn) fn(event.key, &ev);
        if (ev.isStopped()) break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace wf::engine

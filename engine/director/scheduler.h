#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace wf::engine {

// Interval call-backs per target node. The call-backs live in their node, so they die with it
// and only tick while it is in the running scene; the director ticks them once a frame.
class Scheduler {
 public:
  void schedule(Node* target, std::function<void(float)> callback, float interval,
                const std::string& key) {
    if (target) target->schedule(std::move(callback), interval, key);
  }
  void unschedule(Node* target, const std::string& key) {
    if (target) target->unschedule(key);
  }
  void unscheduleAllForTarget(Node* target) {
    if (target) target->unscheduleAllCallbacks();
  }
  bool isScheduled(const Node* target, const std::string& key) const {
    return target && target->isScheduled(key);
  }
  void pauseTarget(Node* target) {
    if (target) target->pause();
  }
  void resumeTarget(Node* target) {
    if (target) target->resume();
  }
};

}  // namespace wf::engine

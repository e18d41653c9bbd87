/*
 * Wraps a callback as an action of no length, so that it can stand among timed ones; each start
 * arms it again.
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/action/action.h"

namespace wf::engine {

// Calls back once, at its place in a sequence.
class CallFunc : public FiniteTimeActionBase<CallFunc> {
 public:
  explicit CallFunc(std::function<void()> fn) : FiniteTimeActionBase(0), fn_(std::move(fn)) {}
  static std::unique_ptr<CallFunc> create(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
  }
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    called_ = false;
  }
  void update(float) override {
    if (called_) return;
    // Set before the call, so a callback that leads back into update does not run twice.
    called_ = true;
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
  bool called_ = false;
};

}  // namespace wf::engine

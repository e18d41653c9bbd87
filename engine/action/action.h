#pragma once

#include <cstdint>
#include <memory>

namespace wf::engine {

class Node;
class StepClock;

// A timed change of a node. The node runs it (Node::runAction) and owns it; it is stepped once
// a frame with the frame's app time while the node is in the running scene and not paused.
class Action {
 public:
  virtual ~Action() = default;

  virtual void startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
  }
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  // Called when the action is removed before it is done, and after it finishes.
  virtual void stop() {}
  virtual std::unique_ptr<Action> clone() const = 0;
  // An action that runs for ever may come to rest when nothing happens for a while (the
  // director's idle settle): it puts its target back at its rest pose and stops stepping until
  // woken. Others ignore both.
  virtual void settle() {}
  virtual void wake() {}
  virtual bool isResting() const { return false; }

  Node* getTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // Set by the node when the action is stopped; the node discards it after the frame's step.
  bool isStopped() const { return stopped_; }
  // The step the action was started in by a call-back (see StepClock), 0 when outside one.
  void setStartedInStep(std::uint64_t step) { startedInStep_ = step; }
  std::uint64_t startedInStep() const { return startedInStep_; }
  // Marks the action stopped and calls stop() once. Composites halt the children they are
  // running, so a call-back that stops its own action ends the rest of it in that same step.
  void halt() {
    if (stopped_) return;
    stopped_ = true;
    stop();
  }

 protected:
  Node* target_ = nullptr;

 private:
  int tag_ = -1;
  bool stopped_ = false;
  std::uint64_t startedInStep_ = 0;
};

// An action with a duration. Time is consumed exactly: advance() returns the part of dt left
// over once the action has finished, which a sequence hands on to its next action.
class FiniteTimeAction : public Action {
 public:
  explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}

  float getDuration() const { return duration_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override { advance(dt); }
  bool isDone() const override { return done_; }

  // Moves on by dt seconds (clamped at the end); returns the unused rest. The update that
  // ends the action stands that rest before the end of the step (see StepClock), so what a
  // call-back starts there counts from the action's end.
  double advance(double dt);
  // Progress in 0..1; eases call it with a shaped progress.
  virtual void update(float t) = 0;

  virtual std::unique_ptr<FiniteTimeAction> cloneFinite() const = 0;
  // The action that undoes this one; an action without a natural reverse gives a copy.
  virtual std::unique_ptr<FiniteTimeAction> reverse() const { return cloneFinite(); }
  std::unique_ptr<Action> clone() const final { return cloneFinite(); }

 protected:
  double elapsed() const { return elapsed_; }

 private:
  StepClock* standingClock() const;

  float duration_;
  double elapsed_ = 0;
  bool started_ = false;
  bool done_ = false;
};

template <class T>
class FiniteTimeActionBase : public FiniteTimeAction {
 public:
  using FiniteTimeAction::FiniteTimeAction;
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

}  // namespace wf::engine

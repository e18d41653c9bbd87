#pragma once

#include <memory>
#include <vector>

#include "engine/action/action.h"

namespace wf::engine {

using FiniteActions = std::vector<std::unique_ptr<FiniteTimeAction>>;

// The actions one after another; time left over when one ends goes to the next in the same step.
class Sequence : public FiniteTimeAction {
 public:
  explicit Sequence(FiniteActions actions);
  Sequence(const Sequence& other);

  static std::unique_ptr<Sequence> createWithActions(FiniteActions actions) {
    return std::make_unique<Sequence>(std::move(actions));
  }
  template <class... Ts>
  static std::unique_ptr<Sequence> create(std::unique_ptr<Ts>... actions) {
    // Filled by push_back, because a vector cannot be built from an initializer list of move-only
    // pointers.
    FiniteActions list;
    (list.push_back(std::move(actions)), ...);
    return createWithActions(std::move(list));
  }

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<Sequence>(*this);
  }
  std::unique_ptr<FiniteTimeAction> reverse() const override;

 private:
  FiniteActions actions_;
  // The child whose turn it is; equal to the number of children once all have ended.
  std::size_t index_ = 0;
  // Whether that child has been started, so that it is started once per turn and stop skips one
  // that has not begun.
  bool currentStarted_ = false;
  double position_ = 0;
};

// The actions together; it lasts as long as the longest.
class Spawn : public FiniteTimeAction {
 public:
  explicit Spawn(FiniteActions actions);
  Spawn(const Spawn& other);

  template <class... Ts>
  static std::unique_ptr<Spawn> create(std::unique_ptr<Ts>... actions) {
    FiniteActions list;
    (list.push_back(std::move(actions)), ...);
    return std::make_unique<Spawn>(std::move(list));
  }

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<Spawn>(*this);
  }
  std::unique_ptr<FiniteTimeAction> reverse() const override;

 private:
  FiniteActions actions_;
  double position_ = 0;
};

// Runs one action a fixed number of times, restarting the same object for each pass. Time that a
// pass does not use goes into the next one.
class Repeat : public FiniteTimeAction {
 public:
  Repeat(std::unique_ptr<FiniteTimeAction> inner, int times);
  Repeat(const Repeat& other);
  static std::unique_ptr<Repeat> create(std::unique_ptr<FiniteTimeAction> inner, int times) {
    return std::make_unique<Repeat>(std::move(inner), times);
  }

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  std::unique_ptr<FiniteTimeAction> cloneFinite() const override {
    return std::make_unique<Repeat>(*this);
  }
  std::unique_ptr<FiniteTimeAction> reverse() const override {
    // The passes are all alike, so reversing the inner action reverses the whole.
    return create(inner_->reverse(), times_);
  }

 private:
  std::unique_ptr<FiniteTimeAction> inner_;
  int times_;
  // Passes finished; while it is below times_, inner_ has been started and may need halting.
  int count_ = 0;
  double position_ = 0;
};

// Restarts its action whenever it ends, carrying the left-over time into the next pass. Its
// rest pose is the target's rotation and scale when it started: settle() stops the pass under
// way (an animation shows its first picture again) and puts the target there, wake() starts
// a new pass from there.
class RepeatForever : public Action {
 public:
  explicit RepeatForever(std::unique_ptr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}
  RepeatForever(const RepeatForever& other) : Action(other), inner_(other.inner_->cloneFinite()) {}
  static std::unique_ptr<RepeatForever> create(std::unique_ptr<FiniteTimeAction> inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
  }

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override { inner_->halt(); }
  std::unique_ptr<Action> clone() const override { return std::make_unique<RepeatForever>(*this); }
  void settle() override;
  void wake() override;
  bool isResting() const override { return resting_; }

 private:
  std::unique_ptr<FiniteTimeAction> inner_;
  float restRotation_ = 0;
  float restScaleX_ = 1;
  float restScaleY_ = 1;
  bool resting_ = false;
};

}  // namespace wf::engine

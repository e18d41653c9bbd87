/*
 * Builds longer actions out of shorter ones: in turn, side by side, a set number of times or
 * without end. In the three finite kinds, seekDelta turns the progress t into seconds, which reach
 * the children through advance(). position_ holds the seconds already handed out, so each start
 * resets it. The update loops test isStopped() because a call-back in a child may stop its parent.
 */
#include "engine/action/composite_actions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/node.h"

namespace wf::engine {

namespace {

float sumDurations(const FiniteActions& actions) {
  float total = 0;
  for (const auto& a : actions) total += a->getDuration();
  return total;
}

float maxDuration(const FiniteActions& actions) {
  float longest = 0;
  for (const auto& a : actions) longest = std::max(longest, a->getDuration());
  return longest;
}

FiniteActions cloneAll(const FiniteActions& actions) {
  FiniteActions copy;
  for (const auto& a : actions) copy.push_back(a->cloneFinite());
  return copy;
}

// How far a composite must move on for progress t. Its own clock (double) is used when t
// is merely that clock rounded to float, so boundaries between children land exactly; an
// ease hands a shaped t, which is taken as it is. The end runs every child to its end.
double seekDelta(float t, float duration, double ownElapsed, double& position) {
  // Infinity less a child's duration is still infinity, so one call carries a sequence through all
  // its remaining children.
  if (t >= 1) return std::numeric_limits<double>::infinity();
  double goal = static_cast<double>(t) * duration;
  if (std::fabs(goal - ownElapsed) < 1e-5) goal = ownElapsed;
  double delta = goal - position;
  // A shaped t may go back, but children only move forward: they hold still until t passes the
  // furthest point reached.
  if (delta <= 0) return 0;
  position = goal;
  return delta;
}

}  // namespace

// The base is initialised before actions_, so the durations are summed while the list still holds
// its actions.
Sequence::Sequence(FiniteActions actions)
    : FiniteTimeAction(sumDurations(actions)), actions_(std::move(actions)) {}

Sequence::Sequence(const Sequence& other)
    : FiniteTimeAction(other.getDuration()), actions_(cloneAll(other.actions_)) {}

void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  index_ = 0;
  currentStarted_ = false;
  position_ = 0;
}

void Sequence::update(float t) {
  double delta = seekDelta(t, getDuration(), elapsed(), position_);
  // With children of 1 s and 2 s, t = 0.5 on the first update gives 1.5 s: the first child uses 1
  // and returns 0.5, which the second gets.
  while (index_ < actions_.size()) {
    FiniteTimeAction& current = *actions_[index_];
    // A child is started only when its turn comes, so it begins from the target as the earlier
    // children left it.
    if (!currentStarted_) {
      current.startWithTarget(target_);
      currentStarted_ = true;
    }
    delta = current.advance(delta);
    if (isStopped() || !current.isDone()) break;
    ++index_;
    currentStarted_ = false;
  }
}

void Sequence::stop() {
  // After the last child index_ is past the end, so a finished sequence halts nothing.
  if (index_ < actions_.size() && currentStarted_) actions_[index_]->halt();
}

std::unique_ptr<FiniteTimeAction> Sequence::reverse() const {
  FiniteActions reversed;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
    reversed.push_back((*it)->reverse());
  return createWithActions(std::move(reversed));
}

Spawn::Spawn(FiniteActions actions)
    : FiniteTimeAction(maxDuration(actions)), actions_(std::move(actions)) {}

Spawn::Spawn(const Spawn& other)
    : FiniteTimeAction(other.getDuration()), actions_(cloneAll(other.actions_)) {}

void Spawn::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  position_ = 0;
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
  double delta = seekDelta(t, getDuration(), elapsed(), position_);
  for (auto& a : actions_) {
    if (isStopped()) break;
    if (!a->isDone()) a->advance(delta);
  }
}

void Spawn::stop() {
  for (auto& a : actions_) {
    if (!a->isDone()) a->halt();
  }
}

std::unique_ptr<FiniteTimeAction> Spawn::reverse() const {
  FiniteActions reversed;
  for (const auto& a : actions_) reversed.push_back(a->reverse());
  return std::make_unique<Spawn>(std::move(reversed));
}

Repeat::Repeat(std::unique_ptr<FiniteTimeAction> inner, int times)
    : FiniteTimeAction(inner->getDuration() * static_cast<float>(std::max(times, 0))),
      inner_(std::move(inner)),
      times_(std::max(times, 0)) {}

Repeat::Repeat(const Repeat& other)
    : FiniteTimeAction(other.getDuration()),
      inner_(other.inner_->cloneFinite()),
      times_(other.times_) {}

void Repeat::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  count_ = 0;
  position_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
  double delta = seekDelta(t, getDuration(), elapsed(), position_);
  while (count_ < times_) {
    delta = inner_->advance(delta);
    if (isStopped() || !inner_->isDone()) break;
    ++count_;
    // The same inner object serves each pass, so it is started again before it takes the left-over
    // time.
    if (count_ < times_) inner_->startWithTarget(target_);
  }
}

void Repeat::stop() {
  if (count_ < times_) inner_->halt();
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  resting_ = false;
  if (target != nullptr) {
    // The pose is read before the inner action starts, since that start may already change the
    // target.
    restRotation_ = target->getRotation();
    restScaleX_ = target->getScaleX();
    restScaleY_ = target->getScaleY();
  }
  inner_->startWithTarget(target);
}

void RepeatForever::settle() {
  if (resting_ || isStopped() || target_ == nullptr) return;
  resting_ = true;
  // Halting comes first, so the rest pose overrides anything the inner stop() does to rotation or
  // scale.
  inner_->halt();
  target_->setRotation(restRotation_);
  target_->setScale(restScaleX_, restScaleY_);
}

void RepeatForever::wake() {
  if (!resting_ || isStopped()) return;
  resting_ = false;
  inner_->startWithTarget(target_);
}

void RepeatForever::step(float dt) {
  if (resting_) return;
  double rest = inner_->advance(dt);
  // An action of no length would restart without end; one pass a frame is enough for it.
  int passes = 0;
  // An inner action of 0.25 s that gets 0.6 s at its start ends twice and is left 0.1 s into its
  // third pass. One step makes at most 64 restarts; time left after that is dropped.
  while (!isStopped() && inner_->isDone() && passes++ < 64) {
    inner_->startWithTarget(target_);
    if (inner_->getDuration() <= 0) break;
    rest = inner_->advance(rest);
  }
}

}  // namespace wf::engine

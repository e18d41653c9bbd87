/*
 * Keeps a tree of owned nodes in drawing order and carries frame time, drawing and redraw requests
 * through it. Time goes down through tickWith, which runs a node's call-backs and actions before
 * its children; visit goes down the same tree, combining transform and opacity. Requests go up:
 * markDirty, the release pool and the step clock are reached through the root. The child list
 * stays sorted by z-order, then arrival, and visit relies on that. While stepping_ is above zero,
 * stopped actions and removed call-backs are marked but stay in their lists, because code further
 * up the stack may still be using them.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/action/action.h"
#include "engine/director/event_listener.h"
#include "engine/scene/redraw_flag.h"
#include "engine/scene/release_pool.h"
#include "engine/scene/step_clock.h"

namespace wf::engine {

Node::Node() = default;

Node::~Node() {
  // Children first, while this node is still whole, so their destructors may look upwards.
  for (auto& child : children_) child->parent_ = nullptr;
  children_.clear();
}

Node* Node::addChild(std::unique_ptr<Node> child, int localZOrder, int tag) {
  if (!child || child.get() == this) return nullptr;
  Node* raw = child.get();
  // A node with a parent is already owned by that parent's list, so release() gives up that claim
  // and leaves `child` as the one owner. Detaching also runs onExit if the node was running.
  if (raw->parent_) raw->parent_->detachChild(raw).release();
  raw->parent_ = this;
  raw->zOrder_ = localZOrder;
  if (tag != -1) raw->tag_ = tag;
  raw->arrival_ = nextArrival_++;
  // upper_bound finds the place after equal z-orders: adding 0 to children at 0, 0, 5 inserts at
  // index 2. It needs the list to be sorted already.
  auto pos = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                              [](int z, const std::unique_ptr<Node>& n) { return z < n->zOrder_; });
  children_.insert(pos, std::move(child));
  // Entered after insertion, so that onEnter can already reach the root and what is set there.
  if (running_) raw->onEnter();
  markDirty();
  return raw;
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  // onExit runs while parent_ is still set, so the child can still look upwards, though it has
  // already left the list.
  if (owned->running_) owned->onExit();
  owned->parent_ = nullptr;
  markDirty();
  return owned;
}

// With a pool at the root the node outlives this call; without one it is destroyed on return.
void Node::removeChild(Node* child) {
  ReleasePool* pool = findReleasePool();
  std::unique_ptr<Node> owned = detachChild(child);
  if (owned && pool) pool->add(std::move(owned));
}

void Node::removeAllChildren() {
  while (!children_.empty()) removeChild(children_.back().get());
}

void Node::removeFromParent() {
  // Without a release pool this destroys the node itself, so no member may be touched after it.
  if (parent_) parent_->removeChild(this);
}

Node* Node::getChildByTag(int tag) const {
  for (const auto& c : children_) {
    if (c->tag_ == tag) return c.get();
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  if (z == zOrder_) return;
  zOrder_ = z;
  if (parent_) parent_->sortChildren();
  markDirty();
}

void Node::markDirty() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  if (n->redrawFlag_ == nullptr) return;
  n->redrawFlag_->raise();
  // The role tested is this node's own, not the root's: a change to a node drawn over the shade
  // leaves the picture beneath valid, while the other roles, None included, make it stale.
  if (modalRole_ != ModalRole::Above) n->redrawFlag_->raiseBeneath();
}

void Node::sortChildren() {
  std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
    // Arrival breaks ties, so a node whose z-order is changed and changed back returns to its old
    // place among its equals instead of going behind or in front of them.
    return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
  });
}

Affine Node::nodeToParentTransform() const {
  float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
  float cs = std::cos(radians);
  float sn = std::sin(radians);
  Affine t;
  // Clockwise rotation in a y-up frame.
  t.a = cs * scaleX_;
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  // The translation is chosen so that the anchor lands on position_. Unrotated at scale 1, a
  // 100x50 node anchored at (0.5, 0.5) and placed at (200, 100) gets tx 150 and ty 75, which puts
  // its local (50, 25) at (200, 100). This reads the stored contentSize_, not the virtual
  // getContentSize.
  float ax = anchor_.x * contentSize_.width;
  float ay = anchor_.y * contentSize_.height;
  t.tx = position_.x - (t.a * ax + t.c * ay);
  t.ty = position_.y - (t.b * ax + t.d * ay);
  return t;
}

Affine Node::nodeToWorldTransform() const {
  Affine t = nodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Rect Node::getBoundingBox() const {
  // Asked for before the transform is taken, because an override may work the size out on demand,
  // as Label does.
  Size s = getContentSize();
  return nodeToParentTransform().applyToRect({{0, 0}, s});
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
  return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
  return nodeToWorldTransform().apply(local);
}

void Node::onEnter() {
  running_ = true;
  // By index, since an onEnter may add children. Those added to a running parent were entered by
  // addChild, hence the check of running_.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (!children_[i]->running_) children_[i]->onEnter();
  }
}

void Node::onExit() {
  running_ = false;
  for (auto& c : children_) {
    if (c->running_) c->onExit();
  }
}

void Node::onWindowResized(Size size) {
  // By index: a child told may change the list, and no pointer into it is kept.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onWindowResized(size);
}

ReleasePool* Node::findReleasePool() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->releasePool_;
}

StepClock* Node::findStepClock() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->stepClock_;
}

// Unlike the pool and the clock, which are read at the root, the nearest services win, so a layer
// can carry its own before it joins a scene.
const SceneServices* Node::findServices() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (n->services_) return n->services_;
  }
  return nullptr;
}

Action* Node::runAction(std::unique_ptr<Action> action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  raw->startWithTarget(this);
  actions_.push_back(std::move(action));
  // Started by a call-back inside a step: it gets the rest of the step now, and the step does
  // not reach it again. A finished one is discarded by the node's next step.
  const StepClock* clock = findStepClock();
  if (clock != nullptr && clock->stepping() && running_) {
    // The mark makes tickSelf pass over the action for the rest of this step. If the call-back
    // stands 0.03 s before the step's end, the action is stepped by 0.03 now. A paused node's
    // action is marked but not stepped.
    raw->setStartedInStep(clock->step());
    if (clock->ahead() > 0 && !paused_) {
      // Holds off the purge while the action runs, so one that stops itself is not freed under its
      // own step. It is not purged afterwards here either, which keeps the returned pointer valid.
      ++stepping_;
      raw->step(static_cast<float>(clock->ahead()));
      if (raw->isDone()) raw->halt();
      --stepping_;
    }
  }
  return raw;
}

void Node::stopAction(Action* action) {
  for (auto& a : actions_) {
    if (a.get() == action) a->halt();
  }
  purgeStoppedActions();
}

void Node::stopAllActions() {
  for (auto& a : actions_) a->halt();
  purgeStoppedActions();
}

void Node::stopActionByTag(int tag) {
  for (auto& a : actions_) {
    // Halted actions can linger until a purge, so they are passed over; one call stops one action,
    // even if several share the tag.
    if (a->getTag() == tag && !a->isStopped()) {
      a->halt();
      break;
    }
  }
  purgeStoppedActions();
}

Action* Node::getActionByTag(int tag) const {
  for (const auto& a : actions_) {
    if (a->getTag() == tag && !a->isStopped()) return a.get();
  }
  return nullptr;
}

int Node::getNumberOfRunningActions() const {
  return static_cast<int>(std::count_if(actions_.begin(), actions_.end(),
                                        [](const auto& a) { return !a->isStopped(); }));
}

void Node::settleForeverActions() {
  for (auto& a : actions_) {
    if (!a->isStopped()) a->settle();
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->settleForeverActions();
}

void Node::wakeForeverActions() {
  for (auto& a : actions_) {
    if (!a->isStopped()) a->wake();
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->wakeForeverActions();
}

// Stopped actions are only discarded when no action of this node is being stepped, since the
// one that stopped them may be running right now.
void Node::purgeStoppedActions() {
  // This is a count, not a flag: runAction inside a call-back raises it to 2, and falling back to
  // 1 must still hold off the purge.
  if (stepping_ > 0) return;
  std::erase_if(actions_, [](const auto& a) { return a->isStopped(); });
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  for (auto& s : schedules_) {
    if (s.key == key && !s.removed) {
      // Elapsed time is kept. With 0.8 s gone, changing the interval from 1 s to 0.5 s makes the
      // call due at the next tick.
      s.callback = std::move(callback);
      s.interval = std::max(0.0f, interval);
      return;
    }
  }
  // Scheduled by a call-back inside a step, it counts from where that call-back stands.
  const StepClock* clock = findStepClock();
  bool inStep = clock != nullptr && clock->stepping() && running_;
  // Starting from ahead() counts the time left in the step: a 1 s call scheduled 0.03 s before the
  // end is due 0.97 s after it. A startedInStep of 0 means it was scheduled outside a step.
  schedules_.push_back({key, std::move(callback), std::max(0.0f, interval),
                        inStep ? clock->ahead() : 0, false, inStep ? clock->step() : 0});
}

void Node::unschedule(const std::string& key) {
  for (auto& s : schedules_) {
    if (s.key == key) s.removed = true;
  }
  // tickSelf walks the list by index, so erasing during a step would shift entries under it; it
  // erases them itself when it finishes.
  if (stepping_ == 0) std::erase_if(schedules_, [](const ScheduledCall& s) { return s.removed; });
}

void Node::unscheduleAllCallbacks() {
  for (auto& s : schedules_) s.removed = true;
  if (stepping_ == 0) schedules_.clear();
}

bool Node::isScheduled(const std::string& key) const {
  return std::any_of(schedules_.begin(), schedules_.end(),
                     [&](const ScheduledCall& s) { return s.key == key && !s.removed; });
}

void Node::addEventListener(std::shared_ptr<EventListener> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Node::removeEventListener(EventListener* listener) {
  std::erase_if(listeners_, [listener](const auto& l) { return l.get() == listener; });
}

void Node::tickSelf(float dt, StepClock* clock) {
  const std::uint64_t step = clock != nullptr && clock->stepping() ? clock->step() : 0;
  ++stepping_;
  // Call-backs may schedule more; those added meanwhile first tick next frame.
  std::size_t scheduleCount = schedules_.size();
  for (std::size_t i = 0; i < scheduleCount && running_; ++i) {
    if (schedules_[i].removed) continue;
    ScheduledCall& s = schedules_[i];
    if (step != 0 && s.startedInStep == step) continue;
    if (s.interval <= 0) {
      // Copied, because the call-back may reschedule its own key or grow the list, replacing or
      // moving the function being run.
      auto callback = s.callback;
      callback(dt);
      continue;
    }
    // With interval 0.25, 0.125 elapsed and dt 0.5, the sum 0.625 owes two calls, standing 0.375
    // and 0.125 before the step's end; 0.125 is carried over.
    s.elapsed += dt;
    // One call per whole interval that has passed; a long frame may owe several.
    while (i < schedules_.size() && !schedules_[i].removed &&
           schedules_[i].elapsed >= schedules_[i].interval && running_) {
      // The remainder can exceed dt after an interval was shortened, so the standing below is
      // capped at dt. The entry is indexed afresh because a call-back may reallocate the list.
      schedules_[i].elapsed -= schedules_[i].interval;
      // The tick stands where its interval ran out, this much before the end of the step.
      StepClock::Standing at(clock, std::min<double>(schedules_[i].elapsed, dt));
      auto callback = schedules_[i].callback;
      callback(schedules_[i].interval);
    }
  }
  std::size_t actionCount = actions_.size();
  for (std::size_t i = 0; i < actionCount && running_; ++i) {
    // The pointer survives growth of the list, and nothing is erased from it while stepping_ is
    // raised.
    Action* a = actions_[i].get();
    if (a->isStopped() || a->isResting()) continue;
    if (step != 0 && a->startedInStep() == step) continue;
    a->step(dt);
    if (a->isDone()) a->halt();
  }
  // Lowered before the clean-up, which would otherwise do nothing.
  --stepping_;
  purgeStoppedActions();
  if (stepping_ == 0) std::erase_if(schedules_, [](const ScheduledCall& s) { return s.removed; });
}

double Node::secondsUntilWork() const {
  if (!running_) return std::numeric_limits<double>::infinity();
  double soonest = std::numeric_limits<double>::infinity();
  // A paused or shaded node adds no work of its own, but its children are still asked.
  if (!paused_ && modalRole_ != ModalRole::Beneath) {
    for (const auto& a : actions_) {
      if (!a->isStopped() && !a->isResting()) return 0;
    }
    for (const ScheduledCall& s : schedules_) {
      if (s.removed) continue;
      if (s.interval <= 0) return 0;
      // With interval 1 and 0.75 elapsed this gives 0.25. A shortened interval can already be
      // overdue, hence the floor at 0.
      soonest = std::min(soonest, std::max(0.0, s.interval - s.elapsed));
    }
  }
  for (const auto& c : children_) {
    if (c->running_ && c->parent_ == this) soonest = std::min(soonest, c->secondsUntilWork());
    if (soonest <= 0) return 0;
  }
  return soonest;
}

void Node::tick(float dt) {
  tickWith(dt, findStepClock());
}

void Node::tickWith(float dt, StepClock* clock) {
  if (!running_) return;
  if (!paused_ && modalRole_ != ModalRole::Beneath) tickSelf(dt, clock);
  // Taken after the node's own call-backs, so children they added are ticked now, while those
  // added during the loop wait for the next tick.
  std::vector<Node*> snapshot;
  snapshot.reserve(children_.size());
  for (auto& c : children_) snapshot.push_back(c.get());
  for (Node* c : snapshot) {
    // A node removed this frame is kept alive by the release pool but no longer runs.
    if (c->running_ && c->parent_ == this) c->tickWith(dt, clock);
  }
}

bool Node::visitsIn(const DrawContext& ctx, const Node& node) {
  switch (ctx.part) {
    case DrawContext::Part::Whole:
      return true;
    case DrawContext::Part::Beneath:
      // The shade is drawn in this part, and a holder is visited in both parts, since its children
      // may lie on either side of the shade.
      return node.modalRole_ != ModalRole::Above;
    case DrawContext::Part::Above:
      return node.modalRole_ != ModalRole::Beneath && node.modalRole_ != ModalRole::Shade;
  }
  return true;
}

bool Node::drawsOwnIn(const DrawContext& ctx) const {
  // A holder's own picture belongs to the part beneath; drawing it again above would cover the
  // shade.
  return ctx.part != DrawContext::Part::Above || modalRole_ != ModalRole::Holder;
}

void Node::visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) {
  if (!visible_) return;
  Affine world = parentWorld * nodeToParentTransform();
  // Opacity multiplies down the tree: 51 of 255 under a parent at 0.5 gives 0.1.
  float opacity = parentOpacity * static_cast<float>(opacity_) / 255.0f;
  std::size_t i = 0;
  // Children with negative z-order go behind the node's own picture; the second loop resumes at
  // the same index with those from 0 up.
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
    if (visitsIn(ctx, *children_[i])) children_[i]->visit(ctx, world, opacity);
  }
  if (drawsOwnIn(ctx)) draw(ctx, world, opacity);
  for (; i < children_.size(); ++i) {
    if (visitsIn(ctx, *children_[i])) children_[i]->visit(ctx, world, opacity);
  }
}

// Unlike visit, this does not test visibility or modal role, so hidden nodes are passed to fn too.
void Node::forEachInDrawOrder(const std::function<void(Node*)>& fn) {
  std::vector<Node*> snapshot;
  for (auto& c : children_) snapshot.push_back(c.get());
  std::size_t i = 0;
  for (; i < snapshot.size() && snapshot[i]->zOrder_ < 0; ++i) snapshot[i]->forEachInDrawOrder(fn);
  fn(this);
  for (; i < snapshot.size(); ++i) snapshot[i]->forEachInDrawOrder(fn);
}

}  // namespace wf::engine

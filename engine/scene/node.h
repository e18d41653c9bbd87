#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/affine.h"
#include "engine/scene/draw_context.h"

namespace wf::engine {

class Action;
class EventListener;
class RedrawFlag;
class ReleasePool;
class StepClock;
struct SceneServices;

// A node of the scene tree. A node owns its children; screens keep plain pointers to the nodes
// they must reach again. Actions, scheduled call-backs and input listeners belong to their node
// and die with it; they only run while the node is part of the running scene.
class Node {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }

  // Children are drawn in z-order; equal z-orders keep the order in which they were added.
  Node* addChild(std::unique_ptr<Node> child, int localZOrder = 0, int tag = -1);
  template <class T>
  T* addChild(std::unique_ptr<T> child, int localZOrder = 0, int tag = -1) {
    T* raw = child.get();
    addChild(std::unique_ptr<Node>(std::move(child)), localZOrder, tag);
    return raw;
  }
  // Removed nodes that belong to the running scene are released at the end of the frame.
  void removeChild(Node* child);
  void removeAllChildren();
  void removeFromParent();
  // Takes a child out without releasing it (for moving it elsewhere).
  std::unique_ptr<Node> detachChild(Node* child);

  Node* getParent() const { return parent_; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  const std::vector<std::unique_ptr<Node>>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }

  // Setters of what affects drawing mark the scene dirty when the value changes (markDirty).
  void setPosition(Vec2 p) { assign(position_, p); }
  void setPosition(float x, float y) { assign(position_, Vec2{x, y}); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setAnchorPoint(Vec2 a) { assign(anchor_, a); }
  Vec2 getAnchorPoint() const { return anchor_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy) {
    assign(scaleX_, sx);
    assign(scaleY_, sy);
  }
  void setScaleX(float s) { assign(scaleX_, s); }
  void setScaleY(float s) { assign(scaleY_, s); }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  void setRotation(float degrees) { assign(rotation_, degrees); }
  float getRotation() const { return rotation_; }
  void setVisible(bool v) { assign(visible_, v); }
  bool isVisible() const { return visible_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& getName() const { return name_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return zOrder_; }
  virtual void setContentSize(Size s) { assign(contentSize_, s); }
  virtual Size getContentSize() const { return contentSize_; }
  void setOpacity(std::uint8_t o) { assign(opacity_, o); }
  std::uint8_t getOpacity() const { return opacity_; }
  void setColor(Color c) { assign(color_, Color{c.r, c.g, c.b, 255}); }
  Color getColor() const { return color_; }

  // Parent coordinates of the node's content rectangle.
  Rect getBoundingBox() const;
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;

  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // The window has a new size; by default each child is told in turn.
  virtual void onWindowResized(Size size);

  Action* runAction(std::unique_ptr<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;
  // The actions that run for ever, in this running subtree, come to rest at their rest pose
  // (Action::settle), or run again from there. What rests leaves secondsUntilWork.
  void settleForeverActions();
  void wakeForeverActions();

  // Calls back every `interval` seconds of app time (0: every frame). Re-scheduling a key
  // replaces its interval and call-back.
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // A shade that makes a dialog modal: while it shows in the running scene, every node drawn
  // before it (but the ones that hold it) stands still, and is drawn with the shade once into
  // a picture that each frame copies (Director::drawScene) instead of blending it again.
  void setModalShade(bool on) {
    if (modalShade_ == on) return;
    modalShade_ = on;
    markDirty();
  }
  bool isModalShade() const { return modalShade_; }
  // Where a node stands to the modal shade that shows, as the director last found it: drawn
  // before it (Beneath: no actions, no call-backs), the shade and what it holds, a node that
  // holds the shade (Holder), drawn after it (Above); None without a shade.
  enum class ModalRole : std::uint8_t { None, Beneath, Shade, Holder, Above };
  void setModalRole(ModalRole role) { modalRole_ = role; }
  ModalRole getModalRole() const { return modalRole_; }

  // Pauses actions and scheduled call-backs of this node (not of its children).
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }

  void addEventListener(std::shared_ptr<EventListener> listener);
  void removeEventListener(EventListener* listener);
  const std::vector<std::shared_ptr<EventListener>>& getEventListeners() const {
    return listeners_;
  }

  // Scheduled call-backs and actions of this node and its subtree, for one frame.
  void tick(float dt);
  // Seconds of app time before tick has anything to do in this running subtree: 0 while an
  // action runs or a call-back is called every frame, the time to the next interval call-back
  // otherwise, infinity when nothing is scheduled.
  double secondsUntilWork() const;
  // Virtual so that a node which clips or culls its children (the list view) can wrap them.
  virtual void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity);
  // Calls `fn` for the subtree in drawing order (back to front); children added meanwhile wait.
  void forEachInDrawOrder(const std::function<void(Node*)>& fn);

  // What this node draws may have changed: the next frame is drawn. Nodes that draw more than
  // the properties above (a picture, text, shapes) call it when that changes.
  void markDirty() const;

  // Set on scenes by the director; nodes find them through their root.
  void setReleasePool(ReleasePool* pool) { releasePool_ = pool; }
  void setRedrawFlag(RedrawFlag* flag) { redrawFlag_ = flag; }
  void setStepClock(StepClock* clock) { stepClock_ = clock; }
  // The clock of the frame being stepped; null outside a director's scene.
  StepClock* findStepClock() const;
  // Set on scenes by the director, and on a layer built before its scene runs (a screen's).
  void setServices(const SceneServices* services) { services_ = services; }
  // The nearest services set on this node or above it; null when none is.
  const SceneServices* findServices() const;

 protected:
  virtual void draw(DrawContext& /*ctx*/, const Affine& /*world*/, float /*opacity*/) {}

  // Sets a field that affects drawing, marking the scene dirty only when the value changes.
  template <class T>
  void assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    markDirty();
  }

 private:
  struct ScheduledCall {
    std::string key;
    std::function<void(float)> callback;
    float interval = 0;
    double elapsed = 0;
    bool removed = false;
    // The step it was scheduled in (see StepClock); that step does not tick it again.
    std::uint64_t startedInStep = 0;
  };

  ReleasePool* findReleasePool() const;
  void sortChildren();
  // Whether a child is drawn in this part of a frame, and this node's own picture.
  static bool visitsIn(const DrawContext& ctx, const Node& node);
  bool drawsOwnIn(const DrawContext& ctx) const;
  void tickWith(float dt, StepClock* clock);
  void tickSelf(float dt, StepClock* clock);
  void purgeStoppedActions();

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  Vec2 position_;
  Vec2 anchor_{0.5f, 0.5f};
  float scaleX_ = 1;
  float scaleY_ = 1;
  float rotation_ = 0;
  bool visible_ = true;
  int tag_ = -1;
  std::string name_;
  int zOrder_ = 0;
  std::uint64_t arrival_ = 0;
  std::uint64_t nextArrival_ = 0;
  Size contentSize_;
  std::uint8_t opacity_ = 255;
  Color color_ = kWhite;
  bool running_ = false;
  bool paused_ = false;
  bool modalShade_ = false;
  ModalRole modalRole_ = ModalRole::None;
  int stepping_ = 0;

  std::vector<std::unique_ptr<Action>> actions_;
  std::vector<ScheduledCall> schedules_;
  std::vector<std::shared_ptr<EventListener>> listeners_;
  ReleasePool* releasePool_ = nullptr;
  RedrawFlag* redrawFlag_ = nullptr;
  StepClock* stepClock_ = nullptr;
  const SceneServices* services_ = nullptr;
};

}  // namespace wf::engine

/*
 * Scrolls a vertical stack of widgets through one number, offset_, which placeInner turns into the
 * position of an inner node. Layout is lazy: changes set dirty_, and doLayout runs before drawing,
 * touch and range code reads positions. Touches on the list itself and those intercepted from its
 * children meet in handleTouch, which moves the content during a drag and sets settling_ on
 * release. From there step glides, springs back and finally sends ScrollingEnded. The scheduled
 * step must agree with the drag and settling flags, so code that changes them calls updateStepping
 * afterwards.
 */
#include "engine/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/director/event_listener.h"
#include "engine/platform/renderer.h"
#include "engine/ui/clip_scope.h"

namespace wf::engine {

namespace {

// Window pixels a finger must travel before a touch counts as a drag rather than a tap.
constexpr float kDragThreshold = 6;
// Share of the gliding speed left after one second.
constexpr float kGlideDecay = 0.05f;
// Share of an overshoot left after one second of springing back.
constexpr float kSpringDecay = 0.0005f;
// Speeds below this (list units per second) have stopped.
constexpr float kStopSpeed = 8;
// How far past an end a drag may pull, as a share of the box height.
constexpr float kMaxOvershoot = 0.5f;
// The key of the scrolling step.
const char* const kScrollKey = "wf.list.scroll";

}  // namespace

// Holds the items; draws only those that intersect the list's box.
class ListView::Inner : public Node {
 public:
  explicit Inner(ListView* owner) : owner_(owner) { setAnchorPoint({0, 0}); }

  void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) override {
    if (!isVisible()) return;
    Affine world = parentWorld * nodeToParentTransform();
    float opacity = parentOpacity * static_cast<float>(getOpacity()) / 255.0f;
    auto [first, last] = owner_->visibleRange();
    for (std::size_t i = first; i < last; ++i) owner_->items_[i]->visit(ctx, world, opacity);
  }

 private:
  ListView* owner_;
};

ListView::ListView() {
  setAnchorPoint({0, 0});
  inner_ = addChild(std::make_unique<Inner>(this));
}

void ListView::updateStepping() {
  // Stepped only while a drag, a glide or a spring-back moves it: a list at rest costs nothing.
  const bool moving = (touchDown_ && dragging_) || settling_;
  // Comparing with the real schedule makes repeated calls harmless: the step is neither added
  // twice nor removed when absent.
  if (moving == isScheduled(kScrollKey)) return;
  if (moving) {
    schedule([this](float dt) { step(dt); }, 0, kScrollKey);
  } else {
    unschedule(kScrollKey);
  }
}

ListView::~ListView() = default;

void ListView::setItemsMargin(float margin) {
  margin_ = margin;
  dirty_ = true;
  markDirty();
}

void ListView::setContentSize(Size s) {
  Widget::setContentSize(s);
  dirty_ = true;
}

Widget* ListView::pushBackCustomItem(std::unique_ptr<Widget> item) {
  if (!item) return nullptr;
  Widget* raw = inner_->addChild(std::move(item));
  items_.push_back(raw);
  dirty_ = true;
  return raw;
}

void ListView::removeAllItems() {
  inner_->removeAllChildren();
  items_.clear();
  selected_ = -1;
  dirty_ = true;
  // Written directly rather than through setOffset, so no Scrolling event goes out; the next
  // doLayout places the inner node.
  offset_ = 0;
  markDirty();
}

Widget* ListView::getItem(std::size_t index) const {
  return index < items_.size() ? items_[index] : nullptr;
}

// Works in two passes, because rows are measured downwards from the top but positioned upwards
// from the bottom, which needs the total height first. With a box 100 high and two rows of 30 with
// margin 10, tops are 0 and 40, bottoms 30 and 70, and the rows' lower edges land at y 70 and 30.
void ListView::doLayout() {
  if (!dirty_) return;
  // Cleared before the work starts: getMaxScrollOffset below calls doLayout again, and a flag
  // still set would recurse without end.
  dirty_ = false;
  Size view = getContentSize();
  tops_.resize(items_.size());
  bottoms_.resize(items_.size());
  float y = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) y += margin_;
    float h = items_[i]->getContentSize().height * std::fabs(items_[i]->getScaleY());
    tops_[i] = y;
    y += h;
    bottoms_[i] = y;
  }
  // Never lower than the box, so a short list stays at the top and its maximum offset is 0.
  innerHeight_ = std::max(view.height, y);
  inner_->setContentSize({view.width, innerHeight_});
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Widget* item = items_[i];
    Size s = item->getContentSize();
    float w = s.width * std::fabs(item->getScaleX());
    float h = bottoms_[i] - tops_[i];
    Vec2 a = item->getAnchorPoint();
    float left = (view.width - w) / 2;
    float bottom = innerHeight_ - bottoms_[i];
    // A position places the anchor point, so the anchor's share of the scaled size is added to the
    // row's lower-left corner.
    item->setPosition(left + a.x * w, bottom + a.y * h);
  }
  // The content may have shrunk. With bounce, one box height of slack at both ends lets an
  // overshoot in progress survive a new layout.
  offset_ = std::clamp(offset_, bounce_ ? -view.height : 0.0f,
                       getMaxScrollOffset() + (bounce_ ? view.height : 0.0f));
  placeInner();
}

float ListView::getMaxScrollOffset() {
  doLayout();
  return std::max(0.0f, innerHeight_ - getContentSize().height);
}

void ListView::placeInner() {
  // For a box of 200 and content of 500, offset 0 gives y -300 (tops aligned) and offset 300 gives
  // y 0 (bottoms aligned).
  inner_->setPosition(0, getContentSize().height - innerHeight_ + offset_);
}

// Does not clamp; callers choose the range, since an overshoot is legal. An unchanged offset sends
// no event.
void ListView::setOffset(float offset) {
  if (offset == offset_) return;
  offset_ = offset;
  placeInner();
  emitScroll(ScrollViewEventType::Scrolling);
}

void ListView::jumpToTop() {
  jumpToOffset(0);
}

void ListView::jumpToBottom() {
  jumpToOffset(getMaxScrollOffset());
}

// Stops a glide or spring-back without sending ScrollingEnded; listeners hear Scrolling if the
// offset changes.
void ListView::jumpToOffset(float offset) {
  doLayout();
  velocity_ = 0;
  springing_ = settling_ = false;
  updateStepping();
  setOffset(std::clamp(offset, 0.0f, getMaxScrollOffset()));
}

bool ListView::isScrolling() const {
  return dragging_ || settling_;
}

std::pair<std::size_t, std::size_t> ListView::visibleRange() {
  doLayout();
  float viewTop = offset_;
  float viewBottom = offset_ + getContentSize().height;
  // Both searches need ascending edges, so a negative margin must not exceed a row's height. Rows
  // merely touching the box are left out: with tops 0, 50, 100, bottoms 40, 90, 140 and a view
  // from 40 to 90, the result is [1, 2).
  auto first = std::upper_bound(bottoms_.begin(), bottoms_.end(), viewTop) - bottoms_.begin();
  auto last = std::lower_bound(tops_.begin(), tops_.end(), viewBottom) - tops_.begin();
  std::size_t f = static_cast<std::size_t>(first);
  std::size_t l = std::max(f, static_cast<std::size_t>(last));
  return {f, l};
}

void ListView::emitScroll(ScrollViewEventType type) {
  if (onScroll_) onScroll_(this, type);
}

// Climbs from a widget nested in a row to the inner node's direct child; -1 if the climb never
// gets there.
int ListView::indexOfItemHolding(Widget* sender) const {
  const Node* n = sender;
  while (n && n->getParent() != inner_) n = n->getParent();
  if (!n) return -1;
  auto it = std::find(items_.begin(), items_.end(), n);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

bool ListView::touchBegan(Touch* touch) {
  if (!Widget::touchBegan(touch)) return false;
  // A null sender means the list itself was touched, which can drag but selects no row.
  handleTouch(TouchEventType::Began, touch, nullptr);
  return true;
}

void ListView::touchMoved(Touch* touch) {
  Widget::touchMoved(touch);
  handleTouch(TouchEventType::Moved, touch, nullptr);
}

void ListView::touchEnded(Touch* touch) {
  Widget::touchEnded(touch);
  handleTouch(TouchEventType::Ended, touch, nullptr);
}

void ListView::touchCancelled(Touch* touch) {
  Widget::touchCancelled(touch);
  handleTouch(TouchEventType::Cancelled, touch, nullptr);
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  handleTouch(type, touch, sender);
}

void ListView::handleTouch(TouchEventType type, Touch* touch, Widget* sender) {
  switch (type) {
    case TouchEventType::Began: {
      doLayout();
      touchDown_ = true;
      dragging_ = false;
      settling_ = springing_ = false;
      velocity_ = 0;
      movedSinceStep_ = 0;
      if (sender) {
        int index = indexOfItemHolding(sender);
        if (index >= 0) {
          // Stored before the callback, which can then read the row through getCurSelectedIndex.
          selected_ = index;
          if (onSelect_) onSelect_(this, ListViewEventType::OnSelectedItemStart);
        }
      }
      break;
    }
    case TouchEventType::Moved: {
      if (!touchDown_) break;
      if (!dragging_) {
        Vec2 d = touch->getLocation() - touch->getStartLocation();
        // Measured from the start of the touch: a move of (3, 4) is 5 long and still a tap, (5, 5)
        // is about 7.1 and a drag.
        if (std::hypot(d.x, d.y) <= kDragThreshold) break;
        dragging_ = true;
        if (sender) sender->cancelTouch();
      }
      // Converting both points to list space keeps the content under the finger when the list is
      // scaled.
      float dy = convertToNodeSpace(touch->getLocation()).y -
                 convertToNodeSpace(touch->getPreviousLocation()).y;
      float max = getMaxScrollOffset();
      float next = offset_ + dy;
      if (bounce_) {
        // Past an end the content follows the finger at half speed, up to a limit.
        if ((offset_ < 0 && dy < 0) || (offset_ > max && dy > 0)) next = offset_ + dy / 2;
        float limit = getContentSize().height * kMaxOvershoot;
        next = std::clamp(next, -limit, max + limit);
      } else {
        next = std::clamp(next, 0.0f, max);
      }
      // Counts the movement applied after damping and clamping, summed because several moves may
      // arrive between two steps.
      movedSinceStep_ += next - offset_;
      setOffset(next);
      break;
    }
    case TouchEventType::Ended:
    case TouchEventType::Cancelled: {
      if (!touchDown_) break;
      touchDown_ = false;
      bool wasDrag = dragging_;
      dragging_ = false;
      if (!wasDrag && sender && type == TouchEventType::Ended &&
          sender->hitTest(touch->getLocation()) && indexOfItemHolding(sender) == selected_) {
        if (onSelect_) onSelect_(this, ListViewEventType::OnSelectedItemEnd);
      }
      if (wasDrag) {
        if (!inertia_) velocity_ = 0;
        // Set even at zero speed, so that step can spring an overshoot back or send
        // ScrollingEnded.
        settling_ = true;
      }
      break;
    }
  }
  updateStepping();
}

void ListView::step(float dt) {
  if (dt <= 0) return;
  if (touchDown_) {
    if (dragging_) {
      // A finger held still feeds in zeros and halves the speed each step, 400 to 200 to 100, so a
      // pause before release weakens the glide.
      float v = movedSinceStep_ / dt;
      // A short memory of recent frames, so one jittery frame does not decide the glide.
      velocity_ = velocity_ * 0.5f + v * 0.5f;
      movedSinceStep_ = 0;
    }
    return;
  }
  if (!settling_) return;
  float max = getMaxScrollOffset();
  bool over = offset_ < 0 || offset_ > max;
  if (!over) {
    // Raising the decay to dt makes the slowdown independent of frame rate: 1000 falls to 50 after
    // one second however it is divided.
    velocity_ *= std::pow(kGlideDecay, dt);
    float next = offset_ + velocity_ * dt;
    if (next < 0 || next > max) {
      if (!bounce_) {
        next = std::clamp(next, 0.0f, max);
        velocity_ = 0;
      }
    }
    setOffset(next);
    if (std::fabs(velocity_) < kStopSpeed && offset_ >= 0 && offset_ <= max) {
      // State is settled before the event, so a listener sees isScrolling() false and may start a
      // jump.
      velocity_ = 0;
      settling_ = false;
      updateStepping();
      emitScroll(ScrollViewEventType::ScrollingEnded);
    }
    return;
  }
  // Overshooting: what is left of the glide dies fast, then the content springs back.
  velocity_ *= std::pow(kSpringDecay, dt);
  float bound = offset_ < 0 ? 0.0f : max;
  // springing_ limits the bounce event to one for the whole spring-back.
  if (!springing_) {
    springing_ = true;
    emitScroll(offset_ < 0 ? ScrollViewEventType::BounceTop : ScrollViewEventType::BounceBottom);
  }
  // The distance to the end shrinks exponentially: from -40 with no speed left, a step of 0.1 s
  // leaves about -18.7.
  float next = bound + (offset_ - bound) * std::pow(kSpringDecay, dt) + velocity_ * dt;
  // Snaps when within half a unit or when the step would cross the end; the exact assignment makes
  // the equality test below reliable.
  if (std::fabs(next - bound) < 0.5f || (offset_ - bound) * (next - bound) < 0) next = bound;
  setOffset(next);
  if (next == bound) {
    velocity_ = 0;
    springing_ = false;
    settling_ = false;
    updateStepping();
    emitScroll(ScrollViewEventType::ScrollingEnded);
  }
}

Rect ListView::scrollBarRect() {
  doLayout();
  Size view = getContentSize();
  float max = getMaxScrollOffset();
  if (!scrollBar_ || max <= 0) return {};
  float trackBottom = barCorner_.y;
  float trackTop = view.height - barCorner_.y;
  float track = trackTop - trackBottom;
  if (track <= 0) return {};
  // The bar takes the visible share of the track, but at least twice its width. A box of 214 with
  // corner 7 has a track of 200; content of 428 gives a bar of 100.
  float length = std::max(track * view.height / innerHeight_, barWidth_ * 2);
  // Overshooting shortens the bar, as it is pressed against the end.
  float over = offset_ < 0 ? -offset_ : (offset_ > max ? offset_ - max : 0.0f);
  length = std::max(barWidth_, length - over);
  float fraction = std::clamp(offset_ / max, 0.0f, 1.0f);
  // Uses the shortened length, so the bar stays pressed to its end of the track during an
  // overshoot.
  float top = trackTop - fraction * (track - length);
  float x = view.width - barCorner_.x - barWidth_ / 2;
  return {{x, top - length}, {barWidth_, length}};
}

void ListView::visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) {
  if (!isVisible()) return;
  doLayout();
  Affine world = parentWorld * nodeToParentTransform();
  ClipScope clip(ctx, world.applyToRect({{0, 0}, getContentSize()}));
  if (!clip.visible()) return;
  DrawContext& inside = clip.context();
  Widget::visit(inside, parentWorld, parentOpacity);
  // Drawn after the rows, so the bar lies on top of them.
  Rect bar = scrollBarRect();
  if (bar.size.width > 0 && bar.size.height > 0) {
    float opacity = parentOpacity * static_cast<float>(getOpacity()) / 255.0f;
    Color c = barColor_;
    c.a = static_cast<std::uint8_t>(std::lround(c.a * opacity));
    Vertex bl{world.apply({bar.minX(), bar.minY()}), c, {}};
    Vertex br{world.apply({bar.maxX(), bar.minY()}), c, {}};
    Vertex tl{world.apply({bar.minX(), bar.maxY()}), c, {}};
    Vertex tr{world.apply({bar.maxX(), bar.maxY()}), c, {}};
    // The corners go round the rectangle, not in the order declared above.
    const Vertex corners[4] = {bl, br, tr, tl};
    ctx.renderer.drawQuad(corners, nullptr);
  }
}

}  // namespace wf::engine

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ui/widget.h"

namespace wf::engine {

// Values as the screens compare them: the end of a selection (1) is the finger lifted on a row.
enum class ListViewEventType { OnSelectedItemStart = 0, OnSelectedItemEnd = 1 };
enum class ScrollViewEventType { Scrolling, BounceTop, BounceBottom, ScrollingEnded };

// A vertical list of items (containers), stacked from the top in the order they were appended
// and clipped to the list's box. Dragging scrolls with inertia, and with bounce on the list
// overshoots its ends and springs back. A tap on a row selects it (start and end of the
// selection with the row's 0-based index); a touch that becomes a drag scrolls and selects
// nothing. Rows outside the box are neither drawn nor hit, so labels in rows never shown are
// never rasterised.
class ListView : public Widget {
 public:
  using SelectionCallback = std::function<void(ListView* sender, ListViewEventType type)>;
  using ScrollCallback = std::function<void(ListView* sender, ScrollViewEventType type)>;
  enum class Direction { Vertical };

  ListView();
  ~ListView() override;
  static std::unique_ptr<ListView> create() { return std::make_unique<ListView>(); }

  // Only vertical lists exist; kept so the direction reads at the call site.
  void setDirection(Direction) {}
  void setBounceEnabled(bool on) { bounce_ = on; }
  bool isBounceEnabled() const { return bounce_; }
  void setInertiaScrollEnabled(bool on) { inertia_ = on; }
  void setItemsMargin(float margin);

  // The item becomes a child of the list's inner container; the list owns it.
  Widget* pushBackCustomItem(std::unique_ptr<Widget> item);
  void removeAllItems();
  std::size_t getItemCount() const { return items_.size(); }
  Widget* getItem(std::size_t index) const;
  const std::vector<Widget*>& getItems() const { return items_; }
  // The row of the last selection, -1 before any.
  int getCurSelectedIndex() const { return selected_; }
  // Items lay out again before the next draw or touch (after an item changed its size).
  void requestDoLayout() {
    dirty_ = true;
    markDirty();
  }

  using Node::addEventListener;
  void addEventListener(SelectionCallback callback) { onSelect_ = std::move(callback); }
  void addScrollViewEventListener(ScrollCallback callback) { onScroll_ = std::move(callback); }

  void setScrollBarEnabled(bool on) {
    scrollBar_ = on;
    markDirty();
  }
  // The bar runs along the right edge, this far in from the top-right corner (list units).
  void setScrollBarPositionFromCorner(Vec2 p) {
    barCorner_ = p;
    markDirty();
  }
  void setScrollBarWidth(float w) {
    barWidth_ = w;
    markDirty();
  }
  void setScrollBarColor(Color c) {
    barColor_ = {c.r, c.g, c.b, barColor_.a};
    markDirty();
  }
  void setScrollBarOpacity(std::uint8_t a) {
    barColor_.a = a;
    markDirty();
  }
  // The bar's rectangle in list units; empty when the list does not scroll or has no bar.
  Rect scrollBarRect();

  // Distance scrolled from the top in list units: 0 at the top, getMaxScrollOffset() at the
  // bottom, outside that range while overshooting.
  float getScrollOffset() const { return offset_; }
  float getMaxScrollOffset();
  void jumpToTop();
  void jumpToBottom();
  void jumpToOffset(float offset);
  // Dragged, gliding or springing back.
  bool isScrolling() const;
  // Items [first, last) that intersect the box now.
  std::pair<std::size_t, std::size_t> visibleRange();

  void setContentSize(Size s) override;
  void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) override;
  bool clipsChildren() const override { return true; }
  void prepareForTouch() override { doLayout(); }
  void doLayout();

 protected:
  bool interceptsChildTouches() const override { return true; }
  void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;

 private:
  class Inner;

  void handleTouch(TouchEventType type, Touch* touch, Widget* sender);
  // Schedules the scrolling step while the list moves and drops it once it rests.
  void updateStepping();
  void step(float dt);
  void setOffset(float offset);
  void placeInner();
  int indexOfItemHolding(Widget* sender) const;
  void emitScroll(ScrollViewEventType type);

  Inner* inner_ = nullptr;
  std::vector<Widget*> items_;
  // Distance from the inner container's top to each item's top and bottom edge.
  std::vector<float> tops_;
  std::vector<float> bottoms_;
  float innerHeight_ = 0;
  float margin_ = 0;
  bool dirty_ = true;

  SelectionCallback onSelect_;
  ScrollCallback onScroll_;
  int selected_ = -1;

  bool bounce_ = false;
  bool inertia_ = true;
  float offset_ = 0;
  bool touchDown_ = false;
  bool dragging_ = false;
  float movedSinceStep_ = 0;
  float velocity_ = 0;
  bool settling_ = false;
  bool springing_ = false;

  bool scrollBar_ = true;
  Vec2 barCorner_{7, 7};
  float barWidth_ = 4;
  Color barColor_{52, 65, 87, 100};
};

}  // namespace wf::engine

/*
 * Checks a vertical ListView: selection by tap, scrolling by drag and fling, bouncing at the ends,
 * clipping and the scroll bar. ListStage fills a scaled list with rows, each a container holding a
 * button and a label, and logs selection and scroll events as they come. A touch first goes to a
 * row's button; if it turns into a drag, the list takes it over and the button is cancelled, so no
 * selection ends. Expected values move between list units and screen pixels, with y scaled by 0.8.
 */
#include "engine/ui/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "ui_stage.h"

namespace wf::engine {
namespace {

using test::UiStage;

// A list of 200 x 300 units scaled (1.5, 0.8) around (240, 400): on screen x 90..390,
// y 280..520, rows 40 pixels high, row r between 520 - 40 (r + 1) and 520 - 40 r.
struct ListStage : UiStage {
  ListView* list = nullptr;
  std::vector<Button*> buttons;
  std::vector<Label*> labels;
  // The index is read inside the callback, so each entry keeps the row that was current when its
  // event came.
  std::vector<std::pair<ListViewEventType, int>> selections;
  std::vector<ScrollViewEventType> scrolls;

  explicit ListStage(Size window = {480, 800}) : UiStage(window) {}

  bool startWithRows(int rows, bool bounce = false) {
    if (!start()) return false;
    list = layer()->addChild(ListView::create());
    list->setDirection(ListView::Direction::Vertical);
    list->setBounceEnabled(bounce);
    list->setContentSize({200, 300});
    list->setAnchorPoint({0.5f, 0.5f});
    list->setPosition(240, 400);
    list->setScale(1.5f, 0.8f);
    list->setScrollBarPositionFromCorner({7, 7});
    list->addEventListener([this](ListView* sender, ListViewEventType type) {
      selections.push_back({type, sender->getCurSelectedIndex()});
    });
    list->addScrollViewEventListener(
        [this](ListView*, ScrollViewEventType type) { scrolls.push_back(type); });
    for (int i = 0; i < rows; ++i) {
      auto button = Button::create(layer()->findServices(), "t_row.png", "t_row_light.png");
      button->setScale9Enabled(true);
      button->setContentSize({200, 50});
      auto row = Container::create();
      row->setContentSize(button->getContentSize());
      button->setPosition(100, 25);
      // addChild returns a plain pointer while the row owns the button. The pointers in buttons
      // and labels are good only as long as their rows stay in the list.
      buttons.push_back(row->addChild(std::move(button)));
      auto label = Label::createWithSystemFont("row " + std::to_string(i), "Arial", 24);
      label->setAnchorPoint({0, 0.5f});
      label->setPosition(10, 25);
      label->setTextColor(kBlack);
      labels.push_back(row->addChild(std::move(label)));
      list->pushBackCustomItem(std::move(row));
    }
    frames(1);
    return true;
  }

  // Screen y of a row's middle while the list is unscrolled: row 2 gives 520 - 40 * 2.5 = 420.
  static float rowY(int r) { return 520 - 40 * (static_cast<float>(r) + 0.5f); }
  std::vector<std::pair<ListViewEventType, int>> ends() const {
    std::vector<std::pair<ListViewEventType, int>> out;
    for (const auto& s : selections)
      if (s.first == ListViewEventType::OnSelectedItemEnd) out.push_back(s);
    return out;
  }
};

using Sel = std::pair<ListViewEventType, int>;

TEST(ListView, TapSelectsTheRowWithItsZeroBasedIndex) {
  ListStage s;
  ASSERT_TRUE(s.startWithRows(40));
  s.tap({240, ListStage::rowY(2)});
  EXPECT_EQ(s.selections, (std::vector{Sel{ListViewEventType::OnSelectedItemStart, 2},
                                       Sel{ListViewEventType::OnSelectedItemEnd, 2}}));
  EXPECT_EQ(s.screenTouches, 0);
  // The end of the selection comes only when the finger is lifted.
  s.down({240, ListStage::rowY(0)});
  EXPECT_TRUE(s.buttons[0]->isHighlighted());
  // Still the one end from the first tap: the second finger is down and its row highlighted, but
  // the selection is not finished.
  EXPECT_EQ(s.ends().size(), 1u);
  s.up({240, ListStage::rowY(0)});
  EXPECT_EQ(s.ends().back(), (Sel{ListViewEventType::OnSelectedItemEnd, 0}));
}

// A screen that rebuilds its rows when one is chosen does so while the chosen row's touch is
// still being delivered; the new rows select by their own indices.
TEST(ListView, ASelectionHandlerMayRebuildTheRows) {
  ListStage s;
  ASSERT_TRUE(s.startWithRows(10));
  int rebuilds = 0;
  // This takes the place of the stage's own listener. If both ran, each selection would be logged
  // twice and the check for a single end would fail.
  s.list->addEventListener([&](ListView* sender, ListViewEventType type) {
    s.selections.push_back({type, sender->getCurSelectedIndex()});
    // Rebuilds once only, so the tap on a new row below is recorded and leaves the rows alone.
    if (type != ListViewEventType::OnSelectedItemEnd || rebuilds > 0) return;
    ++rebuilds;
    sender->removeAllItems();
    for (int i = 0; i < 3; ++i) {
      auto row = Container::create();
      row->setContentSize({200, 50});
      row->addChild(Button::create(sender->findServices(), "t_row.png"))->setPosition(100, 25);
      sender->pushBackCustomItem(std::move(row));
    }
  });
  s.tap({240, ListStage::rowY(5)});
  s.frames(2);
  EXPECT_EQ(s.list->getItemCount(), 3u);
  EXPECT_EQ(s.ends(), (std::vector{Sel{ListViewEventType::OnSelectedItemEnd, 5}}));
  // Three rows reach down from 520 to 400, and row 5's old middle is at 300, so this tap selects
  // nothing.
  s.tap({240, ListStage::rowY(5)});
  EXPECT_EQ(s.ends().size(), 1u);
  s.tap({240, ListStage::rowY(1)});
  EXPECT_EQ(s.ends().back(), (Sel{ListViewEventType::OnSelectedItemEnd, 1}));
}

TEST(ListView, ADragScrollsAndIsNotASelection) {
  ListStage s;
  ASSERT_TRUE(s.startWithRows(40));
  // With inertia on, the list would glide on after the lift and the offset would not be exactly
  // 200.
  s.list->setInertiaScrollEnabled(false);
  std::vector<TouchEventType> rowEvents;
  s.buttons[5]->addTouchEventListener([&](Widget*, TouchEventType t) { rowEvents.push_back(t); });
  // Finger up by 160 pixels = 200 list units = 4 rows.
  s.drag({240, ListStage::rowY(5)}, {240, ListStage::rowY(5) + 160}, 8);
  EXPECT_TRUE(s.ends().empty());
  EXPECT_FALSE(s.buttons[5]->isHighlighted());
  // The button loses the touch as soon as the list starts to scroll, so it gets Cancelled and
  // neither a move nor an end.
  EXPECT_EQ(rowEvents, (std::vector{TouchEventType::Began, TouchEventType::Cancelled}));
  EXPECT_FLOAT_EQ(s.list->getScrollOffset(), 200);
  EXPECT_EQ(s.screenTouches, 0);
  s.frames(5);
  // Row 2's place now holds row 6.
  s.tap({240, ListStage::rowY(2)});
  EXPECT_EQ(s.ends(), (std::vector{Sel{ListViewEventType::OnSelectedItemEnd, 6}}));
}

TEST(ListView, RowsOutsideTheBoxAreNeitherDrawnNorHit) {
  ListStage s;
  ASSERT_TRUE(s.startWithRows(40));
  s.list->jumpToOffset(400);  // eight rows up: rows 8..13 are in view
  s.frames(1);
  auto [first, last] = s.list->visibleRange();
  // The range is half-open: 400 / 50 = 8 is the first row, 300 / 50 = 6 rows fit, and last is 14,
  // one past row 13.
  EXPECT_EQ(first, 8u);
  EXPECT_EQ(last, 14u);
  // Row 7 now lies just above the box, row 14 just below: a touch there is the screen's.
  s.tap({240, 530});
  s.tap({240, 270});
  EXPECT_TRUE(s.selections.empty());
  EXPECT_EQ(s.screenTouches, 2);
  // Five pixels below the top edge, about six list units into row 8.
  s.tap({240, 515});
  EXPECT_EQ(s.ends(), (std::vector{Sel{ListViewEventType::OnSelectedItemEnd, 8}}));
  // Labels are rasterised only once drawn: the first rows were on screen, the last never.
  EXPECT_GT(s.labels[0]->rasterizeCount(), 0);
  EXPECT_GT(s.labels[10]->rasterizeCount(), 0);
  EXPECT_EQ(s.labels[39]->rasterizeCount(), 0);
  // Row 20 lies between the first rows and the end but was never in view; the jump to 400 showed
  // rows 8 to 13 and drew just their labels.
  EXPECT_EQ(s.labels[20]->rasterizeCount(), 0);
}

TEST(ListView, GlidesAfterAFlingAndStopsInsideItsEnds) {
  ListStage s;
  ASSERT_TRUE(s.startWithRows(40));
  s.drag({240, 300}, {240, 420}, 4);
  // Taken right after the lift, so any growth in the next three frames comes from the glide and
  // not from the finger.
  float atRelease = s.list->getScrollOffset();
  EXPECT_TRUE(s.list->isScrolling());
  s.frames(3);
  EXPECT_GT(s.list->getScrollOffset(), atRelease);
  // Long enough for the glide to die out. The limit is 40 * 50 - 300 = 1700, and the offset must
  // not have passed it.
  s.frames(200);
  EXPECT_FALSE(s.list->isScrolling());
  EXPECT_LE(s.list->getScrollOffset(), s.list->getMaxScrollOffset());
  EXPECT_EQ(s.scrolls.back(), ScrollViewEventType::ScrollingEnded);
}

TEST(ListView, BouncesPastItsEndsAndSpringsBack) {
  struct Case {
    bool bounce;
    bool atBottom;
  };
  for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
    ListStage s;
    ASSERT_TRUE(s.startWithRows(40, c.bounce));
    if (c.atBottom) s.list->jumpToBottom();
    float end = s.list->getScrollOffset();
    // A finger moving up raises the offset, so the pull is upwards at the bottom end and downwards
    // at the top. Multiplying pulled by dir makes a pull past either end positive.
    float dir = c.atBottom ? 1.0f : -1.0f;
    s.down({240, 400});
    // Five steps of 20 pixels make 100, which would be 125 list units if the content followed the
    // finger fully.
    for (int i = 1; i <= 5; ++i) s.move({240, 400 + dir * 20 * static_cast<float>(i)});
    float pulled = s.list->getScrollOffset() - end;
    if (c.bounce) {
      EXPECT_GT(pulled * dir, 0) << c.atBottom;
      // Past the end the content follows at half speed.
      EXPECT_LT(pulled * dir, 100 / 0.8f);
    } else {
      // Without bounce the offset is held at the end throughout the pull.
      EXPECT_FLOAT_EQ(pulled, 0);
    }
    s.up({240, 400 + dir * 100});
    s.frames(60);
    EXPECT_FLOAT_EQ(s.list->getScrollOffset(), end);
    EXPECT_FALSE(s.list->isScrolling());
    if (c.bounce) {
      auto bounce = c.atBottom ? ScrollViewEventType::BounceBottom : ScrollViewEventType::BounceTop;
      // Searched for rather than expected last, since other scroll events may follow the bounce.
      EXPECT_NE(std::find(s.scrolls.begin(), s.scrolls.end(), bounce), s.scrolls.end());
    }
  }
}

TEST(ListView, ScrollBarRunsAlongTheRightEdgeFromItsCorner) {
  ListStage s;
  ASSERT_TRUE(s.startWithRows(12));  // 600 units of rows in a 300-unit box
  Rect bar = s.list->scrollBarRect();
  // The first 7 is the distance from the right edge to the bar's middle, not to its side, so the
  // middle is at 193.
  EXPECT_FLOAT_EQ(bar.minX() + bar.size.width / 2, 200 - 7);
  EXPECT_FLOAT_EQ(bar.maxY(), 300 - 7);
  // The track is the box height less 7 at both ends, 286, and the bar takes the visible share of
  // the content, 300 of 600, so it is 143 high.
  EXPECT_FLOAT_EQ(bar.size.height, (300 - 14) * 0.5f);
  s.list->jumpToBottom();
  EXPECT_FLOAT_EQ(s.list->scrollBarRect().minY(), 7);
  // A list that fits its box has no bar.
  s.list->removeAllItems();
  EXPECT_FLOAT_EQ(s.list->scrollBarRect().size.height, 0);
}

TEST(ListView, ItemsStackInOrderFromTheTop) {
  ListStage s;
  ASSERT_TRUE(s.startWithRows(3));
  ASSERT_EQ(s.list->getItemCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    Rect box = s.list->getItem(static_cast<std::size_t>(i))->getBoundingBox();
    EXPECT_FLOAT_EQ(box.maxY() - box.minY(), 50);
    // The point (0, 50) is a row's top left corner in its own units. The tops should come out at
    // 520, 480 and 440 on screen.
    EXPECT_FLOAT_EQ(s.list->getItem(static_cast<std::size_t>(i))->convertToWorldSpace({0, 50}).y,
                    520 - 40 * static_cast<float>(i));
  }
  // A short list's empty part belongs to the list: it takes the touch but selects nothing.
  s.tap({240, 300});
  EXPECT_TRUE(s.selections.empty());
  EXPECT_EQ(s.screenTouches, 0);
}

TEST(ListView, DrawsClippedRowsAndItsBar) {
  ListStage s({160, 120});
  ASSERT_TRUE(s.start());
  ListView* list = s.layer()->addChild(ListView::create());
  list->setContentSize({100, 80});
  list->setAnchorPoint({0.5f, 0.5f});
  list->setPosition(80, 60);
  list->setScale(1.2f, 0.9f);
  for (int i = 0; i < 6; ++i) {
    // Alternating pictures make the borders between rows show up in the screenshot.
    auto button = Button::create(s.layer()->findServices(), i % 2 ? "t_row.png" : "t_frame.png");
    button->setScale9Enabled(true);
    button->setContentSize({100, 30});
    auto row = Container::create();
    row->setContentSize({100, 30});
    button->setPosition(50, 15);
    row->addChild(std::move(button));
    list->pushBackCustomItem(std::move(row));
  }
  // Half a row: the box shows units 15 to 95 of the content, so row 0 is cut in half at the top
  // and just 5 units of row 3 appear at the bottom. Both edges get to clip something.
  list->jumpToOffset(15);
  s.frames(1);
  s.expectScreenshot("list_view");
}

}  // namespace
}  // namespace wf::engine

/*
 * Taps a CheckBox on a UiStage and checks that its ticked state, the events its listener gets and
 * the touches reaching the screen agree, then compares a ticked and an unticked box with a stored
 * picture.
 */
#include "engine/ui/check_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_stage.h"

namespace wf::engine {
namespace {

using test::UiStage;

TEST(CheckBox, ATapTogglesTheTickAndTellsTheListener) {
  UiStage s;
  ASSERT_TRUE(s.start());
  CheckBox* box =
      s.layer()->addChild(CheckBox::create(s.layer()->findServices(), "t_box.png", "t_tick.png"));
  box->setPosition(100, 100);
  box->setScale(2, 1);
  box->setTag(3);
  // Ticked before the listener is added, so the first tap has to report Unselected and the second
  // Selected.
  box->setSelected(true);
  std::vector<std::pair<int, CheckBoxEventType>> events;
  box->addEventListener([&](CheckBox* sender, CheckBoxEventType t) {
    events.push_back({sender->getTag(), t});
  });
  s.frames(1);
  s.tap({120, 100});
  EXPECT_FALSE(box->isSelected());
  s.tap({80, 110});
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(events, (std::vector<std::pair<int, CheckBoxEventType>>{
                        {3, CheckBoxEventType::Unselected}, {3, CheckBoxEventType::Selected}}));
  // Sliding off before lifting changes nothing; setting the state from code tells nobody.
  s.down({100, 100});
  // The touch begins on the box but lifts well away from it, so the state must not flip. It still
  // belongs to the box, which is why screenTouches stays 0 below.
  s.move({200, 200});
  s.up({200, 200});
  box->setSelected(false);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(s.screenTouches, 0);
  // Hidden, it lets touches through to the screen.
  box->setVisible(false);
  s.tap({100, 100});
  EXPECT_EQ(s.screenTouches, 1);
  EXPECT_EQ(events.size(), 2u);
}

TEST(CheckBox, DrawsTheTickOverItsBox) {
  UiStage s({160, 120});
  ASSERT_TRUE(s.start());
  CheckBox* on =
      s.layer()->addChild(CheckBox::create(s.layer()->findServices(), "t_box.png", "t_tick.png"));
  on->setPosition(50, 60);
  on->setScale(2, 1.25f);
  on->setSelected(true);
  // Same pictures and scale as the first box, so the two should differ only in place and tick.
  CheckBox* off =
      s.layer()->addChild(CheckBox::create(s.layer()->findServices(), "t_box.png", "t_tick.png"));
  off->setPosition(110, 60);
  off->setScale(2, 1.25f);
  s.frames(1);
  s.expectScreenshot("check_box");
}

}  // namespace
}  // namespace wf::engine

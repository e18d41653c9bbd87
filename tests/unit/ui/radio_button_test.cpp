/*
 * Exercises a radio button group on a headless stage: choice by tap and by code, loss of the
 * chosen button, and a screenshot of both states. The stage has to be started before the buttons
 * are made, because they take its layer and services. Taps are posted as input events, one per
 * frame, so the assertions read the group's index and the buttons' own flags after the engine has
 * dispatched the touch.
 */
#include "engine/ui/radio_button.h"

#include <gtest/gtest.h>

#include "ui_stage.h"

namespace wf::engine {
namespace {

using test::UiStage;

// The pointers stay null until startWithGroup() has got past start().
struct RadioStage : UiStage {
  RadioButtonGroup* group = nullptr;
  RadioButton* left = nullptr;
  RadioButton* right = nullptr;

  bool startWithGroup() {
    if (!start()) return false;
    group = layer()->addChild(RadioButtonGroup::create());
    left = layer()->addChild(RadioButton::create(layer()->findServices(), "t_off.png", "t_on.png"));
    left->setPosition(100, 100);
    left->setScale(1.5f, 1);
    group->addRadioButton(left);
    right =
        layer()->addChild(RadioButton::create(layer()->findServices(), "t_off.png", "t_on.png"));
    right->setPosition(200, 100);
    right->setScale(1.5f, 1);
    group->addRadioButton(right);
    frames(1);
    return true;
  }
};

TEST(RadioButtonGroup, TheFirstAddedStartsSelectedAndTheChoiceIsNeverEmpty) {
  RadioStage s;
  ASSERT_TRUE(s.startWithGroup());
  EXPECT_EQ(s.group->getSelectedButtonIndex(), 0);
  EXPECT_TRUE(s.left->isSelected());
  EXPECT_FALSE(s.right->isSelected());
  s.tap({200, 100});
  EXPECT_EQ(s.group->getSelectedButtonIndex(), 1);
  EXPECT_FALSE(s.left->isSelected());
  // A tap on the chosen button, and turning it off from code, both leave it chosen.
  s.tap({200, 100});
  s.right->setSelected(false);
  EXPECT_EQ(s.group->getSelectedButtonIndex(), 1);
  EXPECT_TRUE(s.right->isSelected());
  s.left->setSelected(true);
  EXPECT_EQ(s.group->getSelectedButtonIndex(), 0);
  // The stage counts touches that reach the layer's listener, so zero shows that the buttons kept
  // the taps to themselves.
  EXPECT_EQ(s.screenTouches, 0);
}

TEST(RadioButtonGroup, LosingTheChosenButtonMovesTheChoiceToTheFirst) {
  RadioStage s;
  ASSERT_TRUE(s.startWithGroup());
  s.tap({200, 100});
  s.group->removeRadioButton(s.right);
  EXPECT_EQ(s.group->getNumberOfRadioButtons(), 1u);
  EXPECT_EQ(s.group->getSelectedButtonIndex(), 0);
  EXPECT_TRUE(s.left->isSelected());
  // A button destroyed before its group leaves the group without it.
  s.layer()->removeChild(s.left);
  s.frames(1);
  EXPECT_EQ(s.group->getNumberOfRadioButtons(), 0u);
  EXPECT_EQ(s.group->getSelectedButtonIndex(), -1);
}

TEST(RadioButtonGroup, DrawsOneOnAndOneOff) {
  UiStage s({160, 120});
  ASSERT_TRUE(s.start());
  RadioButtonGroup* group = s.layer()->addChild(RadioButtonGroup::create());
  // The pictures are 24 wide, so at scale 1.8 a button covers 43.2, less than the 60 between the
  // two positions, and they do not overlap.
  for (float x : {50.0f, 110.0f}) {
    RadioButton* b = s.layer()->addChild(
        RadioButton::create(s.layer()->findServices(), "t_off.png", "t_on.png"));
    b->setPosition(x, 60);
    b->setScale(1.8f, 1.2f);
    group->addRadioButton(b);
  }
  s.frames(1);
  s.expectScreenshot("radio_button");
}

}  // namespace
}  // namespace wf::engine

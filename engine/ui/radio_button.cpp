/*
 * Turns a tap or a program call into a choice, kept by the button alone or, when it belongs to a
 * group, made by the group's select. Button and group point at each other without owning each
 * other, so each destructor clears the link on the other side and either may go first. Within a
 * group, select sets the group's pointer and its buttons' flags together.
 */
#include "engine/ui/radio_button.h"

#include <algorithm>

namespace wf::engine {

std::unique_ptr<RadioButton> RadioButton::create(const SceneServices* services,
                                                 const std::string& off, const std::string& on) {
  auto button = std::make_unique<RadioButton>();
  button->loadTextures(services, off, on);
  return button;
}

RadioButton::~RadioButton() {
  if (group_) group_->removeRadioButton(this);
}

void RadioButton::setSelected(bool selected) {
  if (!group_) {
    assign(selected_, selected);
  } else if (selected) {
    group_->select(this);
  }
}

void RadioButton::releaseUpEvent() {
  Widget::releaseUpEvent();
  // A tap on a button that is already on has reported Ended by now, but does not fire the Selected
  // callback again.
  if (selected_) return;
  if (group_) {
    group_->select(this);
  } else {
    selected_ = true;
    markDirty();
  }
  if (callback_) callback_(this, CheckBoxEventType::Selected);
}

RadioButtonGroup::~RadioButtonGroup() {
  for (RadioButton* b : buttons_) b->group_ = nullptr;
}

void RadioButtonGroup::addRadioButton(RadioButton* button) {
  if (!button || button->group_ == this) return;
  // Leaving the old group first keeps the button in one list at a time and lets that group choose
  // another.
  if (button->group_) button->group_->removeRadioButton(button);
  button->group_ = this;
  buttons_.push_back(button);
  if (!selected_) {
    select(button);
  } else {
    button->selected_ = false;
  }
}

void RadioButtonGroup::removeRadioButton(RadioButton* button) {
  auto it = std::find(buttons_.begin(), buttons_.end(), button);
  if (it == buttons_.end()) return;
  buttons_.erase(it);
  button->group_ = nullptr;
  if (selected_ == button) {
    selected_ = nullptr;
    // With A, B and C in the list and B on, removing B turns A on. B has already left the list, so
    // select does not touch it, which matters when B's destructor made the call.
    if (!buttons_.empty()) select(buttons_.front());
  }
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(std::size_t index) const {
  return index < buttons_.size() ? buttons_[index] : nullptr;
}

int RadioButtonGroup::getSelectedButtonIndex() const {
  auto it = std::find(buttons_.begin(), buttons_.end(), selected_);
  return it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
}

void RadioButtonGroup::setSelectedButton(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return;
  select(buttons_[static_cast<std::size_t>(index)]);
}

void RadioButtonGroup::setSelectedButton(RadioButton* button) {
  if (std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end()) select(button);
}

void RadioButtonGroup::select(RadioButton* button) {
  selected_ = button;
  for (RadioButton* b : buttons_) {
    // The old flag is compared before it is overwritten, so only buttons that change are redrawn.
    if (b->selected_ != (b == button)) b->markDirty();
    b->selected_ = (b == button);
  }
}

}  // namespace wf::engine

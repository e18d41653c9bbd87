#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/check_box.h"

namespace wf::engine {

class RadioButtonGroup;

// An off/on picture pair that belongs to at most one group. A tap turns it on (never off);
// the group turns the others off.
class RadioButton : public CheckBox {
 public:
  static std::unique_ptr<RadioButton> create(const SceneServices* services, const std::string& off,
                                             const std::string& on);
  ~RadioButton() override;

  RadioButtonGroup* getGroup() const { return group_; }
  // In a group, turning a button on moves the group's choice and turning it off is refused,
  // so the group never ends up empty.
  void setSelected(bool selected) override;

 protected:
  void releaseUpEvent() override;

 private:
  friend class RadioButtonGroup;
  RadioButtonGroup* group_ = nullptr;
};

// Keeps exactly one of its buttons on: the first added starts on, a tap on another moves the
// choice, and the choice can never be emptied. The group is a node (added to the screen so it
// lives as long as the screen) but draws nothing and takes no touches; the buttons are placed
// and added to the screen by themselves.
class RadioButtonGroup : public Widget {
 public:
  RadioButtonGroup() { setTouchEnabled(false); }
  ~RadioButtonGroup() override;
  static std::unique_ptr<RadioButtonGroup> create() { return std::make_unique<RadioButtonGroup>(); }

  void addRadioButton(RadioButton* button);
  void removeRadioButton(RadioButton* button);
  std::size_t getNumberOfRadioButtons() const { return buttons_.size(); }
  RadioButton* getRadioButtonByIndex(std::size_t index) const;
  // 0-based index of the button that is on; -1 only while the group has no button.
  int getSelectedButtonIndex() const;
  void setSelectedButton(int index);
  void setSelectedButton(RadioButton* button);

 private:
  friend class RadioButton;
  void select(RadioButton* button);

  std::vector<RadioButton*> buttons_;
  RadioButton* selected_ = nullptr;
};

}  // namespace wf::engine

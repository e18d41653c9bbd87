#pragma once

#include <map>
#include <memory>

#include "app/screen.h"
#include "engine/base/value.h"

namespace wf::engine {
class CheckBox;
class RadioButtonGroup;
class Sprite;
enum class CheckBoxEventType;
}  // namespace wf::engine

namespace wf {

// The set-up of a book's spelling test: the test type on two radio buttons, the units to ask on
// check boxes, and the start button that opens the test. Nothing of the choice is stored. Back
// goes to the book menu.
class TestOptionSence : public ScreenOf<TestOptionSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "TestOptionSence"};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;

  // The check boxes' listener: the sender's tag is its unit.
  void selectedEvent(engine::CheckBox* sender, engine::CheckBoxEventType type);

  // What tests look at.
  const std::map<int, bool>& getTickedUnits() const { return tickedUnits; }
  int getUnitCount() const { return unitCount; }
  engine::RadioButtonGroup* getTypeGroup() const { return typeGroup; }
  const std::map<int, engine::CheckBox*>& getUnitBoxes() const { return unitBoxes; }
  engine::Sprite* getStartBtn() const { return startBtn; }
  engine::Sprite* getNoUnitMsg() const { return noUnitMsg; }
  engine::Sprite* getBackBtn() const { return backBtn; }

 protected:
  bool build() override;

 private:
  void startTest();

  char textBuf[256] = {};
  int bookId = 0;
  engine::ValueMap dictMap;
  int unitCount = 0;
  std::map<int, bool> tickedUnits;
  engine::RadioButtonGroup* typeGroup = nullptr;
  std::map<int, engine::CheckBox*> unitBoxes;
  engine::Sprite* startBtn = nullptr;
  engine::Sprite* noUnitMsg = nullptr;
  engine::Sprite* backBtn = nullptr;
};

}  // namespace wf

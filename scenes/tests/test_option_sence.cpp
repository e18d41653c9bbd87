/*
 * Builds the set-up screen of a spelling test and starts the test from it. createScene leaves the
 * book number in the static handOver, and build reads it to lay out one check box per unit with
 * the unit's stored stars. The boxes report through selectedEvent into tickedUnits, and startTest
 * hands that map and the chosen type to the test screen. onTouchBegan sorts the taps on the
 * pictures, with the start button out of action while the no-unit message is up.
 */
#include "scenes/tests/test_option_sence.h"

#include <cstdio>

#include "app/list_rows.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/content_keys.h"
#include "content/learning_record.h"
#include "content/unit_grid.h"
#include "content/word_dictionary.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/ui/radio_button.h"
#include "progress/record_store.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/tests/test_keyboard_sence.h"

namespace wf {

TestOptionSence::HandOver TestOptionSence::handOver;

std::unique_ptr<engine::Scene> TestOptionSence::createScene(int bookIndex) {
  handOver.bookIndex = bookIndex;
  return makeScene();
}

bool TestOptionSence::build() {
  const Placement placement = this->placement();
  bookId = getBookId(handOver.bookIndex);
  dictMap = configuration->getMap(kWordDictionaryKey);
  unitCount = unitCountOf(dictMap, handOver.bookIndex);
  // Each unit gets an explicit entry, so the map handed to the test names the unticked units too.
  for (int i = 1; i <= unitCount; ++i) tickedUnits[i] = false;
  // This must agree with the box selected in the loop below: that box is set before its listener
  // is attached, so the map is filled here and not by an event.
  tickedUnits[1] = true;

  addPicture(*this, placement, "test_option_bg.png", 50, 50, 1, -1);
  addStretchedPicture(*this, placement, "test_option_total_bg.png", 50, 45, 0.68f, 0.66f);
  addStretchedPicture(*this, placement, "test_option_typebg.png", 50, 70, 0.92f, 0.6f);
  addPicture(*this, placement, "test_option_type_title.png", 50, 78, 0.5f);
  typeGroup = addChild(engine::RadioButtonGroup::create());
  // Type 1 is added first, so it starts selected; the caption stands to the right of its button.
  const float radioX[2] = {13, 58};
  const char* captions[2] = {"test_option_type1.png", "test_option_type2.png"};
  for (int t = 0; t < 2; ++t) {
    auto radio =
        engine::RadioButton::create(findServices(), "radio_button_off.png", "radio_button_on.png");
    radio->setPosition(placement.at(radioX[t], 70));
    radio->setScale(placement.scaleX());
    typeGroup->addRadioButton(addChild(std::move(radio)));
    // The left-middle anchor makes x the caption's left edge: 13 + 5 = 18 % for the first and 58 +
    // 5 = 63 % for the second.
    addPicture(*this, placement, captions[t], radioX[t] + 5, 70, 0.42f)->setAnchorPoint({0, 0.5f});
  }
  addStretchedPicture(*this, placement, "test_option_unitbg.png", 50, 36, 0.92f, 1);
  addPicture(*this, placement, "test_option_unit_title1.png", 50, 57, 0.5f);

  std::vector<UnitSlot> grid = unitGrid(unitCount);
  std::string error;
  // A failed read is only logged and the screen is still built. The list is indexed by unit
  // number, and the size check in the loop covers a list shorter than the units.
  const std::vector<int> stars = readUnitStars(settings(), handOver.bookIndex, unitCount, error);
  if (!error.empty()) std::fprintf(stderr, "test options: learning record: %s\n", error.c_str());
  // Units count from 1 and grid slots from 0: unit 3 takes grid[2] and has its stars at 44 %
  // across, unit 4 takes grid[3] and has them at 87.5 %.
  for (int i = 1; i <= static_cast<int>(grid.size()); ++i) {
    const UnitSlot& slot = grid[i - 1];
    auto box =
        engine::CheckBox::create(findServices(), "check_box_normal.png", "check_box_active.png");
    placement.place(box.get(), slot.boxX, slot.y);
    box->setSelected(i == 1);
    box->setTag(i);
    box->addEventListener([this](engine::CheckBox* sender, engine::CheckBoxEventType type) {
      selectedEvent(sender, type);
    });
    unitBoxes[i] = addChild(std::move(box));
    std::snprintf(textBuf, sizeof textBuf, "%s%d%s", "test_option_unit", i, ".png");
    addPicture(*this, placement, textBuf, slot.captionX, slot.y, 0.42f)->setAnchorPoint({0, 0.5f});
    // The best test of this unit; an untested unit shows none.
    if (static_cast<std::size_t>(i) < stars.size() && stars[static_cast<std::size_t>(i)] >= 0)
      addUnitStars(*this, placement, placement.at(i % 2 == 1 ? 44.0f : 87.5f, slot.y),
                   stars[static_cast<std::size_t>(i)]);
  }

  startBtn = addPicture(*this, placement, "test_option_btn.png", 50, 9, 0.5f, 1);
  noUnitMsg = addHiddenPicture(*this, placement, "msg.png", 50, 50, 0.9f, 0.9f, 2);
  backBtn = addPicture(*this, placement, "btn_back_testoption.png", 10, 82, 0.55f);
  return true;
}

void TestOptionSence::selectedEvent(engine::CheckBox* sender, engine::CheckBoxEventType type) {
  if (!sender || !sender->isVisible()) return;
  // Whatever event type is not Selected clears the unit.
  tickedUnits[sender->getTag()] = type == engine::CheckBoxEventType::Selected;
}

bool TestOptionSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Vec2 p = touch->getLocation();
  // Back is tested before the message, so it still works while the message is up.
  if (!noUnitMsg->isVisible() && isTouchHit(startBtn, p)) {
    startTest();
  } else if (isTouchHit(backBtn, p)) {
    keyback();
  } else if (isTouchHit(noUnitMsg, p)) {
    playClickSound();
    noUnitMsg->setVisible(false);
  }
  return true;
}

void TestOptionSence::startTest() {
  for (int i = 1; i <= unitCount; ++i) {
    // One ticked unit is enough to start; the test gets the whole map, not just this unit.
    if (!tickedUnits[i]) continue;
    playClickSound();
    // The button index counts from 0 and the test types from 1, so the second button gives type 2.
    int type = typeGroup->getSelectedButtonIndex() + 1;
    fadeTo(TestKeyboardSence::createScene(handOver.bookIndex, tickedUnits, type));
    return;
  }
  // Reached only when the loop found no ticked unit.
  noUnitMsg->setVisible(true);
  playEffect(kWrongSound);
}

void TestOptionSence::keyback() {
  backTo(BookMenuSence::createScene(handOver.bookIndex));
}

}  // namespace wf

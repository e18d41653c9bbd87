/*
 * Shows one unit's words in a list whose rows play their recordings. UnitListBody does the drawing
 * and the page turns, while this screen supplies the style, the setting to store and the
 * callbacks. Book and unit live in the static handOver, which carries them from one screen to the
 * next.
 */
#include "scenes/words/unit_word_list_sence.h"

#include "app/pace_buttons.h"
#include "app/record_events.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/content_keys.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/scene/sprite.h"

namespace wf {

// UnitListBody keeps only a reference to its style, so a style must outlive the body using it. The
// zero scales of prev and next are not used; arrowScale sizes both.
const UnitListStyle UnitWordListSence::kStyle = {
    .background = "unitwordlist_bg.png",
    .plate = {"unitwordlist_wordbg.png", 50.7f, 49, 0.93f},
    .plateScaleY = 1,
    .titleFontSize = 76,
    .titleFontSizeKey = unitWordListTitleFontSizeKey,
    .titleWidth = 518,
    .titleX = 50,
    // The plate's rim begins at 80.6 %.
    .titleBottomY = 81.5f,
    .titleColor = engine::kBlack,
    .list = {{425, 462}, 49.8f, 50},
    .row = {"unitwordlist_itembg.png", "unitwordlist_itembg_light.png"},
    .back = {"btn_back_unitwordlist.png", 13, 85, 0.5f},
    .arrowScale = 0.95f,
    .prev = {"unitwordlist_btn_prev.png", 13, 14, 0},
    .next = {"unitwordlist_btn_next.png", 87, 14, 0},
    .ball = "unitwordlist_ball.png",
    .ballOther = "unitwordlist_ball_black.png",
    .ballScale = 0.9f,
    .ballRowY = 4,
    .turn = engine::TransitionKind::FlipAngular,
};

UnitWordListSence::HandOver UnitWordListSence::handOver;

std::unique_ptr<engine::Scene> UnitWordListSence::createScene(int bookIndex, int unitNo) {
  handOver.bookIndex = bookIndex;
  handOver.unitNo = unitNo;
  return makeScene();
}

bool UnitWordListSence::build() {
  body.build(engine(), *this, placement(), unitWordListUnitNoSetting(handOver.bookIndex),
             handOver.bookIndex, handOver.unitNo,
             [this](engine::ListView* sender, engine::ListViewEventType type) {
               selectedItemEvent(sender, type);
             });
  // Mirroring the back button.
  speedBtn = addSpeedButton(engine(), *this, placement(), 87, 85);
  return true;
}

bool UnitWordListSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Tested first and returned from, so the body never sees a tap on the speed button.
  if (isTouchHit(speedBtn, touch->getLocation())) {
    cycleSpeedButton(engine(), speedBtn);
    return true;
  }
  // handOver.unitNo goes in by reference: a turn writes the new unit there, and makeScene, which
  // takes no arguments, builds from it.
  body.onTouch(
      touch->getLocation(), handOver.unitNo, [this] { keyback(); }, [] { return makeScene(); });
  return true;
}

void UnitWordListSence::selectedItemEvent(engine::ListView* sender,
                                          engine::ListViewEventType type) {
  // Other list events are ignored, so a row plays only when its selection ends.
  if (type != engine::ListViewEventType::OnSelectedItemEnd || !sender) return;
  const int row = sender->getCurSelectedIndex();
  if (row < 0) return;
  // Rows count from 0 and words from 1: row 4 plays word 5.
  playWordRecording(engine(), handOver.bookIndex, handOver.unitNo, row + 1);
  playing.start(engine(), *sender, row);
  // The result is dropped, so a failure to record the hearing does not affect the playing.
  static_cast<void>(recordRowHeard(
      engine(), catalogueWord(engine(), handOver.bookIndex, handOver.unitNo, row + 1)));
}

void UnitWordListSence::keyback() {
  body.keyback(handOver.bookIndex);
}

}  // namespace wf

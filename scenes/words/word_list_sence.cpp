/*
 * Lists one unit's words and opens the card of the word that is picked. The screen supplies its
 * look as a table of settings and its book and unit through the static hand-over, while the shared
 * body lays out the page and handles back, the arrows and the balls. createScene has to fill the
 * hand-over before the scene is built, because build and the touch handlers read it from there.
 */
#include "scenes/words/word_list_sence.h"

#include "app/sounds.h"
#include "content/content_keys.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "scenes/words/word_sence.h"

namespace wf {

const UnitListStyle WordListSence::kStyle = {
    .background = "wordlistbg.png",
    .plate = {"wordlist_listbg.png", 50, 50, 0.92f},
    .plateScaleY = 0.9f,
    .titleFontSize = 70,
    .titleFontSizeKey = wordListTitleFontSizeKey,
    .titleWidth = 528,
    .titleX = 50,
    // The plate's rim begins at 82.9 %.
    .titleBottomY = 83.5f,
    .titleColor = engine::kWhite,
    .list = {{445, 480}, 49.7f, 48.9f},
    .row = {"wordlist_listitembg.png", "wordlist_listitembg_light.png"},
    .back = {"btn_back_wordlist.png", 10, 5, 0.65f},
    .arrowScale = 0.7f,
    .prev = {"wordlist_btn_prev.png", 15, 83.5f, 0},
    .next = {"wordlist_btn_next.png", 85, 83.5f, 0},
    .ball = "wordlist_ball.png",
    .ballOther = "wordlist_ball_black.png",
    .ballScale = 0.5f,
    .ballRowY = 5,
    .turn = engine::TransitionKind::FlipX,
};

WordListSence::HandOver WordListSence::handOver;

std::unique_ptr<engine::Scene> WordListSence::createScene(int bookIndex, int unitNo) {
  handOver.bookIndex = bookIndex;
  handOver.unitNo = unitNo;
  return makeScene();
}

bool WordListSence::build() {
  body.build(engine(), *this, placement(), wordListUnitNoSetting(handOver.bookIndex),
             handOver.bookIndex, handOver.unitNo,
             [this](engine::ListView* sender, engine::ListViewEventType type) {
               selectedItemEvent(sender, type);
             });
  return true;
}

bool WordListSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The last callback makes the scene for a page turn; it takes no unit, as the new page reads it
  // from the hand-over.
  body.onTouch(
      touch->getLocation(), handOver.unitNo, [this] { keyback(); }, [] { return makeScene(); });
  return true;
}

void WordListSence::selectedItemEvent(engine::ListView* sender, engine::ListViewEventType type) {
  if (type != engine::ListViewEventType::OnSelectedItemEnd || !sender) return;
  const int row = sender->getCurSelectedIndex();
  // A negative index means no row is selected. Rows count from 0 and words from 1, so row 0 opens
  // word 1.
  if (row < 0) return;
  fadeTo(WordSence::createScene(handOver.bookIndex, handOver.unitNo, row + 1, false, false));
}

void WordListSence::keyback() {
  body.keyback(handOver.bookIndex);
}

}  // namespace wf

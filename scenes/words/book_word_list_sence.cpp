/*
 * Shows all words of a book as one sorted list and plays the recording of a tapped row. build
 * gathers the words, sorts them, then fills the list view and wordMap in the same pass, so a row's
 * position leads back to its word. selectedItemEvent relies on that match: it looks the word up,
 * plays it, marks the row as playing and records that it was heard.
 */
#include "scenes/words/book_word_list_sence.h"

#include "app/list_rows.h"
#include "app/pace_buttons.h"
#include "app/pictures.h"
#include "app/record_events.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/content_keys.h"
#include "content/word_dictionary.h"
#include "engine/engine.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

BookWordListSence::HandOver BookWordListSence::handOver;

std::unique_ptr<engine::Scene> BookWordListSence::createScene(int bookIndex) {
  handOver.bookIndex = bookIndex;
  return makeScene();
}

bool BookWordListSence::compare_wordInfo(const WordInfo& a, const WordInfo& b) {
  // The wf:: prefix is needed: without it the name would resolve to this member, which would call
  // itself without end.
  return wf::compare_wordInfo(a, b);
}

bool BookWordListSence::build() {
  stopMusicIfPlaying(engine());
  dictMap = configuration->getMap(kWordDictionaryKey);
  listFontSize = dictInt(dictMap, bookWordListFontSizeKey(handOver.bookIndex));
  const Placement at = placement();
  addPicture(*this, at, "bookwordlist_bg.png", 50, 50, 1, -1);
  addPicture(*this, at, "bookwordlist_title.png", 50, 86, 0.4f);
  listView = addListView(*this, at, {{465, 575}, 50, 43},
                         [this](engine::ListView* sender, engine::ListViewEventType type) {
                           selectedItemEvent(sender, type);
                         });

  wordList = gatherBookWords(dictMap, handOver.bookIndex);
  // Sorting has to come before the loop below, since both the rows and the wordMap keys take their
  // order from this list.
  sortBookWords(wordList);
  const TextRowStyle row{{"bookwordlist_itembg.png", "bookwordlist_itembg_light.png"},
                         {465, 60},
                         {2.0f * static_cast<float>(listFontSize), 0.06f, engine::kBlack}};
  int n = 1;
  // Fetched once for the book, ahead of the loop, and then searched for each word.
  const std::vector<WordMark> marks = bookWordMarks(engine(), handOver.bookIndex);
  for (WordInfo& word : wordList) {
    addTextRow(*listView, row, word.getInfo(), progressMarkOf(marks, word.unitNum, word.enText));
    // Keys run 1, 2, 3 and so on, so each new entry belongs at the end and the hint spares the map
    // a search.
    wordMap.emplace_hint(wordMap.end(), n++, word);
  }

  backBtn = addPicture(*this, at, "btn_back_bookwordlist.png", 9, 86, 0.6f);
  // Mirroring the back button.
  speedBtn = addSpeedButton(engine(), *this, at, 91, 86);
  return true;
}

bool BookWordListSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 p = touch->getLocation();
  if (isTouchHit(backBtn, p)) {
    keyback();
  } else if (isTouchHit(speedBtn, p)) {
    cycleSpeedButton(engine(), speedBtn);
  }
  return true;
}

void BookWordListSence::selectedItemEvent(engine::ListView* sender,
                                          engine::ListViewEventType type) {
  // Other list events are ignored, so a tap plays the word once, when the selection ends.
  if (type != engine::ListViewEventType::OnSelectedItemEnd || !sender) return;
  // Row indices start at 0 and keys at 1: row 0 is key 1. An index with no matching row finds no
  // entry and nothing plays.
  auto it = wordMap.find(sender->getCurSelectedIndex() + 1);
  if (it == wordMap.end()) return;
  const WordInfo word = it->second;
  playWordRecording(engine(), handOver.bookIndex, word.unitNum, word.wordNum);
  playing.start(engine(), *sender, sender->getCurSelectedIndex());
  // The result is dropped on purpose: the row plays whether or not the record could be made.
  static_cast<void>(recordRowHeard(engine(), {handOver.bookIndex, word.unitNum, word.enText}));
}

void BookWordListSence::keyback() {
  stopMusicIfPlaying(engine());
  playClickSound();
  fadeTo(BookMenuSence::createScene(handOver.bookIndex));
}

}  // namespace wf

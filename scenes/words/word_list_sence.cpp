#include "scenes/words/word_list_sence.h"

#include "app/sounds.h"
#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int WordListSence::bookIndex = 1;
int WordListSence::unitNo = 1;

std::unique_ptr<engine::Scene> WordListSence::createScene(int bookIndex, int unitNo) {
  WordListSence::bookIndex = bookIndex;
  WordListSence::unitNo = unitNo;
  return createSenceScene<WordListSence>("WordListSence");
}

std::unique_ptr<WordListSence> WordListSence::create() {
  return createSenceLayer<WordListSence>();
}

bool WordListSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void WordListSence::keyback() {
  playClickSound();
  switchSceneFade(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

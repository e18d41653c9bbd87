#include "scenes/words/book_word_list_sence.h"

#include "app/sounds.h"
#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int BookWordListSence::bookIndex = 1;

std::unique_ptr<engine::Scene> BookWordListSence::createScene(int bookIndex) {
  BookWordListSence::bookIndex = bookIndex;
  return createSenceScene<BookWordListSence>("BookWordListSence");
}

std::unique_ptr<BookWordListSence> BookWordListSence::create() {
  return createSenceLayer<BookWordListSence>();
}

bool BookWordListSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void BookWordListSence::keyback() {
  playClickSound();
  switchSceneFade(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

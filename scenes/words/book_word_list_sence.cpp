#include "scenes/words/book_word_list_sence.h"

#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int BookWordListSence::bookIndex = 1;

std::unique_ptr<engine::Scene> BookWordListSence::createScene(int bookIndex) {
  BookWordListSence::bookIndex = bookIndex;
  return makeScene();
}

void BookWordListSence::keyback() {
  backTo(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

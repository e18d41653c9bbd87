#include "scenes/words/word_list_sence.h"

#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int WordListSence::bookIndex = 1;
int WordListSence::unitNo = 1;

std::unique_ptr<engine::Scene> WordListSence::createScene(int bookIndex, int unitNo) {
  WordListSence::bookIndex = bookIndex;
  WordListSence::unitNo = unitNo;
  return makeScene();
}

void WordListSence::keyback() {
  backTo(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

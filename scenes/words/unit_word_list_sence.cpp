#include "scenes/words/unit_word_list_sence.h"

#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int UnitWordListSence::bookIndex = 1;
int UnitWordListSence::unitNo = 1;

std::unique_ptr<engine::Scene> UnitWordListSence::createScene(int bookIndex, int unitNo) {
  UnitWordListSence::bookIndex = bookIndex;
  UnitWordListSence::unitNo = unitNo;
  return makeScene();
}

void UnitWordListSence::keyback() {
  backTo(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

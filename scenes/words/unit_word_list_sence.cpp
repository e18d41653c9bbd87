#include "scenes/words/unit_word_list_sence.h"

#include "app/sounds.h"
#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int UnitWordListSence::bookIndex = 1;
int UnitWordListSence::unitNo = 1;

std::unique_ptr<engine::Scene> UnitWordListSence::createScene(int bookIndex, int unitNo) {
  UnitWordListSence::bookIndex = bookIndex;
  UnitWordListSence::unitNo = unitNo;
  return createSenceScene<UnitWordListSence>("UnitWordListSence");
}

std::unique_ptr<UnitWordListSence> UnitWordListSence::create() {
  return createSenceLayer<UnitWordListSence>();
}

bool UnitWordListSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void UnitWordListSence::keyback() {
  playClickSound();
  switchSceneFade(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

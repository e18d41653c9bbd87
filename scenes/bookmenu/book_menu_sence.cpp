#include "scenes/bookmenu/book_menu_sence.h"

#include "app/sounds.h"
#include "scenes/menu/menu_sence.h"

namespace wf {

int BookMenuSence::bookIndex = 1;

std::unique_ptr<engine::Scene> BookMenuSence::createScene(int bookIndex) {
  BookMenuSence::bookIndex = bookIndex;
  return createSenceScene<BookMenuSence>("BookMenuSence");
}

std::unique_ptr<BookMenuSence> BookMenuSence::create() {
  return createSenceLayer<BookMenuSence>();
}

bool BookMenuSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void BookMenuSence::keyback() {
  playClickSound();
  switchSceneFade(MenuSence::createScene(bookIndex));
}

}  // namespace wf

#include "scenes/reader/catalog_sence.h"

#include "app/sounds.h"
#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int CatalogSence::bookIndex = 1;

std::unique_ptr<engine::Scene> CatalogSence::createScene(int bookIndex) {
  CatalogSence::bookIndex = bookIndex;
  return createSenceScene<CatalogSence>("CatalogSence");
}

std::unique_ptr<CatalogSence> CatalogSence::create() {
  return createSenceLayer<CatalogSence>();
}

bool CatalogSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void CatalogSence::keyback() {
  playClickSound();
  switchSceneFade(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

#include "scenes/reader/catalog_sence.h"

#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int CatalogSence::bookIndex = 1;

std::unique_ptr<engine::Scene> CatalogSence::createScene(int bookIndex) {
  CatalogSence::bookIndex = bookIndex;
  return makeScene();
}

void CatalogSence::keyback() {
  backTo(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

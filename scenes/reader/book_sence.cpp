#include "scenes/reader/book_sence.h"

#include "scenes/reader/catalog_sence.h"

namespace wf {

int BookSence::bookIndex = 1;
int BookSence::pageNo = 1;
bool BookSence::isAutoPlay = false;

std::unique_ptr<engine::Scene> BookSence::createScene(int bookIndex, int pageNo, bool isAutoPlay) {
  BookSence::bookIndex = bookIndex;
  BookSence::pageNo = pageNo;
  BookSence::isAutoPlay = isAutoPlay;
  return makeScene();
}

void BookSence::keyback() {
  backTo(CatalogSence::createScene(bookIndex));
}

}  // namespace wf

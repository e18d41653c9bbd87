#include "scenes/tests/test_option_sence.h"

#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int TestOptionSence::bookIndex = 1;

std::unique_ptr<engine::Scene> TestOptionSence::createScene(int bookIndex) {
  TestOptionSence::bookIndex = bookIndex;
  return makeScene();
}

void TestOptionSence::keyback() {
  backTo(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

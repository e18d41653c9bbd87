#include "scenes/tests/test_option_sence.h"

#include "app/sounds.h"
#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

int TestOptionSence::bookIndex = 1;

std::unique_ptr<engine::Scene> TestOptionSence::createScene(int bookIndex) {
  TestOptionSence::bookIndex = bookIndex;
  return createSenceScene<TestOptionSence>("TestOptionSence");
}

std::unique_ptr<TestOptionSence> TestOptionSence::create() {
  return createSenceLayer<TestOptionSence>();
}

bool TestOptionSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void TestOptionSence::keyback() {
  playClickSound();
  switchSceneFade(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

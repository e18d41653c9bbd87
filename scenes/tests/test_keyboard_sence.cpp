#include "scenes/tests/test_keyboard_sence.h"

#include "scenes/tests/test_option_sence.h"

namespace wf {

int TestKeyboardSence::bookIndex = 1;
std::map<int, bool> TestKeyboardSence::checkdUnitMap;
int TestKeyboardSence::type = 1;

std::unique_ptr<engine::Scene> TestKeyboardSence::createScene(
    int bookIndex, const std::map<int, bool>& checkdUnitMap, int type) {
  TestKeyboardSence::bookIndex = bookIndex;
  TestKeyboardSence::checkdUnitMap = checkdUnitMap;
  TestKeyboardSence::type = type;
  return makeScene();
}

void TestKeyboardSence::keyback() {
  backTo(TestOptionSence::createScene(bookIndex));
}

}  // namespace wf

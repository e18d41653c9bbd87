#include "scenes/account/del_account_sence.h"

#include "app/sounds.h"
#include "scenes/menu/menu_sence.h"

namespace wf {

int DelAccountSence::bookIndex = 1;

std::unique_ptr<engine::Scene> DelAccountSence::createScene(int bookIndex) {
  DelAccountSence::bookIndex = bookIndex;
  return createSenceScene<DelAccountSence>("DelAccountSence");
}

std::unique_ptr<DelAccountSence> DelAccountSence::create() {
  return createSenceLayer<DelAccountSence>();
}

bool DelAccountSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void DelAccountSence::keyback() {
  playClickSound();
  switchSceneFade(MenuSence::createScene(bookIndex));
}

}  // namespace wf

#include "scenes/account/account_update_sence.h"

#include "app/sounds.h"
#include "scenes/menu/menu_sence.h"

namespace wf {

int AccountUpdateSence::bookIndex = 1;

std::unique_ptr<engine::Scene> AccountUpdateSence::createScene(int bookIndex) {
  AccountUpdateSence::bookIndex = bookIndex;
  return createSenceScene<AccountUpdateSence>("AccountUpdateSence");
}

std::unique_ptr<AccountUpdateSence> AccountUpdateSence::create() {
  return createSenceLayer<AccountUpdateSence>();
}

bool AccountUpdateSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void AccountUpdateSence::keyback() {
  playClickSound();
  switchSceneFade(MenuSence::createScene(bookIndex));
}

}  // namespace wf

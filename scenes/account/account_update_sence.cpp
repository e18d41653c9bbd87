#include "scenes/account/account_update_sence.h"

#include "scenes/menu/menu_sence.h"

namespace wf {

int AccountUpdateSence::bookIndex = 1;

std::unique_ptr<engine::Scene> AccountUpdateSence::createScene(int bookIndex) {
  AccountUpdateSence::bookIndex = bookIndex;
  return makeScene();
}

void AccountUpdateSence::keyback() {
  backTo(MenuSence::createScene(bookIndex));
}

}  // namespace wf

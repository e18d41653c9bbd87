#include "scenes/account/del_account_sence.h"

#include "scenes/menu/menu_sence.h"

namespace wf {

int DelAccountSence::bookIndex = 1;

std::unique_ptr<engine::Scene> DelAccountSence::createScene(int bookIndex) {
  DelAccountSence::bookIndex = bookIndex;
  return makeScene();
}

void DelAccountSence::keyback() {
  backTo(MenuSence::createScene(bookIndex));
}

}  // namespace wf

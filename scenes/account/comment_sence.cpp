#include "scenes/account/comment_sence.h"

#include "scenes/menu/menu_sence.h"

namespace wf {

int CommentSence::bookIndex = 1;
std::string CommentSence::packge = "com.marowind.larkspur";

std::unique_ptr<engine::Scene> CommentSence::createScene(int bookIndex) {
  CommentSence::bookIndex = bookIndex;
  return makeScene();
}

void CommentSence::keyback() {
  backTo(MenuSence::createScene(bookIndex));
}

}  // namespace wf

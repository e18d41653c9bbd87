#include "scenes/account/comment_sence.h"

#include "app/sounds.h"
#include "scenes/menu/menu_sence.h"

namespace wf {

int CommentSence::bookIndex = 1;
std::string CommentSence::packge = "com.marowind.larkspur";

std::unique_ptr<engine::Scene> CommentSence::createScene(int bookIndex) {
  CommentSence::bookIndex = bookIndex;
  return createSenceScene<CommentSence>("CommentSence");
}

std::unique_ptr<CommentSence> CommentSence::create() {
  return createSenceLayer<CommentSence>();
}

bool CommentSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void CommentSence::keyback() {
  playClickSound();
  switchSceneFade(MenuSence::createScene(bookIndex));
}

}  // namespace wf

#include "scenes/account/del_account_sence.h"

#include "app/game_util.h"
#include "app/pictures.h"
#include "scenes/account/comment_sence.h"

namespace wf {

DelAccountSence::HandOver DelAccountSence::handOver;

std::unique_ptr<engine::Scene> DelAccountSence::createScene(int bookIndex) {
  handOver.bookIndex = bookIndex;
  return makeScene();
}

bool DelAccountSence::build() {
  beginForm();
  const Placement layout = placement();
  addPicture(*this, layout, "del_account_bg.png", 50, 50, 1, -1);
  addPicture(*this, layout, "del_account_title.png", 50, 70, 0.5f);
  addExplanation(*this, layout, configuration->getString("del_acount_content"), 50, 760, 800, 50,
                 35);
  commitBtn =
      addFormButton(*this, layout, "del_account_btn_ok.png", kSendTag, 30, 13, buttonHandler());
  addFormButton(*this, layout, "comment_btn_back.png", kLeaveTag, 70, 13, buttonHandler());
  initDialog();
  return true;
}

void DelAccountSence::commitRequest() {
  sendRequest("", kDelAccountPath, deleteRequestBody(CommentSence::packge, userId));
}

void DelAccountSence::playFormClick() const {
  if (GameUtil::isSoundOpen) playClickSound();
}

}  // namespace wf

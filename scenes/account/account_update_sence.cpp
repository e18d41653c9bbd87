/*
 * Builds the account-update form and sends its text through the request steps shared with the
 * other forms. createScene fills the hand-over, build lays out the form, and commitRequest runs
 * when the send button starts the send sequence.
 */
#include "scenes/account/account_update_sence.h"

#include "app/pictures.h"
#include "scenes/account/comment_sence.h"

namespace wf {

AccountUpdateSence::HandOver AccountUpdateSence::handOver;

std::unique_ptr<engine::Scene> AccountUpdateSence::createScene(int bookIndex) {
  // Set before the scene is made; the way back to the menu reads it again later.
  handOver.bookIndex = bookIndex;
  return makeScene();
}

bool AccountUpdateSence::build() {
  beginForm();
  const Placement layout = placement();
  addPicture(*this, layout, "comment_update_bg.png", 50, 50, 1, -1);
  addPicture(*this, layout, "comment_update_title.png", 50, 73, 0.5f);
  addExplanation(*this, layout, configuration->getString("update_acount_content"), 44, 760, 400, 50,
                 50.5f);
  commentBox = addCommentBox(*this, layout, *configuration, this, 50, 43.5f, 0.7f);
  // The delegate is not told of this, so the send button stays disabled until an edit.
  commentBox->setText(loadSetting(settings(), userCommentSetting()));
  commitBtn =
      addFormButton(*this, layout, "comment_update_btn_ok.png", kSendTag, 30, 10, buttonHandler());
  commitBtn->setEnabled(false);
  addFormButton(*this, layout, "comment_btn_cancel.png", kLeaveTag, 70, 10, buttonHandler());
  // Needed before the first touch, since the button handler looks at the result dialog's
  // visibility.
  initDialog();
  return true;
}

// The text is also stored as the user comment, so the form opens with it next time.
void AccountUpdateSence::commitRequest() {
  const std::string text = commentBox->getText();
  const std::string postid = engine::newPostId();
  sendRequest(text, kAccountUpdatePath, postid,
              commentRequestBody(CommentSence::packge, text, userId, postid));
}

}  // namespace wf

/*
 * Builds the feedback form, which shows the user id and takes a free text, and posts that text
 * with the package id. The send button stays disabled until the text field reports a text that is
 * not empty.
 */
#include "scenes/account/comment_sence.h"

#include <cstdio>

#include "app/pictures.h"
#include "engine/scene/label.h"

namespace wf {

CommentSence::HandOver CommentSence::handOver;
std::string CommentSence::packge = "com.marowind.larkspur";

std::unique_ptr<engine::Scene> CommentSence::createScene(int bookIndex) {
  handOver.bookIndex = bookIndex;
  return makeScene();
}

bool CommentSence::build() {
  // Comes first because it loads the userId that the ID line below prints.
  beginForm();
  const Placement layout = placement();
  addPicture(*this, layout, "comment_bg.png", 50, 50, 1, -1);
  // The buffer holds 255 characters, so an id longer than 252 is cut on screen; the request still
  // carries it whole.
  std::snprintf(textBuf, sizeof textBuf, "%s%s", "ID:", userId.c_str());
  auto idLine = engine::Label::createWithSystemFont(textBuf, "Arial", 36);
  // Anchored at its left edge, so a longer id grows to the right.
  idLine->setAnchorPoint({0, 0.5f});
  idLine->setTextColor(engine::kBlack);
  layout.place(idLine.get(), 1, 3, 0.5f);
  addChild(std::move(idLine));
  addPicture(*this, layout, "comment_title.png", 50, 73, 0.5f);
  commentBox = addCommentBox(*this, layout, *configuration, this, 50, 55, 0.8f);
  commitBtn =
      addFormButton(*this, layout, "comment_btn_commit.png", kSendTag, 30, 37, buttonHandler());
  commitBtn->setEnabled(false);
  addFormButton(*this, layout, "comment_btn_cancel.png", kLeaveTag, 70, 37, buttonHandler());
  initDialog();
  return true;
}

void CommentSence::commitRequest() {
  const std::string text = commentBox->getText();
  // One new id per send, used both in the body and for the outbox entry.
  const std::string postid = engine::newPostId();
  sendRequest(text, kAddCommentPath, postid, commentRequestBody(packge, text, userId, postid));
}

}  // namespace wf

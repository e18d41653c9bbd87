#include "scenes/account/del_account_sence.h"

#include <cstdio>
#include <string>

#include "app/date_utils.h"
#include "app/game_util.h"
#include "app/pictures.h"
#include "progress/record_store.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "scenes/account/comment_sence.h"

namespace wf {

DelAccountSence::HandOver DelAccountSence::handOver;

namespace {

// The question's place on the window, in percent: the buttons stand apart from the send
// button below, so a second press on send cannot land on 确定.
constexpr float kQuestionX = 50, kQuestionY = 55;
constexpr float kCancelX = 32, kOkX = 68, kAnswerY = 42;

// A window percentage in the 480 x 800 units of a dialog centred on the window at scale 1.
engine::Vec2 inDialog(float px, float py) {
  return {Placement::kDesignWidth * px / 100, Placement::kDesignHeight * py / 100};
}

}  // namespace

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
  addConfirmDialog();
  initDialog();
  parentGate.build(engine(), *this, layout);
  parentGate.drawSeedsFrom(random());
  parentGate.onPassed = [this] { sendNow(); };
  parentGate.onClick = [this] { playFormClick(); };
  return true;
}

void DelAccountSence::addConfirmDialog() {
  auto dialog = makeShadedDialog(*this, placement());
  auto panel = engine::Sprite::create(findServices(), "del_confirm_bg.png");
  panel->setPosition({240, 400});
  panel->setScale(0.9f);
  dialog->addChild(std::move(panel));
  auto question = engine::Label::createWithSystemFont(kDeleteConfirmText, "Arial", 56);
  question->setTextColor(engine::kBlack);
  question->setPosition(inDialog(kQuestionX, kQuestionY));
  question->setScale(0.5f);
  dialog->addChild(std::move(question));
  // The lambda holds dialog by reference, so it may be called only while this function still owns
  // the dialog, before the move into addChild below.
  auto answer = [this, &dialog](const char* picture, float px, std::function<void()> act) {
    auto button = engine::Button::create(findServices(), picture);
    button->setPosition(inDialog(px, kAnswerY));
    button->setScale(0.75f);
    button->addTouchEventListener(
        [act = std::move(act)](engine::Widget*, engine::TouchEventType type) {
          if (type == engine::TouchEventType::Ended) act();
        });
    dialog->addChild(std::move(button));
  };
  answer("del_confirm_btn_cancel.png", kCancelX, [this] { cancelDeletion(); });
  answer("del_confirm_btn_ok.png", kOkX, [this] { confirmDeletion(); });
  // The scene now owns the dialog; confirmDialog is a plain pointer used to show, hide and query
  // it.
  confirmDialog = addChild(std::move(dialog));
}

void DelAccountSence::onSendPressed() {
  playFormClick();
  confirmDialog->setVisible(true);
}

bool DelAccountSence::coveredByDialog() const {
  return confirmDialog->isVisible() || parentGate.isShown();
}

void DelAccountSence::cancelDeletion() {
  // A press that arrives once the question is hidden is dropped, without even a click sound.
  if (!confirmDialog->isVisible()) return;
  playFormClick();
  confirmDialog->setVisible(false);
}

void DelAccountSence::confirmDeletion() {
  if (!confirmDialog->isVisible()) return;
  // The question goes away before the gate opens, so the two are not up together.
  confirmDialog->setVisible(false);
  // Locked after three wrong answers, the gate only plays the wrong sound and stays shut.
  parentGate.open();
}

void DelAccountSence::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  // The gate gets the key first; the base screen sees it only if the gate did not use it.
  if (!parentGate.closeOnBack(key)) Screen::onKeyReleased(key, event);
}

void DelAccountSence::commitRequest() {
  const std::string postid = engine::newPostId();
  sendRequest("", kDelAccountPath, postid, deleteRequestBody(CommentSence::packge, userId, postid));
  eraseOnDevice();
}

void DelAccountSence::eraseOnDevice() {
  std::string error;
  const long long rows = eraseLearningRecord(settings(), error);
  if (rows < 0) {
    // The request is out all the same; the result does not claim what did not happen.
    std::fprintf(stderr, "account deletion: the record was not erased: %s\n", error.c_str());
  } else {
    engine().trace().record("erase", {{"rows", static_cast<int>(rows)}});
    showNote(result, kErasedText);
  }
  // The deleted account's id is never used again: the next post is another child's.
  std::string fresh = std::to_string(static_cast<long long>(DateUtils::getMillSecond()));
  if (fresh == userId) fresh += "1";
  if (storeSetting(settings(), userIdSetting(), fresh)) {
    userId = fresh;
  } else {
    std::fprintf(stderr, "account deletion: the new user id was not stored\n");
  }
}

void DelAccountSence::playFormClick() const {
  if (GameUtil::isSoundOpen) playClickSound();
}

}  // namespace wf

#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/screen.h"
#include "app/sounds.h"
#include "content/account_requests.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/net/outbox.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/widget.h"
#include "scenes/menu/menu_sence.h"

namespace wf::engine {
class Configuration;
class Label;
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

class Placement;

// The pieces the feedback, account-update and account-deletion forms build alike.

// The text field's font size, set again whenever editing begins.
inline constexpr float kCommentFontSize = 30;

// The text field: 528 x 228 over "comment_editbox_bg.png", black "Marker Felt" 30, the gray
// catalogue "please_input" placeholder at 30, at most 500 characters, free text with line
// breaks, reporting to `delegate`; at (px %, py %) with design scale s.
engine::EditBox* addCommentBox(engine::Node& layer, const Placement& placement,
                               const engine::Configuration& catalogue,
                               engine::EditBoxDelegate* delegate, float px, float py, float s);

// A button with only a normal picture, the tag, design scale 0.75, at (px %, py %).
engine::Button* addFormButton(engine::Node& layer, const Placement& placement, const char* picture,
                              int tag, float px, float py, engine::Widget::TouchCallback handler);

// An explanatory text: system font "Arial", black, left and top aligned in fixed dimensions,
// design scale 0.5.
engine::Label* addExplanation(engine::Node& layer, const Placement& placement,
                              const std::string& text, float fontSize, float width, float height,
                              float px, float py);

// A hidden dialog of 480 x 800 units centred on the window, "resultbg.png" shading what is below;
// the caller adds its panel and buttons and puts it on the layer.
std::unique_ptr<engine::Container> makeShadedDialog(const engine::Node& layer,
                                                    const Placement& placement);

// The hidden result dialog over everything built before: a 480 x 800 container centred on the
// window holding "resultbg.png", the form's own middle picture and the back button (tag 3). In
// the picture's place a status line on a plain panel says the post is out, or that it did not
// arrive; the picture shows only once the service acknowledged the post.
struct ResultDialog {
  engine::Container* box = nullptr;
  engine::Sprite* picture = nullptr;
  engine::Sprite* statusPanel = nullptr;
  engine::Label* status = nullptr;
  // A line below the back button for what the form did on the device; hidden until set.
  engine::Label* note = nullptr;
};
ResultDialog addResultDialog(engine::Node& layer, const Placement& placement,
                             const char* middlePicture, engine::Widget::TouchCallback handler);
// The dialog as the post goes out: status "正在发送…", picture hidden.
void showSending(const ResultDialog& dialog);
// The dialog once the post has its outcome: the picture when acknowledged, else the status
// says it is sent later.
void showOutcome(const ResultDialog& dialog, bool acknowledged);
// Shows the note line with the text.
void showNote(const ResultDialog& dialog, const std::string& text);

// Stores the form post in the outbox and posts it to the path on the account web service;
// `outcome` runs when it was acknowledged or not (the screen passes it guarded).
void postAccountRequest(engine::Engine& engine, const char* path, const std::string& postid,
                        std::string body, engine::Outbox::Done outcome);

// The part of the three forms that is one and the same: the result dialog and its buttons by
// tag, the way back to the menu, the send sequence and the request. A form T gives its hand-over
// bookIndex, its dialog picture kDialogPicture, its build() and its commitRequest().
template <class T>
class AccountForm : public ScreenOf<T> {
 public:
  // The back key and every way out: to the menu through the 1 s fade, in any state.
  void keyback() override {
    playFormClick();
    this->fadeTo(MenuSence::createScene(T::handOver.bookIndex));
  }

  void initDialog() {
    result = addResultDialog(*this, this->placement(), T::kDialogPicture, buttonHandler());
  }

  void onButtonClicked(engine::Widget* sender, engine::TouchEventType type) {
    switch (formButtonAction(sender->getTag(), type == engine::TouchEventType::Ended,
                             result.box->isVisible() || coveredByDialog())) {
      case FormButtonAction::Send:
        onSendPressed();
        break;
      case FormButtonAction::Leave:
        keyback();
        break;
      case FormButtonAction::Ignore:
        break;
    }
  }

  virtual void commitRequest() = 0;

  // The send sequence: the click, the request, the form locked, the result dialog shown with
  // its status until the post has its outcome.
  void sendNow() {
    playFormClick();
    showSending(result);
    commitRequest();
    commitBtn->setEnabled(false);
    if (commentBox != nullptr) commentBox->setEnabled(false);
    result.box->setVisible(true);
  }

  engine::EditBox* getCommentBox() const { return commentBox; }
  engine::Button* getCommitBtn() const { return commitBtn; }
  engine::Container* getResultDialog() const { return result.box; }
  const std::string& getUserId() const { return userId; }

 protected:
  // The first steps of every form's build: the background music stops, the user id is read.
  void beginForm() {
    stopMusicIfPlaying(this->engine());
    userId = loadSetting(this->settings(), userIdSetting());
  }

  engine::Widget::TouchCallback buttonHandler() {
    return [this](engine::Widget* sender, engine::TouchEventType type) {
      onButtonClicked(sender, type);
    };
  }

  virtual void playFormClick() const { this->playClickSound(); }
  // What the send button does; a form that asks first overrides it.
  virtual void onSendPressed() { sendNow(); }
  // True while a dialog of the form's own covers it: send and leave then do nothing.
  virtual bool coveredByDialog() const { return false; }

  // Stores `stored` under "user_comment", then posts the body (which carries `postid` last)
  // to the path through the outbox. The dialog shows the outcome; a late one finds the
  // screen's guard and does nothing.
  void sendRequest(const std::string& stored, const char* path, const std::string& postid,
                   std::string body) {
    // A failed write is the store's to report; the request goes out all the same.
    storeSetting(this->settings(), userCommentSetting(), stored);
    postAccountRequest(
        this->engine(), path, postid, std::move(body),
        this->guarded([this](bool acknowledged) { showOutcome(result, acknowledged); }));
  }

  engine::EditBox* commentBox = nullptr;
  engine::Button* commitBtn = nullptr;
  ResultDialog result;
  std::string userId;
};

// A form with a text field, which is its delegate: the send button follows the text.
template <class T>
class TextForm : public AccountForm<T>, public engine::EditBoxDelegate {
 public:
  void editBoxEditingDidBegin(engine::EditBox* box) override { box->setFontSize(kCommentFontSize); }
  void editBoxTextChanged(engine::EditBox*, const std::string& text) override {
    this->commitBtn->setEnabled(!text.empty());
  }
  void editBoxReturn(engine::EditBox*) override {}
};

}  // namespace wf

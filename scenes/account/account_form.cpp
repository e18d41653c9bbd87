/*
 * Builds the widgets that the account forms share and moves the result dialog between its states.
 * Most builders create a node, set it up, place it and move it into the layer, returning a raw
 * pointer the layer owns; makeShadedDialog instead returns ownership, so its caller can fill the
 * dialog first. addResultDialog leaves everything hidden, and showSending and showOutcome then
 * swap the picture for the status line. Neither touches the visibility of the dialog box itself,
 * which AccountForm::sendNow turns on.
 */
#include "scenes/account/account_form.h"

#include <memory>

#include "app/placement.h"
#include "content/account_requests.h"
#include "content/service_url.h"
#include "engine/engine.h"
#include "engine/net/outbox.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/edit_box.h"

namespace wf {

namespace {

constexpr engine::Color kPlaceholderGray{166, 166, 166, 255};
constexpr int kMaxCommentCharacters = 500;
// The status line stands on a plain panel where the picture goes, dark on its light face, in
// two lines at most above the back button.
constexpr const char* kStatusPanel = "del_confirm_bg.png";
// Also the size of the note line, so a change here affects both texts.
constexpr float kStatusFontSize = 28;
constexpr engine::Size kStatusBox{230, 100};
constexpr engine::Color kStatusInk{60, 50, 40, 255};

}  // namespace

// The box reports to the delegate through a plain pointer, so the delegate has to outlive it.
engine::EditBox* addCommentBox(engine::Node& layer, const Placement& placement,
                               const engine::Configuration& catalogue,
                               engine::EditBoxDelegate* delegate, float px, float py, float s) {
  auto box = engine::EditBox::create(layer.findServices(), {528, 228}, "comment_editbox_bg.png");
  box->setFontName("Marker Felt");
  box->setFontSize(kCommentFontSize);
  box->setFontColor(engine::kBlack);
  box->setPlaceHolder(catalogue.getString("please_input"));
  box->setPlaceholderFontColor(kPlaceholderGray);
  box->setPlaceholderFontSize(kCommentFontSize);
  box->setMaxLength(kMaxCommentCharacters);
  box->setInputMode(engine::EditBoxInputMode::Any);
  box->setDelegate(delegate);
  placement.place(box.get(), px, py, s);
  // Placing comes before this line because the move leaves the local pointer empty.
  return layer.addChild(std::move(box));
}

// The tag decides what a press does: AccountForm::onButtonClicked passes it to formButtonAction.
engine::Button* addFormButton(engine::Node& layer, const Placement& placement, const char* picture,
                              int tag, float px, float py, engine::Widget::TouchCallback handler) {
  auto button = engine::Button::create(layer.findServices(), picture);
  button->setTag(tag);
  button->addTouchEventListener(std::move(handler));
  placement.place(button.get(), px, py, 0.75f);
  return layer.addChild(std::move(button));
}

// Font size and box are given at twice the shown size, because the label is placed at scale 0.5.
// The deletion form's 50 in 760 x 800 appears as 25 in 380 x 400 design units.
engine::Label* addExplanation(engine::Node& layer, const Placement& placement,
                              const std::string& text, float fontSize, float width, float height,
                              float px, float py) {
  auto label = engine::Label::createWithSystemFont(
      text, "Arial", fontSize, {width, height}, engine::TextHAlign::Left, engine::TextVAlign::Top);
  label->setTextColor(engine::kBlack);
  placement.place(label.get(), px, py, 0.5f);
  return layer.addChild(std::move(label));
}

std::unique_ptr<engine::Container> makeShadedDialog(const engine::Node& layer,
                                                    const Placement& placement) {
  auto dialog = engine::Container::create();
  dialog->setContentSize({Placement::kDesignWidth, Placement::kDesignHeight});
  dialog->setAnchorPoint({0.5f, 0.5f});
  placement.place(dialog.get(), 50, 50, 1);
  dialog->setVisible(false);
  // The shade goes in first so that whatever the caller adds later is drawn over it.
  auto shade = engine::Sprite::create(layer.findServices(), "resultbg.png");
  shade->setPosition({240, 400});
  shade->setModalShade(true);
  dialog->addChild(std::move(shade));
  return dialog;
}

ResultDialog addResultDialog(engine::Node& layer, const Placement& placement,
                             const char* middlePicture, engine::Widget::TouchCallback handler) {
  auto dialog = makeShadedDialog(layer, placement);
  ResultDialog made;
  auto middle = engine::Sprite::create(layer.findServices(), middlePicture);
  middle->setPosition({240, 400});
  middle->setScale(0.9f);
  made.picture = dialog->addChild(std::move(middle));
  // The panel has the picture's position and scale, so it takes exactly the picture's place when
  // the two are swapped.
  auto panel = engine::Sprite::create(layer.findServices(), kStatusPanel);
  panel->setPosition({240, 400});
  panel->setScale(0.9f);
  panel->setVisible(false);
  made.statusPanel = dialog->addChild(std::move(panel));
  auto status =
      engine::Label::createWithSystemFont(kSendingText, "Arial", kStatusFontSize, kStatusBox,
                                          engine::TextHAlign::Center, engine::TextVAlign::Center);
  status->setTextColor(kStatusInk);
  status->setPosition({240, 430});
  status->setVisible(false);
  made.status = dialog->addChild(std::move(status));
  auto note = engine::Label::createWithSystemFont("", "Arial", kStatusFontSize);
  note->setTextColor(engine::kWhite);
  note->setPosition({240, 250});
  note->setVisible(false);
  made.note = dialog->addChild(std::move(note));
  auto back = engine::Button::create(layer.findServices(), "comment_btn_back.png");
  back->setTag(kDialogBackTag);
  back->addTouchEventListener(std::move(handler));
  back->setPosition({240, 320});
  back->setScale(0.9f);
  dialog->addChild(std::move(back));
  // Moving the dialog transfers ownership only; the node stays where it is, so the pointers
  // already collected in made remain valid.
  made.box = layer.addChild(std::move(dialog));
  return made;
}

// Runs before the request goes out. Called afterwards, it could overwrite an outcome that had
// already been shown.
void showSending(const ResultDialog& dialog) {
  dialog.picture->setVisible(false);
  dialog.status->setString(kSendingText);
  dialog.status->setVisible(true);
  dialog.statusPanel->setVisible(true);
}

// The text is set in both cases, but after an acknowledged post it stays unseen because the label
// is hidden.
void showOutcome(const ResultDialog& dialog, bool acknowledged) {
  dialog.picture->setVisible(acknowledged);
  dialog.status->setString(kNotSentText);
  dialog.status->setVisible(!acknowledged);
  dialog.statusPanel->setVisible(!acknowledged);
}

// Independent of the picture and status: a note set while the request is being committed stays up
// when showOutcome runs later.
void showNote(const ResultDialog& dialog, const std::string& text) {
  dialog.note->setString(text);
  dialog.note->setVisible(true);
}

void postAccountRequest(engine::Engine& engine, const char* path, const std::string& postid,
                        std::string body, engine::Outbox::Done outcome) {
  engine.outbox().send({postid, path, std::move(body)}, engine.wallTime(), std::move(outcome));
}

}  // namespace wf

/*
 * Builds the two consent dialogs as hidden sprites and labels on a layer, then shows, hides and
 * hit-tests them through flags instead of rebuilding them. build has to run before touches arrive,
 * since it fills the node pointers and engine_ that the touch handlers use. onTouch sends a touch
 * to the dialog that is up: cancelling the first raises the second, and agreeing in either ends in
 * callAndroid(true). Refusing in the second tells the host, stores the counter as 0 and then runs
 * onRefused.
 */
#include "scenes/menu/consent_dialogs.h"

#include <cstdio>
#include <initializer_list>
#include <memory>

#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/consent_counter.h"
#include "content/service_url.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr engine::Color kLinkBlue{0, 0, 255, 255};

// All parts share one z order, so only build's call order ranks them: shade, then panel, then
// texts and buttons.
engine::Sprite* addDialogPicture(engine::Node& layer, const Placement& placement, const char* name,
                                 float px, float py, float sx, float sy) {
  return addHiddenPicture(layer, placement, name, px, py, sx, sy, ConsentDialogs::kZOrder);
}

// Only the two body texts pass a box, such as {690, 500}; titles and links use the empty default.
engine::Label* addLabel(engine::Node& layer, const Placement& placement,
                        const engine::Configuration& catalogue, const char* key, float fontSize,
                        float px, float py, engine::Color color, engine::Size box = {}) {
  auto label =
      engine::Label::createWithSystemFont(catalogue.getString(key), kFont, fontSize, box,
                                          engine::TextHAlign::Left, engine::TextVAlign::Top);
  label->setTextColor(color);
  placement.place(label.get(), px, py, 0.5f);
  label->setVisible(false);
  // The layer takes the label over here; the returned pointer only observes it and is valid while
  // the layer keeps the child.
  return layer.addChild(std::move(label), ConsentDialogs::kZOrder);
}

}  // namespace

std::string policyPageUrl(const std::string& contentUrl, const char* path) {
  return serviceUrl(contentUrl, path);
}

void ConsentDialogs::callAndroid(bool agreed) {
  if (!engine_) return;
  engine_->host().call("isUserAgreeYszc", agreed ? 1 : 0);
  // A refusal stops here, because onSecondTouch writes the counter for it.
  if (!agreed) return;
  // Only an answer given here counts as consent; until then the counter stays at 0.
  if (auto store = appUseTimeOnAgreeing(loadSetting(engine_->settings(), appUseTimeSetting()));
      store && !storeSetting(engine_->settings(), appUseTimeSetting(), *store))
    std::fprintf(stderr, "consent: the answer was not stored\n");
}

void ConsentDialogs::openPage(const char* path) {
  if (engine_) engine_->urlOpener().open(policyPageUrl(engine_->contentUrl(), path));
}

void ConsentDialogs::build(engine::Engine& engine, engine::Node& layer,
                           const Placement& placement) {
  // Kept as a plain pointer, so the engine has to outlive this object.
  engine_ = &engine;
  const engine::Configuration& catalogue = engine.configuration();
  const engine::Color black = engine::kBlack;
  firstShade = addDialogPicture(layer, placement, "yszc_blackbg.png", 50, 50, 1, 1);
  firstPanel = addDialogPicture(layer, placement, "yszc_bg.png", 50, 40, 0.75f, 0.4f);
  firstTitle = addLabel(layer, placement, catalogue, "yszc_yyxy_title", 60, 50, 55, black);
  firstContent =
      addLabel(layer, placement, catalogue, "yszc_yyxy_content", 38, 51, 33, black, {690, 500});
  // The link line is four separate labels at y 31, at x 25, 44, 56 and 68. The positions are
  // fixed, so a caption of another length does not shift its neighbours. Only the two blue ones
  // react to touch.
  linkLead = addLabel(layer, placement, catalogue, "yszc_yyxy_dianjichakan", 38, 25, 31, black);
  privacyLink = addLabel(layer, placement, catalogue, "yszc_title", 38, 44, 31, kLinkBlue);
  linkJoin = addLabel(layer, placement, catalogue, "yszc_yyxy_ji", 38, 56, 31, black);
  agreementLink = addLabel(layer, placement, catalogue, "yhxy_title", 38, 68, 31, kLinkBlue);
  firstCancelBtn = addDialogPicture(layer, placement, "yszc_btn_cancel.png", 32, 22, 0.5f, 0.5f);
  firstOkBtn = addDialogPicture(layer, placement, "yszc_btn_ok.png", 68, 22, 0.5f, 0.5f);

  secondShade = addDialogPicture(layer, placement, "yszc_blackbg.png", 50, 50, 1, 1);
  secondPanel = addDialogPicture(layer, placement, "yszc_bg.png", 50, 40, 0.75f, 0.25f);
  secondTitle = addLabel(layer, placement, catalogue, "second_yszc_yhxy_title", 60, 50, 48, black);
  secondContent = addLabel(layer, placement, catalogue, "second_yszc_yyxy_content", 38, 51, 36,
                           black, {690, 200});
  secondExitBtn =
      addDialogPicture(layer, placement, "yszc_btn_second_exit.png", 32, 31, 0.5f, 0.5f);
  secondOkBtn = addDialogPicture(layer, placement, "yszc_btn_second_ok.png", 68, 31, 0.5f, 0.5f);
  firstShown = secondShown = false;
  // The shelf stands still under either dialog, drawn once with the shade.
  for (engine::Sprite* shade : {firstShade, secondShade}) {
    if (shade != nullptr) shade->setModalShade(true);
  }
}

// Changes only what is drawn. The flag that onTouch reads is set by the show and hide methods, so
// calling this alone would leave a visible dialog that takes no touches.
void ConsentDialogs::setFirstVisible(bool visible) {
  setAllVisible({firstShade, firstPanel, firstTitle, firstContent, linkLead, privacyLink, linkJoin,
                 agreementLink, firstCancelBtn, firstOkBtn},
                visible);
}

// A node left out of this list would stay hidden when the dialog is shown, as build adds each one
// hidden.
void ConsentDialogs::setSecondVisible(bool visible) {
  setAllVisible({secondShade, secondPanel, secondTitle, secondContent, secondExitBtn, secondOkBtn},
                visible);
}

void ConsentDialogs::showFirstStartYszcAndYhxy() {
  firstShown = true;
  setFirstVisible(true);
}

void ConsentDialogs::hideFirstStartYszcAndYhxy() {
  firstShown = false;
  setFirstVisible(false);
}

void ConsentDialogs::showSecondStartYszcAndYhxy() {
  secondShown = true;
  setSecondVisible(true);
}

void ConsentDialogs::hideSecondStartYszcAndYhxy() {
  secondShown = false;
  setSecondVisible(false);
}

bool ConsentDialogs::onTouch(engine::Vec2 point) {
  // The first dialog would win if both flags were set.
  if (firstShown) return onFirstTouch(point);
  if (secondShown) return onSecondTouch(point);
  return false;
}

bool ConsentDialogs::onFirstTouch(engine::Vec2 point) {
  if (isTouchHit(firstOkBtn, point)) {
    playClickSound(*engine_);
    hideFirstStartYszcAndYhxy();
    callAndroid(true);
  } else if (isTouchHit(firstCancelBtn, point)) {
    playClickSound(*engine_);
    // The first goes down before the second comes up: with firstShown still true, onTouch would
    // keep sending touches to the first and the second could not be answered.
    hideFirstStartYszcAndYhxy();
    showSecondStartYszcAndYhxy();
  } else if (isTouchHit(privacyLink, point)) {
    playClickSound(*engine_);
    // Reading a document is no answer, so the dialog stays up behind the opened page.
    openPage(kPrivacyPolicyPath);
  } else if (isTouchHit(agreementLink, point)) {
    playClickSound(*engine_);
    openPage(kUserAgreementPath);
  }
  return true;
}

bool ConsentDialogs::onSecondTouch(engine::Vec2 point) {
  if (isTouchHit(secondOkBtn, point)) {
    playClickSound(*engine_);
    hideSecondStartYszcAndYhxy();
    callAndroid(true);
  } else if (isTouchHit(secondExitBtn, point)) {
    playClickSound(*engine_);
    hideSecondStartYszcAndYhxy();
    callAndroid(false);
    // Overwrites whatever count was there. The menu's policy buttons can raise these dialogs again
    // after an earlier agreement, so a refusal may have to take that back.
    if (!storeSetting(engine_->settings(), appUseTimeSetting(), 0))
      std::fprintf(stderr, "consent: the refusal was not stored\n");
    // Runs even when the write failed, so a refusal still reaches the menu.
    if (onRefused) onRefused();
  }
  return true;
}

}  // namespace wf

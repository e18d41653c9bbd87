/*
 * Runs the bookshelf: build lays out the covers, arrows, entries and dialogs, then lets the stored
 * consent counter decide whether the first dialog comes up. onTouchBegan offers a touch to the
 * consent dialogs, then puts the tip away, then tries the buttons and last the centred cover.
 * handOver.bookIndex is the state they share: the carousel changes it and the screens opened from
 * here receive it. Entries behind the parent gate leave their scene maker in afterGate, and the
 * gate's onPassed fades to it.
 */
#include "scenes/menu/menu_sence.h"

#include <cstdio>

#include "app/date_utils.h"
#include "app/game_util.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/pulses.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/consent_counter.h"
#include "content/setting_keys.h"
#include "content/shelf.h"
#include "engine/action/animate.h"
#include "engine/action/call_func.h"
#include "engine/action/composite_actions.h"
#include "engine/action/ease_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/sprite.h"
#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/loading/loading_sence.h"
#include "scenes/parent/parent_sence.h"

namespace wf {

namespace {

// Carousel rest positions above and below the window, percent of H.
constexpr float kAboveTop = 128;
constexpr float kBelowBottom = -28;
// Percent of the width. Covers that are not centred wait here until the carousel first gives them
// the centred x.
constexpr float kOffShelfX = 150;
constexpr float kLeaveSeconds = 1.5f;
constexpr float kEnterSeconds = 1.0f;
constexpr float kExitDelay = 0.2f;
// A cover's carousel move replaces the one still running on it: a cover brought back before it
// has left would otherwise be carried off screen again by its longer leaving move.
constexpr int kCarouselMoveTag = 1;

}  // namespace

MenuSence::HandOver MenuSence::handOver;

std::unique_ptr<engine::Scene> MenuSence::createScene(int bookIndex) {
  // Set before the scene is made, because build reads the centred book from this static.
  handOver.bookIndex = bookIndex;
  return makeScene();
}

bool MenuSence::build() {
  const Placement placement = this->placement();

  GameUtil::menuShowTime += 1;
  bookPosY = 32;
  bookPosX = 40;
  isTipShown = false;
  tipHand = tipText = nullptr;
  // Settled before the covers are placed: the loop below centres the cover whose number equals
  // this index, and an index matching none would leave the shelf looking empty.
  handOver.bookIndex = shelfStartIndex(handOver.bookIndex, LoadingSence::objNum);

  // Only an empty id is filled, from the clock, so an id once stored is kept on later visits.
  if (loadSetting(settings(), userIdSetting()).empty()) {
    long long seconds = static_cast<long long>(DateUtils::getMillSecond());
    storeSetting(settings(), userIdSetting(), std::to_string(seconds));
  }

  rotate(addShelfBackdrop(*this, placement));

  // Books count from 1, and d serves as both picture number and map key: d = 3 loads
  // menu_book3.png into bookMap[3]. With bookIndex 3 that cover is placed at x 40 and the others
  // at x 150, all at y 32.
  for (int d = 1; d <= LoadingSence::objNum; ++d) {
    std::snprintf(textBuf, sizeof textBuf, "%s%d%s", "menu_book", d, ".png");
    auto book = engine::Sprite::create(findServices(), textBuf);
    placement.place(book.get(), d == handOver.bookIndex ? static_cast<float>(bookPosX) : kOffShelfX,
                    static_cast<float>(bookPosY), 0.65f);
    // Read before the pulse below starts to change the scale. Each pass overwrites it, so the last
    // cover's value stands for all of them.
    coverRestScale = {book->getScaleX(), book->getScaleY()};
    engine::Sprite* raw = addChild(std::move(book), 1, d);
    scaleBigToSmallRepeat(raw);
    bookMap[d] = raw;
  }

  leftBtn = addChild(engine::Sprite::create(findServices(), "menu_btn_left.png"));
  // Both arrows are placed at the same point, 85 and 32, and set apart only by the last argument,
  // -50 here and 50 for the right one.
  placement.place(leftBtn, 85, static_cast<float>(bookPosY), 0.7f, 0, -50);
  rightBtn = addChild(engine::Sprite::create(findServices(), "menu_btn_right.png"));
  placement.place(rightBtn, 85, static_cast<float>(bookPosY), 0.7f, 0, 50);
  scaleBigToSmallRepeat(leftBtn);
  scaleBigToSmallRepeat(rightBtn);

  // The counter was raised at the top of build, so 1 means the first menu since the process
  // started.
  if (GameUtil::menuShowTime == 1) {
    showTip();
    isTipShown = true;
  }

  closeBtn = addPicture(*this, placement, "menu_btn_close.png", 10, 6, 0.9f);
  scaleBigToSmallRepeat(closeBtn);
  commentBtn = addPicture(*this, placement, "comment_showbtn.png", 9, 50, 0.3f);
  delAccountBtn = addPicture(*this, placement, "del_account.png", 91, 62, 0.3f);
  accountUpdateBtn = addPicture(*this, placement, "comment_update.png", 91, 56, 0.3f);
  for (engine::Node* n : {commentBtn, delAccountBtn, accountUpdateBtn}) scaleBigToSmallRepeat(n);

  policyBtn1 = addPicture(*this, placement, "yszc_showbtn1.png", 9, 62, 0.3f);
  policyBtn2 = addPicture(*this, placement, "yszc_showbtn2.png", 9, 56, 0.3f);
  scaleBigToSmallRepeat(policyBtn1);
  scaleBigToSmallRepeat(policyBtn2);
  // The parents' entry: small, grey and still, so nothing draws a child to it.
  parentBtn = addPicture(*this, placement, "menu_parent.png", 90, 6, 0.5f);
  consent.build(engine(), *this, placement);
  parentGate.build(engine(), *this, placement);
  parentGate.drawSeedsFrom(random());
  // The book index is read when the gate is passed, not when it was opened. afterGate is null
  // until openGateTo sets it.
  parentGate.onPassed = [this] {
    if (afterGate) fadeTo(afterGate(handOver.bookIndex));
  };
  consent.onRefused = [this] { doDelayExit(); };

  // Has to follow consent.build, since it may show the first dialog and needs its nodes.
  accordAppUseTimeShowYszc();
  // What a damaged store kept is told once, on the run's first shelf.
  if (const long long recovered = settings().recoveredRows();
      recovered > 0 && !handOver.recoveryTold) {
    handOver.recoveryTold = true;
    recoveryNotice.show(engine(), *this, placement, recovered);
  }
  return true;
}

void MenuSence::accordAppUseTimeShowYszc() {
  // Storing and showing are decided separately: a failed write is only logged, and the dialog
  // still comes up if the step asks for it.
  AppUseTimeStep step = nextAppUseTime(loadSetting(settings(), appUseTimeSetting()));
  if (step.store && !storeSetting(settings(), appUseTimeSetting(), *step.store))
    std::fprintf(stderr, "menu: the consent counter was not stored\n");
  if (step.showFirstDialog) showFirstStartYszcAndYhxy();
}

bool MenuSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Vec2 p = touch->getLocation();
  // While a dialog is up it uses up the touch, so nothing below reacts and the tip stays.
  if (consent.onTouch(p)) return true;

  // Any other touch puts the tip away and still goes on to the buttons: a tap on an arrow hides
  // the tip and turns the shelf at once.
  if (isTipShown) {
    // A tap on the bubble only puts the tip away: it is no button, whatever lies near it.
    const bool onBubble = isTouchHit(tipText, p);
    hidenTip();
    isTipShown = false;
    if (onBubble) return true;
  }
  // The first hit wins, so the order settles overlaps. The cover comes last and gives way to every
  // button.
  if (isTouchHit(rightBtn, p)) {
    playClickSound();
    changeToNextBook(handOver.bookIndex);
  } else if (isTouchHit(leftBtn, p)) {
    playClickSound();
    changeToPrevBook(handOver.bookIndex);
  } else if (isTouchHit(closeBtn, p)) {
    keyback();
  } else if (isTouchHit(policyBtn1, p) || isTouchHit(policyBtn2, p)) {
    playClickSound();
    showFirstStartYszcAndYhxy();
  } else if (isTouchHit(commentBtn, p)) {
    // The forms write to the account service in the child's name: a parent's, like the area.
    playClickSound();
    openGateTo(&CommentSence::createScene);
  } else if (isTouchHit(delAccountBtn, p)) {
    if (GameUtil::isSoundOpen) playClickSound();
    fadeTo(DelAccountSence::createScene(handOver.bookIndex));
  } else if (isTouchHit(accountUpdateBtn, p)) {
    if (GameUtil::isSoundOpen) playClickSound();
    openGateTo(&AccountUpdateSence::createScene);
  } else if (isTouchHit(parentBtn, p)) {
    playClickSound();
    openGateTo(&ParentSence::createScene);
  } else if (isTouchHitAtRest(cover(handOver.bookIndex), p, coverRestScale)) {
    playClickSound();
    // Only opening a book stores it as the current one; turning the carousel changes just
    // handOver.
    storeSetting(settings(), currentBookNoSetting(), handOver.bookIndex);
    hidenDirectionBtn();
    switchTo(BookMenuSence::createScene(handOver.bookIndex));
  }
  return true;
}

void MenuSence::openGateTo(std::unique_ptr<engine::Scene> (*make)(int bookIndex)) {
  // Stored before the gate opens so that onPassed finds it. Each gated entry overwrites the one
  // before, so the last one touched is the one reached.
  afterGate = make;
  parentGate.open();
}

void MenuSence::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  // The notice is asked before the gate: with both up, one press of Back closes the notice and
  // leaves the gate for the next press.
  if (key == engine::KeyCode::Back && recoveryNotice.isShown()) {
    recoveryNotice.close();
    return;
  }
  if (!parentGate.closeOnBack(key)) Screen::onKeyReleased(key, event);
}

void MenuSence::keyback() {
  engine().director().end();
}

// Gives null for an index without a cover, which moveCover accepts and the carousel methods check
// for.
engine::Sprite* MenuSence::cover(int index) const {
  auto it = bookMap.find(index);
  return it == bookMap.end() ? nullptr : it->second;
}

void MenuSence::moveCover(engine::Sprite* sprite, float y, float seconds) {
  if (!sprite) return;
  engine::Vec2 to = Placement(winSize).at(static_cast<float>(bookPosX), y);
  // Stops by tag, as stopAllActions would also end the pulse started in build.
  sprite->stopActionByTag(kCarouselMoveTag);
  auto move = engine::Sequence::create(
      engine::EaseExponentialOut::create(engine::MoveTo::create(seconds, to)));
  // The tag goes on the outermost action, the one the sprite runs, so the stop above can find it
  // next time.
  move->setTag(kCarouselMoveTag);
  sprite->runAction(std::move(move));
}

// The old cover leaves upwards to y 128 in 1.5 seconds while the new one climbs from -28 to 32 in
// 1 second.
void MenuSence::changeToNextBook(int i) {
  int n = nextBookIndex(i, LoadingSence::objNum);
  moveCover(cover(i), kAboveTop, kLeaveSeconds);
  // Should n equal i, this second move replaces the leaving one, and the same cover comes in again
  // from below.
  if (engine::Sprite* incoming = cover(n)) {
    incoming->stopActionByTag(kCarouselMoveTag);
    // Also sets x to 40; a cover still waiting at x 150 would otherwise slide in from the side.
    incoming->setPosition(Placement(winSize).at(static_cast<float>(bookPosX), kBelowBottom));
    moveCover(incoming, static_cast<float>(bookPosY), kEnterSeconds);
  }
  // Changed at once rather than when the move ends, so a tap during the slide already acts on the
  // incoming book.
  handOver.bookIndex = n;
}

// Mirrors changeToNextBook: the old cover sinks to -28 and the new one drops from 128 to 32.
void MenuSence::changeToPrevBook(int i) {
  int n = prevBookIndex(i, LoadingSence::objNum);
  moveCover(cover(i), kBelowBottom, kLeaveSeconds);
  if (engine::Sprite* incoming = cover(n)) {
    incoming->stopActionByTag(kCarouselMoveTag);
    incoming->setPosition(Placement(winSize).at(static_cast<float>(bookPosX), kAboveTop));
    moveCover(incoming, static_cast<float>(bookPosY), kEnterSeconds);
  }
  handOver.bookIndex = n;
}

void MenuSence::showTip() {
  Placement placement(winSize);
  tipHand =
      addPicture(*this, placement, "click_1.png", 85, static_cast<float>(bookPosY + 10), 0.8f, 2);
  clickAnimSpriteRun(tipHand);
  // Left of the buttons above the arrows and right of the cover, so it covers none of them.
  tipText = addPicture(*this, placement, "click_tip_2.png", 74, static_cast<float>(bookPosY + 18),
                       0.45f, 2);
}

// The pictures are hidden, not removed, so the pointers stay usable. Both are null on a visit
// where showTip did not run.
void MenuSence::hidenTip() {
  for (engine::Sprite* s : {tipHand, tipText}) {
    if (!s) continue;
    s->stopAllActions();
    s->setVisible(false);
  }
}

void MenuSence::clickAnimSpriteRun(engine::Sprite* sprite) {
  if (!sprite) return;
  engine::Animation animation;
  engine::TextureCache& cache = engine().textureCache();
  // Four frames, click_1.png to click_4.png, at 0.2 seconds each make a round of 0.8 seconds.
  // textBuf is reused for each name.
  for (int i = 1; i <= 4; ++i) {
    std::snprintf(textBuf, sizeof textBuf, "%s%d%s", "click_", i, ".png");
    animation.frames.push_back(cache.addImage(textBuf));
  }
  animation.delayPerUnit = 0.2f;
  animation.restoreOriginalFrame = true;
  sprite->runAction(engine::RepeatForever::create(engine::Animate::create(std::move(animation))));
}

void MenuSence::hidenDirectionBtn() {
  if (leftBtn) leftBtn->setVisible(false);
  if (rightBtn) rightBtn->setVisible(false);
}

void MenuSence::rotate(engine::Node* node) {
  rotateForever(node);
}

void MenuSence::scaleBigToSmallRepeat(engine::Node* node) {
  pulseForever(node);
}

void MenuSence::doDelayExit() {
  // Without a built dialog the screen itself carries the delay. The exit button is a child of this
  // screen, so the captured this is still there when the action fires.
  engine::Node* target = consent.secondExitBtn ? static_cast<engine::Node*>(consent.secondExitBtn)
                                               : static_cast<engine::Node*>(this);
  target->runAction(engine::Sequence::create(
      engine::DelayTime::create(kExitDelay),
      engine::CallFunc::create([this, target] { doDelayExitCallback(target); })));
}

// Ends the app the same way as the back key; the node is not used.
void MenuSence::doDelayExitCallback(engine::Node*) {
  keyback();
}

}  // namespace wf

/*
 * Draws the page of one unit's words and moves between the units of a book. build has to run
 * first, because it keeps the engine, layer and placement that the other methods use. The unit
 * number belongs to the caller: onTouch gets it by reference, and turnTo changes it before asking
 * newScene for the next screen. Arrows and balls both end in turnTo, while the back button calls
 * the function the caller passed in.
 */
#include "scenes/words/unit_list_body.h"

#include "app/pictures.h"
#include "app/pulses.h"
#include "app/record_events.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/ball_layout.h"
#include "content/content_keys.h"
#include "content/page.h"
#include "content/word_dictionary.h"
#include "content/word_info.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "scenes/bookmenu/book_menu_sence.h"

namespace wf {

namespace {

constexpr float kTurnSeconds = 1.0f;
constexpr float kBackFadeSeconds = 1.0f;

std::unique_ptr<engine::Scene> flip(engine::TransitionKind kind, std::unique_ptr<engine::Scene> in,
                                    bool forward) {
  const auto o =
      forward ? engine::TransitionOrientation::RightOver : engine::TransitionOrientation::LeftOver;
  // Every kind other than FlipAngular gets the FlipX transition.
  if (kind == engine::TransitionKind::FlipAngular)
    return engine::TransitionFlipAngular::create(kTurnSeconds, std::move(in), o);
  return engine::TransitionFlipX::create(kTurnSeconds, std::move(in), o);
}

}  // namespace

void UnitListBody::build(engine::Engine& engine, engine::Node& layer, const Placement& placement,
                         const Setting<int>& storedUnit, int bookIndex, int unitNo,
                         engine::ListView::SelectionCallback onRow) {
  // Plain pointers that own nothing: the engine and the layer must outlive this body's use of
  // them.
  engine_ = &engine;
  layer_ = &layer;
  placement_ = placement;
  stopMusicIfPlaying(engine);
  dictMap = engine.configuration().getMap(kWordDictionaryKey);
  // A write that fails only leaves the book menu opening the unit stored before; the list goes on.
  static_cast<void>(storeSetting(engine.settings(), storedUnit, unitNo));
  unitCount = unitCountOf(dictMap, bookIndex);
  arrowScale = style_.arrowScale;
  listFontSize = dictInt(dictMap, unitWordListFontSizeKey(bookIndex)) - 2;

  addPicture(layer, placement, style_.background, 50, 50, 1, -1);
  engine::Sprite* plate =
      addPicture(layer, placement, style_.plate.name, style_.plate.x, style_.plate.y, 1);
  // Replaces the single scale given to addPicture with separate ones across and upright.
  plate->setScale(placement.scaleX(style_.plate.scale), placement.scaleY(style_.plateScaleY));

  // A whole title too wide for one line wraps, centred, at the (smaller) size the catalogue
  // chose so that every title of the book keeps to two lines.
  const int titleSize = dictInt(dictMap, style_.titleFontSizeKey(bookIndex));
  // A catalogue size of 0 or less falls back to the style's own size.
  auto label = engine::Label::createWithSystemFont(
      dictText(dictMap, unitNameKey(bookIndex, unitNo)), "Arial",
      titleSize > 0 ? static_cast<float>(titleSize) : style_.titleFontSize, {style_.titleWidth, 0},
      engine::TextHAlign::Center);
  placement.place(label.get(), style_.titleX, style_.titleBottomY, 0.5f);
  label->setAnchorPoint({0.5f, 0});
  label->setTextColor(style_.titleColor);
  title = layer.addChild(std::move(label));

  listView = addListView(layer, placement, style_.list, std::move(onRow));
  // The row text is set at twice the list size: a catalogue size of 20 gives a listFontSize of 18
  // and 36 here.
  const TextRowStyle row{style_.row,
                         {style_.list.content.width, 60},
                         {2.0f * static_cast<float>(listFontSize), 0.05f, engine::kBlack}};
  const int words = wordCountOf(dictMap, bookIndex, unitNo);
  // Fetched once for the whole book; each row then looks up its own mark by unit and English word.
  const std::vector<WordMark> marks = bookWordMarks(engine, bookIndex);
  // Words count from 1 and are added in catalogue order. A row handler that turns a row index into
  // a word number relies on this order.
  for (int i = 1; i <= words; ++i) {
    const std::string en = dictText(dictMap, wordEnKey(bookIndex, unitNo, i));
    addTextRow(*listView, row, wordRowText(en, dictText(dictMap, wordCnKey(bookIndex, unitNo, i))),
               progressMarkOf(marks, unitNo, en));
  }

  initCurrentPageObj(unitNo);
  backBtn = addPicture(layer, placement, style_.back.name, style_.back.x, style_.back.y,
                       style_.back.scale);
}

// Adds an arrow only where there is a page to go to. At the first or last page the matching
// pointer stays null, which onTouch checks before testing for a hit.
void UnitListBody::initCurrentPageObj(int unitNo) {
  const Page page(unitNo, unitCount);
  if (page.getCurentPageNo() != page.getFirst()) {
    prevBtn =
        addPicture(*layer_, placement_, style_.prev.name, style_.prev.x, style_.prev.y, arrowScale);
  }
  if (page.getCurentPageNo() != page.getLast()) {
    nextBtn =
        addPicture(*layer_, placement_, style_.next.name, style_.next.x, style_.next.y, arrowScale);
  }
  addPageIcon(unitNo, unitCount);
}

void UnitListBody::addPageIcon(int current, int count) {
  const std::vector<BallSpot> spots = pageBallSpots(count, style_.ballRowY);
  for (int b = 1; b <= static_cast<int>(spots.size()); ++b) {
    const BallSpot& at = spots[static_cast<std::size_t>(b - 1)];
    engine::Sprite* ball =
        addPicture(*layer_, placement_, b == current ? style_.ball : style_.ballOther, at.x, at.y,
                   style_.ballScale);
    // The tag is the unit the ball opens; onTouch reads it back.
    ball->setTag(b);
    pageBalls.push_back(ball);
  }
}

void UnitListBody::onTouch(engine::Vec2 p, int& unitNo, const std::function<void()>& keyback,
                           const NewScene& newScene) {
  if (prevBtn && isTouchHit(prevBtn, p)) {
    // The limit is checked again although the arrow exists, because turnTo changes unitNo at once
    // and a further tap on this same screen would count on from the new value. A hit on the arrow
    // ends the search even when no turn follows.
    if (unitNo >= 2) turnTo(prevBtn, arrowScale, unitNo, unitNo - 1, newScene);
    return;
  }
  if (nextBtn && isTouchHit(nextBtn, p)) {
    if (unitNo < unitCount) turnTo(nextBtn, arrowScale, unitNo, unitNo + 1, newScene);
    return;
  }
  if (isTouchHit(backBtn, p)) {
    keyback();
    return;
  }
  for (engine::Sprite* ball : pageBalls) {
    if (!isTouchHit(ball, p)) continue;
    // A tap on the current unit's ball is used up without a turn, so the page is not rebuilt for
    // nothing.
    if (ball->getTag() != unitNo) turnTo(ball, style_.ballScale, unitNo, ball->getTag(), newScene);
    return;
  }
}

void UnitListBody::keyback(int bookIndex) {
  playClickSound(*engine_);
  stopMusicIfPlaying(*engine_);
  engine_->director().replaceScene(
      engine::TransitionFade::create(kBackFadeSeconds, BookMenuSence::createScene(bookIndex)));
}

void UnitListBody::turnTo(engine::Node* pulsed, float pulseScale, int& unitNo, int newUnit,
                          const NewScene& newScene) {
  pulseOnce(pulsed, placement_, pulseScale, pulseScale);
  playClickSound(*engine_);
  // The direction has to be worked out before unitNo is overwritten, or the two would be equal and
  // every turn would run backward. Going from unit 3 to 5 gives true and RightOver.
  const bool forward = newUnit > unitNo;
  // Set before newScene() runs, since the caller may build the new screen from this variable. The
  // stored setting follows when that screen calls build.
  unitNo = newUnit;
  engine_->director().replaceScene(flip(style_.turn, newScene(), forward));
}

}  // namespace wf

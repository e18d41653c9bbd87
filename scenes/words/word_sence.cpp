/*
 * Shows one word as a card, speaks it and moves on to other words. Each card is a scene of its
 * own: a turn writes the next position into the static hand-over and builds a new scene from it,
 * so the automatic run, a lesson's cards and the in-text tap counts carry over from card to card.
 * Within a card the one-second tick speaks the word first and later turns the page in an automatic
 * run, while a separate per-frame watch handles repeats. The two meet in repeatsLeft, which holds
 * the tick back until the last repeat has started.
 */
#include "scenes/words/word_sence.h"

#include <algorithm>

#include "app/book_text.h"
#include "app/memory_events.h"
#include "app/pace_buttons.h"
#include "app/pictures.h"
#include "app/pulses.h"
#include "app/record_events.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/book_paths.h"
#include "content/content_keys.h"
#include "content/play_pace.h"
#include "content/review_schedule.h"
#include "content/text_index_file.h"
#include "content/text_join.h"
#include "content/word_dictionary.h"
#include "engine/director/transition.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/reader/book_sence.h"
#include "scenes/words/word_list_sence.h"

namespace wf {

namespace {

constexpr float kPageTurnSeconds = 1.0f;
constexpr engine::Color kFrameFill{236, 236, 236, 255};
constexpr engine::Color kFrameEdge{170, 170, 170, 255};
constexpr float kFrameEdgeWidth = 4;
// Names the per-frame repeat watch, so it can be stopped without stopping the one-second tick.
constexpr const char* kRepeatWatchKey = "wordRepeat";
// High enough on the card that the word's descenders (g, y, p) clear its dashed line, which
// runs at 17.3 % (tools/content/art/check_layout.py checks it), with the phonetics above.
constexpr float kWordY = 21.5f;
constexpr float kPhoneticsY = 28;
// Between the back button and play-all.
constexpr float kInTextX = 31;
constexpr float kInTextY = 6;
constexpr float kInTextScale = 0.5f;
constexpr float kInTextMaxWidth = 84;  // design units
constexpr float kBadgeScale = 0.7f;    // of the badge picture, in the button's units
// Of the button's width and height: on its top right corner, above the caption.
constexpr float kBadgeAtX = 0.88f;
constexpr float kBadgeAtY = 1.04f;

}  // namespace

WordSence::HandOver WordSence::handOver;

std::unique_ptr<engine::Scene> WordSence::createScene(int bookIndex, int unit, int index,
                                                      bool isAutoPlayUnit, bool isAutoPlayAll) {
  handOver.bookIndex = bookIndex;
  handOver.unit = unit;
  handOver.index = index;
  handOver.isAutoPlayUnit = isAutoPlayUnit;
  handOver.isAutoPlayAll = isAutoPlayAll;
  // An empty card list is what marks a card as outside a lesson, so a list left from an earlier
  // lesson must go here. The tap counts in textTaps are kept.
  handOver.lessonCards.clear();
  handOver.lessonAt = 0;
  return makeScene();
}

std::unique_ptr<engine::Scene> WordSence::createLesson(int bookIndex, std::vector<WordInfo> cards) {
  handOver.bookIndex = bookIndex;
  handOver.lessonCards = std::move(cards);
  handOver.lessonAt = 0;
  // With no cards, unit and index keep their earlier values and inLesson() is false, so the result
  // is an ordinary automatic run from that position.
  if (!handOver.lessonCards.empty()) {
    handOver.unit = handOver.lessonCards.front().unitNum;
    handOver.index = handOver.lessonCards.front().wordNum;
  }
  handOver.isAutoPlayUnit = false;
  handOver.isAutoPlayAll = true;
  return makeScene();
}

bool WordSence::build() {
  stopMusicIfPlaying(engine());
  dictMap = configuration->getMap(kWordDictionaryKey);
  tickCount = 0;
  // lessonNext subtracts this from the time of the turn to get the seconds spent on the card.
  shownAt = engine().wallTime();
  unitCount = unitCountOf(dictMap, handOver.bookIndex);
  wordCount = wordCountOf(dictMap, handOver.bookIndex, handOver.unit);
  enFontSize = dictInt(dictMap, wordEnFontSizeKey(handOver.bookIndex));
  // The Chinese and phonetic sizes get 20 on top of the dictionary's value, the English size does
  // not. A Chinese size of 30 becomes 50, is requested as a font of 100 and shows as 50 after
  // addText halves it.
  cnFontSize = dictInt(dictMap, wordCnFontSizeKey(handOver.bookIndex)) + 20;
  ybFontSize = dictInt(dictMap, wordYbFontSizeKey(handOver.bookIndex)) + 20;

  const Placement at = placement();
  addPicture(*this, at, "wordbg.png", 50, 50, 1, -1);
  engine::Sprite* panel = addPicture(*this, at, "word_detailbg.png", 50, 46, 1);
  panel->setScale(at.scaleX(0.9f), at.scaleY(1));
  titleLabel = addText(
      joinText({"Unit ", std::to_string(handOver.unit), " - ", std::to_string(handOver.index)}), 60,
      83, engine::kWhite);
  cnLabel = addText(dictText(dictMap, wordCnKey(handOver.bookIndex, handOver.unit, handOver.index)),
                    2.0f * static_cast<float>(cnFontSize), 70, engine::kBlack);
  addWordPicture();
  ybLabel = addText(
      phoneticLine(dictText(dictMap, wordYbKey(handOver.bookIndex, handOver.unit, handOver.index))),
      2.0f * static_cast<float>(ybFontSize), kPhoneticsY, engine::kBlack);
  enLabel = addText(dictText(dictMap, wordEnKey(handOver.bookIndex, handOver.unit, handOver.index)),
                    2.0f * static_cast<float>(enFontSize), kWordY, engine::kBlack);
  backBtn = addPicture(*this, at, "btn_back_word.png", 12, 6, 0.55f);
  // Play-all and cancel share one spot, so one of them must be hidden at any time; the two hideen
  // methods swap them.
  playAllBtn = addPicture(*this, at, "word_btn_playall.png", 50, 6, 0.75f);
  cancelBtn = addPicture(*this, at, "word_btn_playcancel.png", 50, 6, 0.75f);
  prevBtn = addPicture(*this, at, "word_btn_prev.png", 68, 6, 0.75f);
  nextBtn = addPicture(*this, at, "word_btn_next.png", 86, 6, 0.75f);
  speedBtn = addSpeedButton(engine(), *this, at, 88, 88);
  repeatBtn = addRepeatButton(engine(), *this, at, 12, 88);
  addInTextButton();

  if (handOver.isAutoPlayAll) {
    hideenPlayBtnShowCancelBtn();
  } else {
    hideenCancelBtnShowPlayBtn();
  }
  const RecordedWord shown =
      catalogueWord(engine(), handOver.bookIndex, handOver.unit, handOver.index);
  // The result is dropped on purpose: the card is shown whether or not the record could be
  // written.
  static_cast<void>(recordCardShown(engine(), shown));
  return true;
}

// Labels are made at twice the wanted size and placed at half scale, so callers pass a doubled
// font size. A later pulse must return to the same 0.5.
engine::Label* WordSence::addText(const std::string& text, float fontSize, float py,
                                  engine::Color color) {
  auto label = engine::Label::createWithSystemFont(text, "Arial", fontSize);
  placement().place(label.get(), 50, py, 0.5f);
  label->setTextColor(color);
  return addChild(std::move(label));
}

// A missing or unreadable picture leaves an empty frame of the pictures' size in its place, so
// the card keeps its shape and the frame still replays the word when touched.
void WordSence::addWordPicture() {
  auto picture = engine::Sprite::create(
      findServices(), wordPictureName(handOver.bookIndex, handOver.unit, handOver.index));
  if (!picture->getTexture()) {
    pictureMissing = true;
    // Without a texture the sprite gets its size from here; touch and layout depend on it.
    picture->setContentSize(kPictureFrame);
    auto frame = engine::DrawNode::create();
    const engine::Vec2 corner{kPictureFrame.width, kPictureFrame.height};
    frame->drawSolidRect({0, 0}, corner, kFrameFill);
    // The outline is inset by half the edge width, 2 units, so its corners run from (2, 2) to
    // (298, 258) inside the 300 x 260 frame.
    const float in = kFrameEdgeWidth / 2;
    frame->drawPoly(
        {{in, in}, {corner.x - in, in}, {corner.x - in, corner.y - in}, {in, corner.y - in}}, true,
        kFrameEdge);
    picture->addChild(std::move(frame));
  }
  placement().place(picture.get(), 50, 48, 1);
  wordPicture = addChild(std::move(picture));
}

// The first hit in this chain wins. Both arrows stop the tick and the repeats before turning,
// otherwise the old card could speak or turn again during the one-second page turn.
bool WordSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 p = touch->getLocation();
  if (isTouchHit(prevBtn, p)) {
    playClickSound();
    unscheduleUpdate();
    stopRepeats();
    showPrev();
  } else if (isTouchHit(nextBtn, p)) {
    playClickSound();
    unscheduleUpdate();
    stopRepeats();
    showNext();
  } else if (isTouchHit(backBtn, p)) {
    keyback();
  } else if (isTouchHit(inTextBtn, p)) {
    openInText();
  } else if (isTouchHit(speedBtn, p)) {
    // The child hears the new pace at once.
    cycleSpeedButton(engine(), speedBtn);
    playWordOnce();
  } else if (isTouchHit(repeatBtn, p)) {
    cycleRepeatButton(engine(), repeatBtn);
  } else if (isTouchHit(enLabel, p)) {
    scaleOnce(enLabel, 0.5f);
    playWordOnce();
  } else if (isTouchHit(cnLabel, p)) {
    scaleOnce(cnLabel, 0.5f);
    playWordOnce();
  } else if (isTouchHit(ybLabel, p)) {
    scaleOnce(ybLabel, 0.5f);
    playWordOnce();
  } else if (isTouchHit(wordPicture, p)) {
    scaleOnce(wordPicture, 1.0f);
    playWordOnce();
  } else if (isTouchHit(playAllBtn, p)) {
    playClickSound();
    hideenPlayBtnShowCancelBtn();
    handOver.isAutoPlayAll = true;
    // This also refills repeatsLeft, so the run waits for the full number of sayings before it
    // leaves the card.
    playWord();
  } else if (isTouchHit(cancelBtn, p)) {
    // The recording that plays is left to finish.
    playClickSound();
    hideenCancelBtnShowPlayBtn();
    handOver.isAutoPlayAll = false;
  }
  return true;
}

void WordSence::update(float) {
  // The first tick must return here: nothing has played yet, and the silence check below would
  // take that for the end of the word and skip the card. Without repeats, a word started at second
  // 1 that lasts 2.5 seconds ends at 3.5, and the tick at second 4 turns the page.
  if (tickCount++ == 0) {
    playWord();
    return;
  }
  // The gap before a repeat is silent too: the run waits for the last saying.
  if (!handOver.isAutoPlayAll || repeatsLeft > 0 || engine().audio().isBackgroundMusicPlaying())
    return;
  // Stopped before the turn, so that no further tick can turn a second page from this card.
  unscheduleUpdate();
  playClickSound();
  showNext();
}

void WordSence::keyback() {
  stopMusicIfPlaying(engine());
  unscheduleUpdate();
  stopRepeats();
  playClickSound();
  if (inLesson()) {
    // Leaving midway ends the lesson without calling finishLesson. The list is cleared so that
    // inLesson() no longer holds.
    handOver.lessonCards.clear();
    fadeTo(BookMenuSence::createScene(handOver.bookIndex));
    return;
  }
  fadeTo(WordListSence::createScene(handOver.bookIndex, handOver.unit));
}

void WordSence::playWord() {
  // Has to come before the count is set, because playWordOnce resets repeatsLeft to 0. With 3
  // sayings stored, one starts here and 2 are left to the watch; with 1 stored, no watch is
  // scheduled.
  playWordOnce();
  repeatsLeft = wordRepeatTimes(engine()) - 1;
  if (repeatsLeft <= 0) return;
  repeatGap.reset();
  // Watched every frame, so that each repeat starts the gap after the end, not at a tick.
  schedule([this](float dt) { watchRepeats(dt); }, 0, kRepeatWatchKey);
}

void WordSence::playWordOnce() {
  stopRepeats();
  playWordRecording(engine(), handOver.bookIndex, handOver.unit, handOver.index);
}

// Zeroing the count matters as much as removing the watch: update does not turn the page while
// repeatsLeft is above 0.
void WordSence::stopRepeats() {
  repeatsLeft = 0;
  unschedule(kRepeatWatchKey);
}

void WordSence::watchRepeats(float dt) {
  if (!repeatGap.step(engine().audio().isBackgroundMusicPlaying(), dt)) return;
  playWordRecording(engine(), handOver.bookIndex, handOver.unit, handOver.index);
  // The count drops when a saying starts, not when it ends. During the last one it is already 0,
  // and update waits on the playing recording instead.
  if (--repeatsLeft <= 0) unschedule(kRepeatWatchKey);
}

void WordSence::hideenPlayBtnShowCancelBtn() {
  playAllBtn->setVisible(false);
  cancelBtn->setVisible(true);
  prevBtn->setVisible(false);
  nextBtn->setVisible(false);
  // The in-text button goes away with the arrows, so during the automatic run only cancel, back,
  // speed, repeat and the word itself respond.
  showInTextButton(false);
}

void WordSence::hideenCancelBtnShowPlayBtn() {
  cancelBtn->setVisible(false);
  playAllBtn->setVisible(true);
  prevBtn->setVisible(true);
  nextBtn->setVisible(true);
  showInTextButton(true);
}

// Built hidden; it shows once the word's places have come from the background, and only while
// there are any.
void WordSence::addInTextButton() {
  auto button = engine::Sprite::create(findServices(), "word_btn_intext.png");
  const float width = button->getContentSize().width;
  // The scale is capped so the button fits its gap: a picture 120 wide keeps 0.5 and takes 60
  // units, one 200 wide is reduced to 0.42 and takes 84. A width of 0 would divide by zero and
  // takes the plain scale.
  const float scale = width > 0 ? std::min(kInTextScale, kInTextMaxWidth / width) : kInTextScale;
  placement().place(button.get(), kInTextX, kInTextY, scale);
  button->setVisible(false);
  inTextBtn = addChild(std::move(button));
  // The count rides on the button's top right, in the button's own units.
  inTextBadge = addCountBadge(*inTextBtn, kBadgeAtX, kBadgeAtY, kBadgeScale);

  const std::string word =
      dictText(dictMap, wordEnKey(handOver.bookIndex, handOver.unit, handOver.index));
  static_cast<void>(findInBookText(
      engine(), dictMap, handOver.bookIndex, word,
      guarded([this](std::vector<TextPlace> places) { placesFound(std::move(places)); })));
}

void WordSence::placesFound(std::vector<TextPlace> places) {
  textPlaces = std::move(places);
  // The badge gives a number only from two places up; a single place needs no count.
  const std::string count = textPlaces.size() > 1 ? badgeText(textPlaces.size()) : "";
  inTextBadge.show(count);
  // The run may have been started or cancelled since the search began, so its state is read now
  // rather than when the button was added.
  showInTextButton(!handOver.isAutoPlayAll);
}

void WordSence::showInTextButton(bool shown) {
  // A caller's true is only a wish: the button stays hidden while no places are known, as when
  // build calls this before the search has answered. placesFound then asks again.
  if (inTextBtn) inTextBtn->setVisible(shown && !textPlaces.empty());
}

// To the next place of the word in the text, in page then region order, wrapping.
void WordSence::openInText() {
  if (textPlaces.empty()) return;
  playClickSound();
  stopMusicIfPlaying(engine());
  unscheduleUpdate();
  stopRepeats();
  const std::string word =
      textIndexKey(dictText(dictMap, wordEnKey(handOver.bookIndex, handOver.unit, handOver.index)));
  // A word not tapped before starts at 0. The count lives in the static hand-over, so it outlasts
  // this card: with 3 places the taps go to 0, 1, 2 and back to 0. Taking the remainder on reading
  // keeps the index in range even if the list is now shorter.
  std::size_t& taps = handOver.textTaps[{handOver.bookIndex, word}];
  const TextPlace place = textPlaces[taps % textPlaces.size()];
  taps = (taps + 1) % textPlaces.size();
  fadeTo(BookSence::createFromWordCard(handOver.bookIndex, place.page, place.region,
                                       {handOver.unit, handOver.index}));
}

void WordSence::lessonNext() {
  const double now = engine().wallTime();
  // Recorded before lessonAt moves on, and for the last card too, with the seconds since the card
  // was built.
  static_cast<void>(recordLessonWork(engine(), handOver.bookIndex, 0, 0, 1, now - shownAt));
  if (++handOver.lessonAt < handOver.lessonCards.size()) {
    const WordInfo& next = handOver.lessonCards[handOver.lessonAt];
    turnTo({next.unitNum, next.wordNum}, false);
    return;
  }
  // With 3 cards, lessonAt has reached 3 here. The cards are cleared before leaving so that later
  // cards are not taken for part of this lesson.
  handOver.lessonCards.clear();
  const int streak = finishLesson(engine(), handOver.bookIndex);
  fadeTo(BookMenuSence::createAfterLesson(handOver.bookIndex, streak));
}

void WordSence::showPrev() {
  if (inLesson()) {
    // A lesson does not wrap: at its first card there is nothing to go back to. Going back records
    // no lesson work.
    if (handOver.lessonAt == 0) return;
    const WordInfo& prev = handOver.lessonCards[--handOver.lessonAt];
    turnTo({prev.unitNum, prev.wordNum}, true);
    return;
  }
  // Going back over a unit's first word needs the word count of another unit, hence the lookup
  // instead of wordCount. Going forward, this unit's count is enough.
  turnTo(prevWordPosition({handOver.unit, handOver.index}, unitCount,
                          [this](int u) { return wordCountOf(dictMap, handOver.bookIndex, u); }),
         true);
}

void WordSence::showNext() {
  if (inLesson()) {
    lessonNext();
    return;
  }
  turnTo(nextWordPosition({handOver.unit, handOver.index}, wordCount, unitCount), false);
}

void WordSence::turnTo(WordPosition to, bool backwards) {
  // Written before makeScene, since the new card reads its position from the hand-over while it is
  // built. The automatic flag is left alone, which is how a run continues on the next card.
  handOver.unit = to.unit;
  handOver.index = to.index;
  switchTo(engine::TransitionPageTurn::create(kPageTurnSeconds, makeScene(), backwards));
}

// f is the scale the node rests at, 0.5 for the labels and 1 for the picture; another value would
// not match the size it was placed with.
void WordSence::scaleOnce(engine::Node* node, float f) {
  pulseOnce(node, placement(), f, f);
}

}  // namespace wf

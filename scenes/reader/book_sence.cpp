#include "scenes/reader/book_sence.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/pace_buttons.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/book_dictionary.h"
#include "content/book_paths.h"
#include "content/book_storage.h"
#include "content/content_keys.h"
#include "content/package_dictionary.h"
#include "content/play_pace.h"
#include "content/setting_keys.h"
#include "content/translation_placement.h"
#include "content/word_dictionary.h"
#include "engine/action/call_func.h"
#include "engine/action/cardinal_spline.h"
#include "engine/action/composite_actions.h"
#include "engine/director/transition.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/words/word_sence.h"

namespace wf {

namespace {

constexpr const char* kHoldKey = "regionHold";
constexpr const char* kWordRegionKey = "wordRegion";
// The fade from the word card: the region is read once the page is in full view.
constexpr float kFromCardFadeSeconds = 1.0f;
constexpr const char* kRegionRepeatKey = "regionRepeat";
constexpr const char* kSentenceStopPicture = "book_sentence_stop.png";
constexpr const char* kSentenceStopOnPicture = "book_sentence_stop_on.png";

constexpr const char* kClickPicture = "book_click.png";
// The hit picture's size: a region's scale makes it cover the region's rectangle exactly.
constexpr float kClickWidth = 480;
constexpr float kClickHeight = 160;
constexpr float kPageTurnSeconds = 1.0f;
constexpr float kDotSeconds = 1.0f;
constexpr int kOutlineSegments = 100;
// The repeat badge: a dot on the held region's top right corner with the number of repeats.
constexpr engine::Color kRepeatBadgeColor{240, 140, 40, 255};
constexpr float kRepeatBadgeRadius = 16;
constexpr float kRepeatBadgeFontSize = 18;
// The word card's word inside its outlined sentence: a blue box round its letters.
constexpr engine::Color kWordOutlineColor{30, 110, 230, 255};
constexpr float kWordOutlineWidth = 3;
constexpr float kWordOutlineMargin = 3;
// The cue while the reading waits after a sentence: light text on a dark plate over the foot of
// the page, above the buttons.
constexpr const char* kSentenceCueText = "点一下继续";
constexpr engine::Color kSentenceCuePlate{30, 40, 60, 200};
constexpr float kSentenceCueY = 11;
constexpr float kSentenceCueFontSize = 40;
// Five characters of 20 design units and a margin round them.
constexpr engine::Size kSentenceCueSize{136, 34};

std::vector<engine::Vec2> outline(const RegionBox& box) {
  auto points = outlinePoints(box.width, box.height);
  return {points.begin(), points.end()};
}

}  // namespace

BookSence::HandOver BookSence::handOver;

std::unique_ptr<engine::Scene> BookSence::createScene(int bookIndex, int pageNo, bool isAutoPlay) {
  handOver.bookIndex = bookIndex;
  handOver.pageNo = pageNo;
  handOver.isAutoPlay = isAutoPlay;
  handOver.wordRegion = 0;
  handOver.fromWordCard = false;
  return makeScene();
}

std::unique_ptr<engine::Scene> BookSence::createFromWordCard(int bookIndex, int pageNo, int region,
                                                             WordPosition card) {
  handOver.bookIndex = bookIndex;
  handOver.pageNo = pageNo;
  handOver.isAutoPlay = false;
  handOver.wordRegion = region;
  handOver.fromWordCard = true;
  handOver.wordCard = card;
  return makeScene();
}

engine::AudioPlayer& BookSence::audio() const {
  return engine().audio();
}

bool BookSence::build() {
  stopMusicIfPlaying(engine());
  const Placement layout = placement();
  bookId = bookIdOf(*configuration, handOver.bookIndex);
  dictMap = loadBookDictionary(engine().fileUtils().writablePath(), bookId);

  engine::TextureCache& cache = engine().textureCache();
  autoPlayTexture = cache.addImage("book_autoplay.png");
  cancelPlayTexture = cache.addImage("book_cancelplay.png");
  const PageRange pages = pageRange(dictMap);
  pageNum = pages.last;
  pageStartNo = pages.start;
  pageWordStartNo = dictMap[kPageWordStartNoKey].asInt();
  pageWordEndNo = dictMap[kPageWordEndNoKey].asInt();
  // Bounded: a dictionary may claim any number of regions.
  regionCount = pageRegionCount(dictMap, handOver.pageNo);
  reading = AutoReading(regionCount);

  addPicture(*this, layout, "book_bg.png", 50, 50, 1, -1);
  backBtn = addPicture(*this, layout, "btn_back_book.png", 10, 4, 0.65f);
  // Between the back button and the automatic-reading switch.
  sentenceStop = loadSetting(settings(), readerSentenceStopSetting());
  sentenceStopBtn = addPicture(
      *this, layout, sentenceStop ? kSentenceStopOnPicture : kSentenceStopPicture, 27.5f, 4, 0.75f);
  auto autoPlay =
      engine::Sprite::createWithTexture(handOver.isAutoPlay ? cancelPlayTexture : autoPlayTexture);
  layout.place(autoPlay.get(), 50, 4, 0.75f);
  autoPlayBtn = addChild(std::move(autoPlay));
  prevBtn = addPicture(*this, layout, "book_btn_prev.png", 70, 4, 0.75f);
  nextBtn = addPicture(*this, layout, "book_btn_next.png", 90, 4, 0.75f);

  // The page picture comes from the content folder, by full path.
  auto page = engine::Sprite::createWithTexture(cache.addImage(getFileFullPath(
      engine().fileUtils().writablePath(), bookId, pagePictureName(handOver.pageNo))));
  page->setPosition(layout.at(50.1f, 49.2f));
  page->setScale(layout.scaleX(0.764f), layout.scaleY(0.717f));
  pagePicture = addChild(std::move(page));
  // In the band above the page picture.
  speedBtn = addSpeedButton(engine(), *this, layout, 88, 95);

  clickType = dictMap[pageClickTypeKey(handOver.pageNo)].asInt();
  const engine::Size picture = pagePicture->getContentSize();
  for (int i = 1; i <= regionCount; ++i) {
    // Clamped to the page picture; a region wholly off the page is left out.
    std::optional<RegionRect> rect =
        pageRegion(dictMap, handOver.pageNo, i, clickType, picture.width, picture.height);
    if (!rect) continue;
    RegionBox box = mapRegion(*rect, clickType, winSize);
    regionBoxes[i] = box;
    auto hit = engine::Sprite::create(findServices(), kClickPicture);
    hit->setAnchorPoint({0.5f, 0.5f});
    hit->setPosition(box.centre);
    hit->setScale(box.width / kClickWidth, box.height / kClickHeight);
    hit->setTag(i);
    hit->setVisible(false);
    regionSprites[i] = addChild(std::move(hit));

    auto line = engine::DrawNode::create();
    line->setPosition(box.centre);
    line->drawCardinalSpline(outline(box), 1, kOutlineSegments, engine::kRed, 2);
    line->setTag(i);
    line->setVisible(false);
    regionOutlines[i] = addChild(std::move(line));
  }

  auto badge = engine::Node::create();
  auto dot = engine::DrawNode::create();
  dot->drawDot({0, 0}, kRepeatBadgeRadius, kRepeatBadgeColor);
  badge->addChild(std::move(dot));
  auto count = engine::Label::createWithSystemFont("", "Arial", kRepeatBadgeFontSize);
  count->setTextColor(engine::kWhite);
  repeatBadgeCount = badge->addChild(std::move(count));
  badge->setVisible(false);
  repeatBadge = addChild(std::move(badge), 2);

  auto cue = engine::Node::create();
  layout.place(cue.get(), 50, kSentenceCueY);
  auto cueText =
      engine::Label::createWithSystemFont(kSentenceCueText, "Arial", kSentenceCueFontSize);
  cueText->setTextColor(engine::kWhite);
  cueText->setScale(0.5f);
  auto plate = engine::DrawNode::create();
  plate->drawSolidRect({-kSentenceCueSize.width / 2, -kSentenceCueSize.height / 2},
                       {kSentenceCueSize.width / 2, kSentenceCueSize.height / 2},
                       kSentenceCuePlate);
  cue->addChild(std::move(plate));
  cue->addChild(std::move(cueText));
  cue->setVisible(false);
  sentenceCue = addChild(std::move(cue), 2);

  cnBg = addPicture(*this, layout, "book_cnbg.png", 49.8f, 50, 1);
  cnBg->setVisible(false);
  auto cn = engine::Label::createWithSystemFont(
      "", "Arial", 40, {880, 136}, engine::TextHAlign::Center, engine::TextVAlign::Center);
  cn->setTextColor(engine::kBlack);
  layout.place(cn.get(), 50, 50, 0.5f);
  cn->setVisible(false);
  cnLabel = addChild(std::move(cn));
  if (handOver.wordRegion > 0) showWordRegion(handOver.wordRegion);
  return true;
}

void BookSence::showWordRegion(int region) {
  // A region the page does not have (a package changed since) leaves the page as it is.
  if (!regionBoxes.count(region)) return;
  regionOutlines[region]->setVisible(true);
  outlineCardWord(region);
  showCn(region);
  reading.touched(region);
  schedule(
      [this, region](float) {
        unschedule(kWordRegionKey);
        audio().stopBackgroundMusic();
        read(handOver.pageNo, region);
        clickReadSprite(regionSprites[region]);
      },
      kFromCardFadeSeconds, kWordRegionKey);
}

void BookSence::outlineCardWord(int region) {
  const engine::ValueMap words = configuration->getMap(kWordDictionaryKey);
  const std::string word = dictText(
      words, wordEnKey(handOver.bookIndex, handOver.wordCard.unit, handOver.wordCard.index));
  const std::optional<RegionRect> at =
      wordRectInRegion(regionWordRects(dictMap, handOver.pageNo, region),
                       dictText(dictMap, regionEnKey(handOver.pageNo, region)), word);
  if (!at) return;
  const RegionBox box = mapRegion(*at, clickType, winSize);
  // A little room round the letters, inside the sentence's own outline.
  const float w = box.width / 2 + kWordOutlineMargin, h = box.height / 2 + kWordOutlineMargin;
  auto line = engine::DrawNode::create();
  line->setPosition(box.centre);
  line->drawPoly({{-w, -h}, {-w, h}, {w, h}, {w, -h}}, true, kWordOutlineColor, kWordOutlineWidth);
  line->setName("word-outline");
  wordOutline = addChild(std::move(line), 1);
}

RegionBox BookSence::regionBox(int region) const {
  auto it = regionBoxes.find(region);
  return it == regionBoxes.end() ? RegionBox{} : it->second;
}

bool BookSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Vec2 p = touch->getLocation();
  // Every touch ends the repeats of a held region, and the reading of the word's region still
  // to come: the child has gone on.
  stopHoldRepeat();
  unschedule(kWordRegionKey);
  if (wordOutline) wordOutline->setVisible(false);
  if (isTouchHit(prevBtn, p)) {
    playClickSound();
    showPrev();
  } else if (isTouchHit(nextBtn, p)) {
    playClickSound();
    showNext();
  } else if (isTouchHit(backBtn, p)) {
    keyback();
  } else if (isTouchHit(speedBtn, p)) {
    cycleSpeedButton(engine(), speedBtn);
  } else if (isTouchHit(sentenceStopBtn, p)) {
    toggleSentenceStop();
  } else if (autoPlayBtn && autoPlayBtn->getBoundingBox().contains(p)) {
    // The switch is tested without its visibility, as it always shows.
    toggleAutoPlay();
  } else if (handOver.isAutoPlay) {
    // The page itself, not a button: the reading paused after a sentence goes on.
    if (sentencePaused()) sentenceRead = false;
    showSentenceCue();
  } else {
    for (int i = 1; i <= regionCount; ++i) {
      if (!regionBoxes.count(i) || !regionBox(i).rect().contains(p)) continue;
      audio().stopBackgroundMusic();
      read(handOver.pageNo, i);
      clickReadSprite(regionSprites[i]);
      reading.touched(i);
      showCn(i);
      beginHold(i);
      return true;
    }
    cnBg->setVisible(false);
    cnLabel->setVisible(false);
  }
  return true;
}

void BookSence::toggleAutoPlay() {
  playClickSound();
  audio().stopBackgroundMusic();
  sentenceRead = false;
  if (handOver.isAutoPlay) {
    handOver.isAutoPlay = false;
    autoPlayBtn->setTexture(autoPlayTexture);
    reading.switchedOff();
  } else {
    handOver.isAutoPlay = true;
    autoPlayBtn->setTexture(cancelPlayTexture);
  }
  showSentenceCue();
}

void BookSence::update(float) {
  showSentenceCue();
  if (sentencePaused()) return;
  AutoReading::Step step = reading.tick(handOver.isAutoPlay, audio().isBackgroundMusicPlaying());
  switch (step.kind) {
    case AutoReading::Step::Kind::Read:
      readRegion(step.region);
      break;
    case AutoReading::Step::Kind::TurnPage:
      playClickSound();
      showNext();
      break;
    case AutoReading::Step::Kind::Nothing:
      break;
  }
}

void BookSence::readRegion(int region) {
  // A region left off the page is passed over by the automatic reading.
  if (!regionBoxes.count(region)) return;
  read(handOver.pageNo, region);
  clickReadSprite(regionSprites[region]);
  showCn(region);
  sentenceRead = true;
}

void BookSence::turnTo(int page, bool backwards) {
  unscheduleUpdate();
  stopHoldRepeat();
  // Not through createScene: the way back (a word card) carries over, the word's region does not.
  handOver.pageNo = page;
  handOver.wordRegion = 0;
  engine().director().replaceScene(
      engine::TransitionPageTurn::create(kPageTurnSeconds, makeScene(), backwards));
}

void BookSence::showPrev() {
  turnTo(previousPage(handOver.pageNo, pageStartNo, pageNum), true);
}

void BookSence::showNext() {
  turnTo(nextPage(handOver.pageNo, pageStartNo, pageNum), false);
}

void BookSence::clickReadSprite(engine::Sprite* sprite) {
  if (!sprite) return;
  for (auto& [n, line] : regionOutlines) {
    if (line->isVisible()) line->setVisible(false);
  }
  auto shown = regionOutlines.find(sprite->getTag());
  if (shown != regionOutlines.end()) shown->second->setVisible(true);

  RegionBox box = regionBox(sprite->getTag());
  auto dot = engine::Sprite::create(findServices(), "book_red_dot.png");
  dot->setPosition(sprite->getPosition());
  dot->setScale(0.25f, 0.25f);
  engine::Sprite* raw = addChild(std::move(dot));
  raw->runAction(engine::Sequence::create(
      engine::CardinalSplineBy::create(kDotSeconds, outline(box), 1),
      engine::CallFunc::create([this, raw] { clickReadSpriteCallback(raw); })));
}

void BookSence::clickReadSpriteCallback(engine::Node* node) {
  if (!node) return;
  node->setVisible(false);
  node->removeFromParent();
}

void BookSence::showCn(int region) {
  std::string text = dictMap[regionCnKey(handOver.pageNo, region)].asString();
  if (text.empty()) {
    cnBg->setVisible(false);
    cnLabel->setVisible(false);
    return;
  }
  const engine::Vec2 at = translationLineAt(region);
  cnBg->setPosition(at);
  cnBg->setVisible(true);
  cnLabel->setString(text);
  cnLabel->setPosition(at);
  cnLabel->setVisible(true);
}

// Clear of every region of the page where there is room, so the line never covers the
// sentence being read or the ones around it.
engine::Vec2 BookSence::translationLineAt(int region) const {
  const engine::Rect picture = pagePicture->getBoundingBox();
  // A page picture that could not be read has no box to keep to: the plain rule.
  if (picture.size.width <= 0 || picture.size.height <= 0)
    return {winSize.width / 2, translationY(regionBox(region), winSize.height)};
  std::vector<engine::Rect> boxes;
  std::size_t readIndex = 0;
  for (const auto& [n, box] : regionBoxes) {
    if (n == region) readIndex = boxes.size();
    boxes.push_back(box.rect());
  }
  return placeTranslationLine(winSize, picture, boxes, readIndex).centre;
}

void BookSence::read(int page, int region) {
  RegionAudio recording = regionAudio(page, region, dictMap[regionFileKey(page, region)].asString(),
                                      pageWordStartNo, pageWordEndNo, handOver.bookIndex);
  if (recording.name.empty()) return;
  std::string name =
      recording.inContentFolder
          ? getFileFullPath(engine().fileUtils().writablePath(), bookId, recording.name)
          : recording.name;
  playRecording(engine(), name);
}

void BookSence::keyback() {
  stopMusicIfPlaying(engine());
  unscheduleUpdate();
  stopHoldRepeat();
  if (handOver.fromWordCard) {
    backTo(WordSence::createScene(handOver.bookIndex, handOver.wordCard.unit,
                                  handOver.wordCard.index, false, false));
  } else {
    backTo(CatalogSence::createScene(handOver.bookIndex));
  }
}

void BookSence::onTouchMoved(engine::Touch* touch, engine::Event*) {
  // Sliding off the region before the hold is reached is no hold.
  if (holdRegion != 0 && !regionBox(holdRegion).rect().contains(touch->getLocation())) cancelHold();
}

void BookSence::onTouchEnded(engine::Touch*, engine::Event*) {
  cancelHold();
}

void BookSence::onTouchCancelled(engine::Touch*, engine::Event*) {
  cancelHold();
}

void BookSence::beginHold(int region) {
  holdRegion = region;
  regionGap.reset();
  // Watched from the touch on, so a recording shorter than the hold still gets its gap from
  // its own end.
  schedule([this](float dt) { watchRegionRepeat(dt); }, 0, kRegionRepeatKey);
  schedule(
      [this](float) {
        unschedule(kHoldKey);
        startRepeats();
      },
      static_cast<float>(kRepeatGapSeconds), kHoldKey);
}

void BookSence::cancelHold() {
  if (holdRegion == 0) return;
  holdRegion = 0;
  unschedule(kHoldKey);
  unschedule(kRegionRepeatKey);
}

void BookSence::startRepeats() {
  repeatRegion = holdRegion;
  holdRegion = 0;
  repeatsLeft = wordRepeatTimes(engine());
  repeatBadgeCount->setString("×" + std::to_string(repeatsLeft));
  showRepeatBadge();
}

void BookSence::showRepeatBadge() {
  const RegionBox box = regionBox(repeatRegion);
  // On the region's top right corner, half of it outside: it marks the sentence without covering
  // the words, which a badge inside the corner did.
  // Kept on the window whole, for a region that reaches its edge.
  const engine::Size win = engine().director().getWinSize();
  const float margin = kRepeatBadgeRadius + 6;
  repeatBadge->setPosition(
      {std::clamp(box.centre.x + box.width / 2, margin, win.width - margin),
       std::clamp(box.centre.y + box.height / 2, margin, win.height - margin)});
  repeatBadge->setVisible(true);
}

void BookSence::stopHoldRepeat() {
  holdRegion = 0;
  repeatRegion = 0;
  repeatsLeft = 0;
  if (repeatBadge) repeatBadge->setVisible(false);
  unschedule(kHoldKey);
  unschedule(kRegionRepeatKey);
}

void BookSence::watchRegionRepeat(float dt) {
  const bool playing = audio().isBackgroundMusicPlaying();
  // The last repeat has been read to its end: the badge goes with it.
  if (repeatRegion != 0 && repeatsLeft == 0 && !playing) {
    stopHoldRepeat();
    return;
  }
  if (!regionGap.step(playing, dt, repeatRegion != 0 && repeatsLeft > 0)) return;
  --repeatsLeft;
  read(handOver.pageNo, repeatRegion);
  clickReadSprite(regionSprites[repeatRegion]);
}

void BookSence::toggleSentenceStop() {
  playClickSound();
  const bool on = !sentenceStop;
  // The switch shows what the reading does: unchanged when the store refused the new value.
  if (!storeSetting(settings(), readerSentenceStopSetting(), on)) return;
  sentenceStop = on;
  showSentenceCue();
  if (auto texture =
          engine().textureCache().addImage(on ? kSentenceStopOnPicture : kSentenceStopPicture))
    sentenceStopBtn->setTexture(std::move(texture));
}

void BookSence::showSentenceCue() {
  if (sentenceCue) sentenceCue->setVisible(sentencePaused());
}

bool BookSence::sentencePaused() const {
  return sentenceStop && handOver.isAutoPlay && sentenceRead && !audio().isBackgroundMusicPlaying();
}

}  // namespace wf

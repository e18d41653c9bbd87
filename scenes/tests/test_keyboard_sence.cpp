#include "scenes/tests/test_keyboard_sence.h"

#include <cstdio>
#include <cstdlib>

#include "app/pictures.h"
#include "app/placement.h"
#include "app/pulses.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/content_keys.h"
#include "content/spelling.h"
#include "content/word_dictionary.h"
#include "engine/action/call_func.h"
#include "engine/action/composite_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/list_view.h"
#include "scenes/tests/test_option_sence.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr const char* kKeySound = "ef_keyboard.mp3";
constexpr const char* kDelSound = "ef_del.mp3";
constexpr const char* kDelWrongSound = "ef_del_wrong.mp3";
constexpr int kKeyCount = 30;
// Keys 27 to 30 (' - / .) look and type the same in both cases.
constexpr int kLetterKeyCount = 26;
// Keys in number order: three rows of letters, the punctuation at the end of the lower rows.
constexpr const char* kLowerKeys = "qwertyuiopasdfghjklzxcvbnm'-/.";
constexpr float kMarkSeconds = 2.0f;
constexpr int kMarkBlinks = 5;
constexpr float kMarkFadeSeconds = 0.5f;

// Percent position of key k (1-based): rows at y 45, 35 and 25 with keys 9 % apart from x 10;
// the full stop closes the middle row.
engine::Vec2 keyPosition(int k) {
  if (k <= 10) return {10.0f + 9.0f * static_cast<float>(k - 1), 45};
  if (k <= 19) return {10.0f + 9.0f * static_cast<float>(k - 11), 35};
  if (k == 30) return {91, 35};
  return {10.0f + 9.0f * static_cast<float>(k - 20), 25};
}

std::unique_ptr<engine::Label> makeLabel(const std::string& text, float fontSize) {
  return engine::Label::createWithSystemFont(text, kFont, fontSize);
}

}  // namespace

TestKeyboardSence::HandOver TestKeyboardSence::handOver;

std::unique_ptr<engine::Scene> TestKeyboardSence::createScene(
    int bookIndex, const std::map<int, bool>& checkdUnitMap, int type) {
  handOver.bookIndex = bookIndex;
  handOver.checkdUnitMap = checkdUnitMap;
  handOver.type = type;
  return makeScene();
}

bool TestKeyboardSence::build() {
  stopMusicIfPlaying(engine());
  const Placement placement = this->placement();
  bookId = getBookId(handOver.bookIndex);
  dictMap = configuration->getMap(kWordDictionaryKey);
  unitCount = unitCountOf(dictMap, handOver.bookIndex);
  testCnFontSize = dictFloat(dictMap, testKeyboardCnFontSizeKey(handOver.bookIndex));
  resultCnFontSize = dictFloat(dictMap, testKeyboardResultCnFontSizeKey(handOver.bookIndex));
  resultEnFontSize = dictFloat(dictMap, testKeyboardResultEnFontSizeKey(handOver.bookIndex));
  for (int k = 1; k <= kKeyCount; ++k) {
    char c = kLowerKeys[k - 1];
    lowerKeys[k] = std::string(1, c);
    upperKeys[k] = std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  engine::TextureCache& textures = engine().textureCache();
  keyUpYesTex = textures.addImage("test_keyup_yes.png");
  keyUpNoTex = textures.addImage("test_keyup_no.png");

  questionMap = gatherQuestions(dictMap, handOver.bookIndex, unitCount, handOver.checkdUnitMap);
  questionCount = static_cast<int>(questionMap.size());
  orderMap = straightOrder(questionCount);
  randomQuestionMapOrder();

  addPicture(*this, placement, "test_keyboard_bg.png", 50, 50, 1, -1);
  auto info = makeLabel("", 32);
  placement.place(info.get(), 5, 77.5f, 0.5f);
  info->setAnchorPoint({0, 0.5f});
  infoLabel = addChild(std::move(info));
  updateInfoLabel();
  // With no words at all no question is put: no recording, no prompt, the result at once.
  const bool hasQuestions = questionCount > 0;
  if (handOver.type == 2) {
    if (hasQuestions) playWord();
    playBtn = addPicture(*this, placement, "test_playbtn.png", 50, 70, playBtnScale);
  } else if (handOver.type == 1) {
    auto cn = makeLabel(hasQuestions ? getCurrentWordInfo().cnText : "", 2 * testCnFontSize);
    placement.place(cn.get(), 50, 70, 0.5f);
    cnLabel = addChild(std::move(cn));
  }
  answerBox = addStretchedPicture(*this, placement, "test_input.png", 50, 58, 0.7f, 0.25f);
  auto en = makeLabel("", 56);
  placement.place(en.get(), 18, 58, 0.5f);
  en->setAnchorPoint({0, 0.5f});
  en->setTextColor(engine::kBlack);
  answerScale = {en->getScaleX(), en->getScaleY()};
  enLabel = addChild(std::move(en));
  buildKeyboard();
  backBtn = addPicture(*this, placement, "btn_back_testkeyboard.png", 10, 84, 0.55f, 2);

  if (!hasQuestions) {
    okBtn->setVisible(false);
    isFinished = true;
    showResult();
  }
  return true;
}

void TestKeyboardSence::buildKeyboard() {
  const Placement placement = this->placement();
  for (int k = 1; k <= kKeyCount; ++k) {
    engine::Vec2 at = keyPosition(k);
    keySprites[k] = addPicture(*this, placement, "test_wordbtn_bg.png", at.x, at.y, keyScale);
    auto label = makeLabel(lowerKeys[k], 50);
    placement.place(label.get(), at.x, at.y, 0.5f, 0, 0.1f);
    keyLabels[k] = addChild(std::move(label));
  }
  auto shift = engine::Sprite::createWithTexture(keyUpNoTex);
  placement.place(shift.get(), 15, 8, 0.5f);
  shiftBtn = addChild(std::move(shift));
  spaceBtn = addPicture(*this, placement, "test_keyspace.png", 38, 8, 0.5f);
  delBtn = addPicture(*this, placement, "test_keyback.png", 62, 8, 0.5f);
  okBtn = addPicture(*this, placement, "test_okbtn.png", 85, 8, 0.5f);
}

WordInfo TestKeyboardSence::getWordInfo(int questionNo) const {
  auto it = questionMap.find(questionNo);
  return it == questionMap.end() ? WordInfo(1, 1, 1, "", "") : it->second;
}

WordInfo TestKeyboardSence::getCurrentWordInfo() {
  return getWordInfo(orderMap[currentPos]);
}

void TestKeyboardSence::updateInfoLabel() {
  // A test of no questions reads 0 / 0 rather than a position that does not exist.
  int shown = questionCount > 0 ? currentPos : 0;
  std::snprintf(textBuf, sizeof textBuf, "%d%s%d", shown, " / ", questionCount);
  infoLabel->setString(textBuf);
}

void TestKeyboardSence::playWord() {
  WordInfo word = getCurrentWordInfo();
  playWordRecording(engine(), handOver.bookIndex, word.unitNum, word.wordNum);
}

void TestKeyboardSence::randomQuestionMapOrder() {
  shuffleAskingOrder(orderMap, [] { return std::rand(); });
}

bool TestKeyboardSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Vec2 p = touch->getLocation();
  if (isTouchHit(backBtn, p)) {
    keyback();
  } else if (isFinished) {
    // Only the back button works on the result screen.
  } else if (isTouchHit(okBtn, p)) {
    okBtn->setVisible(false);
    isRoundShowing = true;
    playClickSound();
    showRoundResult();
  } else if (isRoundShowing) {
    // No typing while the mark is shown.
  } else if (isTouchHit(delBtn, p)) {
    scaleOnce(delBtn, 0.5f, 0.5f);
    delOneFontFromEnLabel();
  } else if (isTouchHit(spaceBtn, p)) {
    scaleOnce(spaceBtn, 0.5f, 0.5f);
    addOneFontToEnLabel(" ");
  } else if (isTouchHit(shiftBtn, p)) {
    playClickSound();
    isUpperCase = !isUpperCase;
    if (isUpperCase) {
      chageKeybordToUp();
      shiftBtn->setTexture(keyUpYesTex);
    } else {
      chageKeybordToLower();
      shiftBtn->setTexture(keyUpNoTex);
    }
  } else if (isTouchHit(playBtn, p)) {
    scaleOnce(playBtn, playBtnScale, playBtnScale);
    playWord();
  } else {
    for (int k = 1; k <= kKeyCount; ++k) {
      if (!isTouchHit(keySprites[k], p)) continue;
      scaleOnce(keySprites[k], keyScale, keyScale);
      scaleOnce(keyLabels[k], 0.5f, 0.5f);
      addOneFontToEnLabel(isUpperCase ? upperKeys[k].c_str() : lowerKeys[k].c_str());
      break;
    }
  }
  return true;
}

void TestKeyboardSence::addOneFontToEnLabel(const char* text) {
  const std::string& answer = enLabel->getString();
  if (!hasRoomForMore(answer)) {
    playEffect(kWrongSound);
    return;
  }
  playEffect(kKeySound);
  std::snprintf(textBuf, sizeof textBuf, "%s%s", answer.c_str(), text);
  setAnswer(textBuf);
}

void TestKeyboardSence::delOneFontFromEnLabel() {
  std::string answer = enLabel->getString();
  if (answer.empty()) {
    playEffect(kDelWrongSound);
    return;
  }
  playEffect(kDelSound);
  answer.pop_back();
  setAnswer(answer);
}

// A long answer (up to 30 characters) would run out of the answer box and off the screen: it
// keeps its layout scale until it reaches the box's right edge, then shrinks to stay inside.
void TestKeyboardSence::setAnswer(const std::string& text) {
  enLabel->setString(text);
  enLabel->setScale(answerScale.x, answerScale.y);
  const engine::Rect box = answerBox->getBoundingBox();
  const float margin = 0.06f * box.size.width;
  const float room = box.origin.x + box.size.width - margin - enLabel->getPositionX();
  const float width = enLabel->getBoundingBox().size.width;
  if (box.size.width > 0 && room > 0 && width > room) {
    const float k = room / width;
    enLabel->setScale(answerScale.x * k, answerScale.y * k);
  }
}

void TestKeyboardSence::chageKeybordToUp() {
  for (int k = 1; k <= kLetterKeyCount; ++k) keyLabels[k]->setString(upperKeys[k]);
}

void TestKeyboardSence::chageKeybordToLower() {
  for (int k = 1; k <= kLetterKeyCount; ++k) keyLabels[k]->setString(lowerKeys[k]);
}

void TestKeyboardSence::scaleOnce(engine::Node* node, float fx, float fy) {
  pulseOnce(node, placement(), fx, fy);
}

void TestKeyboardSence::keyback() {
  stopMusicIfPlaying(engine());
  backTo(TestOptionSence::createScene(handOver.bookIndex));
}

bool TestKeyboardSence::checkIsRight() {
  return isAnswerRight(enLabel->getString(), getCurrentWordInfo().enText);
}

void TestKeyboardSence::showRoundResult() {
  const char* picture = "test_right.png";
  if (checkIsRight()) {
    playEffect(kRightSound);
  } else {
    picture = "test_wrong.png";
    playEffect(kWrongSound);
    ++wrongCount;
    wrongQuestionMap[wrongCount] = orderMap[currentPos];
    wrongAnswerMap[wrongCount] = enLabel->getString();
  }
  engine::Sprite* mark = addPicture(*this, placement(), picture, 70, 58, 0.55f);
  resultMark = mark;
  mark->runAction(engine::Sequence::create(
      engine::Blink::create(kMarkSeconds, kMarkBlinks), engine::FadeOut::create(kMarkFadeSeconds),
      engine::CallFunc::create([this, mark] { showRoundResultCallback(mark); })));
}

void TestKeyboardSence::showRoundResultCallback(engine::Node* mark) {
  if (mark) mark->removeFromParent();
  if (resultMark == mark) resultMark = nullptr;
  showNext();
}

void TestKeyboardSence::showNext() {
  int p = currentPos;
  ++currentPos;
  if (p < questionCount) {
    updateInfoLabel();
    setAnswer("");
    okBtn->setVisible(true);
    isRoundShowing = false;
    if (handOver.type == 2) {
      playWord();
    } else if (handOver.type == 1 && cnLabel) {
      cnLabel->setString(getCurrentWordInfo().cnText);
    }
  } else {
    isFinished = true;
    showResult();
  }
}

void TestKeyboardSence::showResult() {
  const Placement placement = this->placement();
  addPicture(*this, placement, "blackbg.png", 50, 50, 1);
  addStretchedPicture(*this, placement, "result_listbg.png", 50, 52, 1.15f, 1);
  std::snprintf(textBuf, sizeof textBuf, "%d", questionCount);
  addResultRow(72, "totalnum", textBuf, 1);
  std::snprintf(textBuf, sizeof textBuf, "%d", questionCount - wrongCount);
  addResultRow(65, "rightnum", textBuf, 2);
  std::snprintf(textBuf, sizeof textBuf, "%d", wrongCount);
  addResultRow(58, "wrongnum", textBuf, 3);
  addResultRow(51, "rightpercent", rightPercentText(questionCount, wrongCount), 4);
  addPicture(*this, placement, "result_listitem_title.png", 50, 39, 1);
  if (wrongCount > 0) addWrongList();
}

void TestKeyboardSence::addResultRow(float y, const char* captionKey, const std::string& value,
                                     int row) {
  const Placement placement = this->placement();
  auto caption = makeLabel(configuration->getString(captionKey), 60);
  placement.place(caption.get(), 40, y, 0.5f);
  addChild(std::move(caption));
  auto label = makeLabel(value, 60);
  placement.place(label.get(), 60, y, 0.5f);
  label->setAnchorPoint({0, 0.5f});
  resultValues[row] = addChild(std::move(label));
}

void TestKeyboardSence::addWrongList() {
  auto list = engine::ListView::create();
  list->setDirection(engine::ListView::Direction::Vertical);
  list->setBounceEnabled(true);
  list->setContentSize({415, 128});
  list->setAnchorPoint({0.5f, 0.5f});
  placement().place(list.get(), 50, 27.8f, 1);
  list->setScrollBarPositionFromCorner({7, 7});
  for (int i = 1; i <= wrongCount; ++i) {
    auto button = engine::Button::create("result_listitembg.png", "result_listitembg_light.png");
    button->setScale9Enabled(true);
    engine::Size size = button->getContentSize();
    auto row = engine::Container::create();
    row->setContentSize(size);
    button->setPosition(size.width / 2, size.height / 2);
    row->addChild(std::move(button));
    WordInfo word = getWordInfo(wrongQuestionMap[i]);
    struct Column {
      float x;
      const std::string& text;
      float fontSize;
    };
    const Column columns[] = {{3, word.cnText, 2 * resultCnFontSize},
                              {37, word.enText, 2 * resultEnFontSize},
                              {70, wrongAnswerMap[i], 2 * resultEnFontSize}};
    for (const Column& c : columns) {
      auto label = makeLabel(c.text, c.fontSize);
      label->setAnchorPoint({0, 0.5f});
      label->setScale(0.5f);
      label->setPosition(size.width * c.x / 100, size.height / 2);
      row->addChild(std::move(label));
    }
    list->pushBackCustomItem(std::move(row));
  }
  wrongList = addChild(std::move(list));
}

}  // namespace wf

/*
 * Runs a spelling round: it puts words one after another, marks what is typed, has a wrong word
 * copied out, and ends with a result or the next part of a lesson. A create function fills the
 * static handOver, from which build() makes the questions and their asking order. Touches drive
 * the rest: OK leads to showRoundResult(), whose mark calls back into showCopy() or showNext().
 * The flags isRoundShowing, isCopying and isFinished decide what a touch may do in between.
 * orderMap turns the current position into a question number, and questionMap turns that into a
 * word, so a word can be asked twice without being counted as two questions.
 */
#include "scenes/tests/test_keyboard_sence.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/memory_events.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/pulses.h"
#include "app/record_events.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/content_keys.h"
#include "content/letter_alignment.h"
#include "content/spelling.h"
#include "content/word_dictionary.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/ui/list_view.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/tests/test_option_sence.h"
#include "scenes/words/word_sence.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr const char* kKeySound = "ef_keyboard.mp3";
constexpr const char* kDelSound = "ef_del.mp3";
constexpr const char* kDelWrongSound = "ef_del_wrong.mp3";
// The comparison's letters: two lines of them fill the plate where the prompt was.
constexpr float kComparisonFontSize = 56;
constexpr float kReviewPlayScale = 0.3f;
constexpr float kReviewPlayY = 79;
std::unique_ptr<engine::Label> makeLabel(const std::string& text, float fontSize) {
  return engine::Label::createWithSystemFont(text, kFont, fontSize);
}

}  // namespace

// One hand-over for the whole class: a create function fills it, build() reads it, and later steps
// such as keyback() and recordRound() read it again. Creating another of these scenes overwrites
// it.
TestKeyboardSence::HandOver TestKeyboardSence::handOver;

std::unique_ptr<engine::Scene> TestKeyboardSence::createScene(
    int bookIndex, const std::map<int, bool>& checkdUnitMap, int type) {
  // Cleared first, so that the words, source or lesson cards of an earlier round do not carry over
  // into this one.
  handOver = {};
  handOver.bookIndex = bookIndex;
  handOver.checkdUnitMap = checkdUnitMap;
  handOver.type = type;
  return makeScene();
}

std::unique_ptr<engine::Scene> TestKeyboardSence::createReview(int bookIndex,
                                                               std::vector<WordInfo> words) {
  handOver = {};
  handOver.bookIndex = bookIndex;
  handOver.type = kReviewType;
  handOver.words = std::move(words);
  handOver.source = AnswerSource::Review;
  handOver.backToBookMenu = true;
  return makeScene();
}

std::unique_ptr<engine::Scene> TestKeyboardSence::createLesson(int bookIndex,
                                                               std::vector<WordInfo> reviews,
                                                               std::vector<WordInfo> cards) {
  handOver = {};
  handOver.bookIndex = bookIndex;
  handOver.type = kReviewType;
  handOver.words = std::move(reviews);
  handOver.source = AnswerSource::Lesson;
  handOver.backToBookMenu = true;
  // The cards are not asked here; lessonOn() hands them to the word scene once the reviews are
  // done.
  handOver.lessonCards = std::move(cards);
  return makeScene();
}

std::unique_ptr<engine::Scene> TestKeyboardSence::createAgain(const HandOver& from,
                                                              std::vector<WordInfo> words) {
  // Copied before handOver is written, because practiseAgain() passes handOver itself as `from`.
  // The copy also keeps the test type and the way back of the first round.
  HandOver next = from;
  next.words = std::move(words);
  next.source = AnswerSource::Again;
  next.lessonCards.clear();
  handOver = std::move(next);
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

  startedAt = engine().wallTime();
  lastAskAt = startedAt;
  answers.emplace(dictMap, handOver.bookIndex);
  // Given words are asked as they are; without them the questions come from the units in
  // checkdUnitMap.
  if (handOver.words.empty()) {
    questionMap = gatherQuestions(dictMap, handOver.bookIndex, unitCount, handOver.checkdUnitMap);
  } else {
    questionMap.clear();
    int number = 0;
    // Questions are numbered from 1, so three words become questions 1, 2 and 3. The number is the
    // key, so a word given twice stays two questions.
    for (const WordInfo& word : handOver.words) questionMap.emplace(++number, word);
  }
  questionCount = static_cast<int>(questionMap.size());
  // orderMap leads from asking position to question number. Shuffling changes only this map, and
  // questionMap keeps its numbering.
  orderMap = straightOrder(questionCount);
  // The lesson asks the words it planned lowest recall first.
  if (handOver.source != AnswerSource::Lesson) randomQuestionMapOrder();

  addPicture(*this, placement, "test_keyboard_bg.png", 50, 50, 1, -1);
  auto info = makeLabel("", 32);
  placement.place(info.get(), 5, 77.5f, 0.5f);
  info->setAnchorPoint({0, 0.5f});
  infoLabel = addChild(std::move(info));
  updateInfoLabel();
  // With no words at all no question is put: no recording, no prompt, the result at once.
  const bool hasQuestions = questionCount > 0;
  // Type 2 gives only the recording and type 1 only the meaning; the review type gives both, with
  // a smaller play button above the meaning. The label or button that a type lacks is not created
  // here, and showNext() tests cnLabel for that reason.
  if (handOver.type == 2) {
    if (hasQuestions) playWord();
    playBtn = addPicture(*this, placement, "test_playbtn.png", 50, 70, playBtnScale);
  } else if (handOver.type == 1 || handOver.type == kReviewType) {
    auto cn = makeLabel(hasQuestions ? getCurrentWordInfo().cnText : "", 2 * testCnFontSize);
    placement.place(cn.get(), 50, 70, 0.5f);
    cnLabel = addChild(std::move(cn));
  }
  if (hasQuestions) recordQuestion();
  if (handOver.type == kReviewType) {
    if (hasQuestions) playWord();
    // Set before the button is made, because onTouchBegan() later pulses the button at
    // playBtnScale and it has to match the scale it was placed with.
    playBtnScale = kReviewPlayScale;
    playBtn = addPicture(*this, placement, "test_playbtn.png", 50, kReviewPlayY, playBtnScale);
  }
  answerBox = addStretchedPicture(*this, placement, "test_input.png", 50, 58, 0.7f, 0.25f);
  auto en = makeLabel("", 56);
  placement.place(en.get(), 18, 58, 0.5f);
  en->setAnchorPoint({0, 0.5f});
  en->setTextColor(engine::kBlack);
  // Read after place() and before a long answer can shrink the label: setAnswer() goes back to
  // this scale for each new text.
  answerScale = {en->getScaleX(), en->getScaleY()};
  enLabel = addChild(std::move(en));
  keyboard.build(*this, placement, engine().textureCache());
  backBtn = addPicture(*this, placement, "btn_back_testkeyboard.png", 10, 84, 0.55f, 2);
  skipBtn = addPicture(*this, placement, "test_skipbtn.png", 88, 84, 0.5f, 2);
  skipBtn->setVisible(false);

  if (!hasQuestions) {
    keyboard.setOkVisible(false);
    // From here touches reach only the buttons tested before the isFinished branch, just as after
    // a normal last question.
    isFinished = true;
    showResult();
  }
  return true;
}

WordInfo TestKeyboardSence::getWordInfo(int questionNo) const {
  auto it = questionMap.find(questionNo);
  // An unknown question number gives a blank word instead of failing, so callers need no check of
  // their own.
  return it == questionMap.end() ? WordInfo(1, 1, 1, "", "") : it->second;
}

WordInfo TestKeyboardSence::getCurrentWordInfo() {
  // currentPos has to be a position in orderMap: operator[] would add a missing one with question
  // number 0 and so lengthen the order.
  return getWordInfo(orderMap[currentPos]);
}

void TestKeyboardSence::updateInfoLabel() {
  // A test of no questions reads 0 / 0 rather than a position that does not exist.
  int shown = questionCount > 0 ? currentPos : 0;
  std::snprintf(textBuf, sizeof textBuf, "%d%s%d", shown, " / ", getAskCount());
  infoLabel->setString(textBuf);
}

void TestKeyboardSence::playWord() {
  WordInfo word = getCurrentWordInfo();
  playWordRecording(engine(), handOver.bookIndex, word.unitNum, word.wordNum);
}

void TestKeyboardSence::randomQuestionMapOrder() {
  shuffleAskingOrder(orderMap, random());
}

// The order of the branches is the rule of what may be tapped when. Back comes first and works in
// every state; isFinished then stops the keys and the play button. OK is tested for copying before
// marking, since the same key checks a copy or an answer. isRoundShowing comes after OK and holds
// back typing, shift and the play button until the mark has gone.
bool TestKeyboardSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  using Kind = SpellingKeyboard::KeyKind;
  engine::Vec2 p = touch->getLocation();
  const SpellingKeyboard::Key key = keyboard.keyAt(p);
  if (isTouchHit(backBtn, p)) {
    keyback();
  } else if (isTouchHit(skipBtn, p)) {
    playClickSound();
    endCopy();
    showNext();
  } else if (isTouchHit(getAgainBtn(), p)) {
    practiseAgain();
  } else if (isFinished) {
    // Only the back button and the round again work on the result screen.
  } else if (key.kind == Kind::Ok && isCopying) {
    playClickSound();
    checkCopy();
  } else if (key.kind == Kind::Ok) {
    // Hidden at once so that a second tap cannot mark and record the same answer again: keyAt()
    // does not find a hidden key. showCopy() or showNext() brings it back.
    keyboard.setOkVisible(false);
    isRoundShowing = true;
    playClickSound();
    showRoundResult();
  } else if (isRoundShowing) {
    // No typing while the mark is shown.
  } else if (key.kind == Kind::Delete) {
    keyboard.pulse(key);
    delOneFontFromEnLabel();
  } else if (key.kind == Kind::Space) {
    keyboard.pulse(key);
    addOneFontToEnLabel(" ");
  } else if (key.kind == Kind::Shift) {
    playClickSound();
    if (keyboard.isUpperCase()) {
      chageKeybordToLower();
    } else {
      chageKeybordToUp();
    }
  } else if (isTouchHit(playBtn, p)) {
    // The play button comes before the character keys, as it always has.
    scaleOnce(playBtn, playBtnScale, playBtnScale);
    playWord();
  } else if (key.kind == Kind::Character) {
    keyboard.pulse(key);
    addOneFontToEnLabel(keyboard.text(key.number).c_str());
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
  // snprintf stops at the size of textBuf, so a text too long for it would lose its end and not
  // overrun the buffer.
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
  // Removes one byte, which is one whole character because the keys type plain ASCII.
  answer.pop_back();
  setAnswer(answer);
}

// A long answer (up to 30 characters) would run out of the answer box and off the screen: it
// keeps its layout scale until it reaches the box's right edge, then shrinks to stay inside.
void TestKeyboardSence::setAnswer(const std::string& text) {
  enLabel->setString(text);
  // Back to the layout scale before measuring; otherwise the width would include the last
  // shrinking, and the answer would not grow back after a deletion.
  enLabel->setScale(answerScale.x, answerScale.y);
  const engine::Rect box = answerBox->getBoundingBox();
  const float margin = 0.06f * box.size.width;
  const float room = box.origin.x + box.size.width - margin - enLabel->getPositionX();
  const float width = enLabel->getBoundingBox().size.width;
  // With a box from x 100, 200 wide, and the label at x 110, the margin is 12 and room is 300 - 12
  // - 110 = 178. A text 356 wide then gets k = 0.5. Checking room > 0 keeps the scale from
  // becoming zero or negative.
  if (box.size.width > 0 && room > 0 && width > room) {
    const float k = room / width;
    enLabel->setScale(answerScale.x * k, answerScale.y * k);
  }
}

void TestKeyboardSence::chageKeybordToUp() {
  keyboard.setUpperCase(true);
}

void TestKeyboardSence::chageKeybordToLower() {
  keyboard.setUpperCase(false);
}

void TestKeyboardSence::scaleOnce(engine::Node* node, float fx, float fy) {
  pulseOnce(node, placement(), fx, fy);
}

void TestKeyboardSence::keyback() {
  stopMusicIfPlaying(engine());
  // Reviews and lessons set backToBookMenu, and a round again inherits it through createAgain(); a
  // test of chosen units goes back to the options.
  if (handOver.backToBookMenu)
    backTo(BookMenuSence::createScene(handOver.bookIndex));
  else
    backTo(TestOptionSence::createScene(handOver.bookIndex));
}

bool TestKeyboardSence::isAccepted(const WordInfo& word, const std::string& typed) const {
  // Without the answer table, which build() creates, only the word's own spelling is compared.
  if (!answers) return isAnswerRight(typed, word.enText);
  return answers->accepts(word, promptOfTestType(handOver.type, kReviewType), typed);
}

bool TestKeyboardSence::checkIsRight() {
  return isAccepted(getCurrentWordInfo(), enLabel->getString());
}

void TestKeyboardSence::recordQuestion() {
  const WordInfo word = getCurrentWordInfo();
  // A word asked again after a wrong answer is put as its answer will be traced.
  const AnswerSource source = isRetry() ? AnswerSource::Retry : handOver.source;
  engine().trace().record("question", {{"book", engine::Value(handOver.bookIndex)},
                                       {"unit", engine::Value(word.unitNum)},
                                       {"word", engine::Value(word.enText)},
                                       {"n", engine::Value(currentPos)},
                                       {"of", engine::Value(getAskCount())},
                                       {"source", engine::Value(answerSourceName(source))}});
}

void TestKeyboardSence::showRoundResult() {
  const bool right = checkIsRight();
  const WordInfo word = getCurrentWordInfo();
  // Kept in members because the mark's callback runs later: it picks the next step from
  // lastWasWrong, and showCopy() compares the word with lastTyped.
  lastTyped = enLabel->getString();
  lastWasWrong = !right;
  recordOneAnswer(word, lastTyped, right);
  if (right) {
    playEffect(kRightSound);
  } else {
    playEffect(kWrongSound);
  }
  // A round's counts and its wrong words are of first answers only.
  if (!right && !isRetry()) {
    // The count is also the key of both maps, so entries 1 to wrongCount have no gaps and
    // practiseAgain() and showResult() can simply count through them.
    ++wrongCount;
    wrongQuestionMap[wrongCount] = orderMap[currentPos];
    wrongAnswerMap[wrongCount] = enLabel->getString();
    // Reached for first answers only, so a word missed again on its retry is not queued once more
    // and the round comes to an end.
    if (handOver.source == AnswerSource::Review || handOver.source == AnswerSource::Lesson)
      askAgainLater();
  }
  mark.show(*this, placement(), right,
            [this](engine::Node* shown) { showRoundResultCallback(shown); });
}

void TestKeyboardSence::showRoundResultCallback(engine::Node* shown) {
  mark.remove(shown);
  if (lastWasWrong)
    showCopy();
  else
    showNext();
}

void TestKeyboardSence::setPromptVisible(bool visible) {
  setAllVisible({cnLabel, playBtn}, visible);
}

void TestKeyboardSence::showCopy() {
  const WordInfo word = getCurrentWordInfo();
  // The comparison is centred at 50, 70, where the prompt stands, so the prompt has to go first.
  // endCopy() brings it back.
  setPromptVisible(false);
  comparison.show(*this, placement(), alignLetters(word.enText, lastTyped), kComparisonFontSize, 50,
                  70);
  playWord();
  setAnswer("");
  keyboard.setOkVisible(true);
  skipBtn->setVisible(true);
  // Both flags change together: typing is allowed again, and OK now leads to checkCopy() and not
  // to a second marking.
  isRoundShowing = false;
  isCopying = true;
}

void TestKeyboardSence::checkCopy() {
  const WordInfo word = getCurrentWordInfo();
  const std::string typed = enLabel->getString();
  // The copy is of the word shown, so only the word itself is right; the score stays.
  if (isAnswerRight(typed, word.enText)) {
    playEffect(kRightSound);
    endCopy();
    showNext();
    return;
  }
  playEffect(kWrongSound);
  // The step goes on with the new attempt set against the word, until a copy is right or the skip
  // button is tapped. Copies are neither recorded nor counted.
  comparison.show(*this, placement(), alignLetters(word.enText, typed), kComparisonFontSize, 50,
                  70);
  setAnswer("");
}

void TestKeyboardSence::endCopy() {
  // Has to run before showNext(): with isCopying still set, OK on the next question would check a
  // copy instead of marking the answer.
  comparison.remove();
  skipBtn->setVisible(false);
  setPromptVisible(true);
  isCopying = false;
}

void TestKeyboardSence::practiseAgain() {
  std::vector<WordInfo> words;
  // Taken from the first answers that were wrong, in the order they were given, so a retried word
  // appears once for its question.
  for (int i = 1; i <= wrongCount; ++i) words.push_back(getWordInfo(wrongQuestionMap[i]));
  playClickSound();
  stopMusicIfPlaying(engine());
  fadeTo(createAgain(handOver, std::move(words)));
}

void TestKeyboardSence::askAgainLater() {
  const int asks = getAskCount();
  // Puts the word back with three others in between, or at the end if fewer are left. In an order
  // of 10, a miss at position 2 gives min(6, 11) = 6: positions 6 to 10 move to 7 to 11 and the
  // word is asked again at 6. A miss at position 9 gives min(13, 11) = 11, the new last place.
  const int at = std::min(currentPos + 4, asks + 1);
  std::map<int, int> order;
  std::set<int> retries;
  for (const auto& [pos, question] : orderMap) order[pos < at ? pos : pos + 1] = question;
  // Retry marks are positions too, so they move with the order: with `at` 6, a mark at 7 becomes
  // 8. Left in place, it would point at another word, whose first answer would then not count.
  for (int pos : retryAt) retries.insert(pos < at ? pos : pos + 1);
  // `at` lies beyond currentPos, so the current question keeps its place and only later ones move.
  order[at] = orderMap[currentPos];
  retries.insert(at);
  orderMap = std::move(order);
  retryAt = std::move(retries);
}

void TestKeyboardSence::lessonOn() {
  stopMusicIfPlaying(engine());
  // With cards to learn, the lesson moves on to the word scene; without them it is finished here,
  // and the streak goes to the book menu.
  if (!handOver.lessonCards.empty()) {
    fadeTo(WordSence::createLesson(handOver.bookIndex, handOver.lessonCards));
    return;
  }
  const int streak = finishLesson(engine(), handOver.bookIndex);
  fadeTo(BookMenuSence::createAfterLesson(handOver.bookIndex, streak));
}

void TestKeyboardSence::showNext() {
  // The old position decides whether another question follows: after position 10 of 10 the round
  // ends. The new one is set before the label, prompt and trace below read it. Retries raise the
  // ask count, so they are reached before the end.
  int p = currentPos;
  ++currentPos;
  if (p < getAskCount()) {
    updateInfoLabel();
    setAnswer("");
    keyboard.setOkVisible(true);
    isRoundShowing = false;
    if (cnLabel) cnLabel->setString(getCurrentWordInfo().cnText);
    recordQuestion();
    if (handOver.type == 2 || handOver.type == kReviewType) playWord();
  } else {
    isFinished = true;
    // The copy step may have shown OK again; the result screen has none.
    keyboard.setOkVisible(false);
    if (handOver.source == AnswerSource::Lesson) {
      // A lesson does not pass through showResult(), which records the other rounds, so its round
      // is recorded here before the scene changes.
      recordRound();
      lessonOn();
      return;
    }
    showResult();
  }
}

void TestKeyboardSence::recordOneAnswer(const WordInfo& word, const std::string& typed,
                                        bool right) {
  // The notebook entry and the record rows of the answer in one transaction; its trace lines
  // follow the commit.
  const AnswerSource source = isRetry() ? AnswerSource::Retry : handOver.source;
  static_cast<void>(recordAnswerGiven(engine(), {handOver.bookIndex, word.unitNum, word.enText},
                                      right, typed, source));
  if (handOver.source == AnswerSource::Lesson) {
    const double now = engine().wallTime();
    // The time counted runs from the previous answer, or from the start of the scene for the first
    // one. It therefore includes the mark and the copy step in between: answers at 12 s and 30 s
    // add 12 and then 18 seconds.
    static_cast<void>(recordLessonWork(engine(), handOver.bookIndex, 1, now - lastAskAt, 0, 0));
    lastAskAt = now;
  }
}

void TestKeyboardSence::recordRound() {
  RoundRecord round;
  round.book = handOver.bookIndex;
  if (handOver.words.empty()) {
    // The map can also hold units that are not ticked, so the value counts and not the mere entry.
    for (const auto& [unit, ticked] : handOver.checkdUnitMap)
      if (ticked) round.units.push_back(unit);
  } else {
    // A review or a second go: the units its words come from.
    std::set<int> units;
    // The set names a unit once however many of its words were asked, in rising order.
    for (const auto& [number, word] : questionMap) units.insert(word.unitNum);
    round.units.assign(units.begin(), units.end());
  }
  round.type = handOver.type;
  round.source = handOver.source;
  round.questions = questionCount;
  // Both numbers leave out retries: 10 questions with 3 wrong first answers give 7 right, even if
  // the retries went well.
  round.right = questionCount - wrongCount;
  round.started = startedAt;
  round.ended = engine().wallTime();
  static_cast<void>(recordRoundEnd(engine(), round));
}

void TestKeyboardSence::showResult() {
  // Comes first and has no condition, so a test without questions is recorded as well, with zero
  // questions.
  recordRound();
  SpellingResult result{questionCount, {}};
  for (int i = 1; i <= wrongCount; ++i) {
    // wrongQuestionMap holds question numbers, not positions, so the lookup still holds after
    // askAgainLater() has moved the order.
    const WordInfo word = getWordInfo(wrongQuestionMap[i]);
    result.wrong.push_back({word.cnText, word.enText, wrongAnswerMap[i]});
  }
  // Uses the same star count as the panel, so a result that shows no star stays without the
  // fanfare.
  if (starsFor(questionCount, wrongCount) > 0) playEffect(kFanfareSound);
  // The round is over: no key may show through the cover or stand beside the panel.
  keyboard.setVisible(false);
  resultPanel.show(*this, placement(), *configuration, result,
                   {resultCnFontSize, resultEnFontSize});
}

engine::Node* TestKeyboardSence::getWrongList() const {
  return resultPanel.wrongList();
}

}  // namespace wf

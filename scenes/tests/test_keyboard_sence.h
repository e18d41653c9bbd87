#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/screen.h"
#include "content/answer_alternatives.h"
#include "content/answer_source.h"
#include "content/notebook.h"
#include "content/word_info.h"
#include "engine/base/value.h"
#include "scenes/tests/answer_mark.h"
#include "scenes/tests/letter_comparison.h"
#include "scenes/tests/result_panel.h"
#include "scenes/tests/spelling_keyboard.h"

namespace wf::engine {
class Label;
class Sprite;
}  // namespace wf::engine

namespace wf {

// The spelling test: every word of the ticked units in a random order, typed on an on-screen
// keyboard, each answer marked right or wrong. A wrong answer is followed by the copy step: the
// word compared letter by letter with what was typed, to be typed once more (or skipped). After
// the last question the result screen with the counts, the share right, the stars and the wrong
// answers, and a round again of just those. Every answer goes to the book's mistakes notebook.
// The same screen runs a review of the notebook's due words (meaning shown and recording
// played). Back goes to where the round was started from, in every state. The keyboard, the
// mark, the comparison and the result panel are pieces of their own; the screen holds the
// questions, the answer and the order of events.
class TestKeyboardSence : public ScreenOf<TestKeyboardSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "TestKeyboardSence"};
  // The prompt of a review: the meaning shown and the recording played.
  static constexpr int kReviewType = 3;
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
    std::map<int, bool> checkdUnitMap;
    int type = 1;
    // The words of a review or of a round again; empty: the ticked units' words.
    std::vector<WordInfo> words;
    AnswerSource source = AnswerSource::Test;
    // Back from a review (and its rounds again) goes to the book menu, else to the set-up.
    bool backToBookMenu = false;
    // Today's lesson: its new words, shown as cards once the reviews are through.
    std::vector<WordInfo> lessonCards;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex,
                                                    const std::map<int, bool>& checkdUnitMap,
                                                    int type);
  // A review of the notebook's due words of the book, in the order given (shuffled at build).
  static std::unique_ptr<engine::Scene> createReview(int bookIndex, std::vector<WordInfo> words);
  // Today's lesson of the book: its reviews in the order given, then its new words as cards.
  static std::unique_ptr<engine::Scene> createLesson(int bookIndex, std::vector<WordInfo> reviews,
                                                     std::vector<WordInfo> cards);
  // A round of the given words with the prompts and the way back of the round `from`.
  static std::unique_ptr<engine::Scene> createAgain(const HandOver& from,
                                                    std::vector<WordInfo> words);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;

  WordInfo getWordInfo(int questionNo) const;
  WordInfo getCurrentWordInfo();
  void updateInfoLabel();
  void playWord();
  void randomQuestionMapOrder();
  void addOneFontToEnLabel(const char* text);
  void delOneFontFromEnLabel();
  void chageKeybordToUp();
  void chageKeybordToLower();
  void scaleOnce(engine::Node* node, float fx, float fy);

  bool checkIsRight();
  void showRoundResult();
  // The copy step after a wrong answer, and its end (by a right copy or the skip button).
  void showCopy();
  void checkCopy();
  void endCopy();
  void practiseAgain();
  void showRoundResultCallback(engine::Node* mark);
  void showNext();
  void showResult();

  // What tests look at.
  int getQuestionCount() const { return questionCount; }
  int getCurrentPos() const { return currentPos; }
  const std::map<int, WordInfo>& getQuestionMap() const { return questionMap; }
  const std::map<int, int>& getOrderMap() const { return orderMap; }
  bool getIsFinished() const { return isFinished; }
  // Asks in all: the questions and the second asks of words answered wrong.
  int getAskCount() const { return static_cast<int>(orderMap.size()); }
  bool getIsRoundShowing() const { return isRoundShowing; }
  bool getIsCopying() const { return isCopying; }
  engine::Sprite* getSkipBtn() const { return skipBtn; }
  // The copy step's comparison; null outside it.
  const LetterComparison& getComparison() const { return comparison; }
  // The stars won and the round-again button; null before the result (or without wrong answers).
  engine::Sprite* getAgainBtn() const { return resultPanel.againButton(); }
  int getStars() const { return resultPanel.stars(); }
  bool getIsUpperCase() const { return keyboard.isUpperCase(); }
  int getWrongCount() const { return wrongCount; }
  const std::map<int, int>& getWrongQuestionMap() const { return wrongQuestionMap; }
  const std::map<int, std::string>& getWrongAnswerMap() const { return wrongAnswerMap; }
  const std::map<int, engine::Sprite*>& getKeySprites() const { return keyboard.keySprites(); }
  const std::map<int, engine::Label*>& getKeyLabels() const { return keyboard.keyLabels(); }
  engine::Label* getInfoLabel() const { return infoLabel; }
  engine::Label* getCnLabel() const { return cnLabel; }
  engine::Label* getEnLabel() const { return enLabel; }
  engine::Sprite* getAnswerBox() const { return answerBox; }
  engine::Sprite* getShiftBtn() const { return keyboard.shiftButton(); }
  engine::Sprite* getOkBtn() const { return keyboard.okButton(); }
  engine::Sprite* getPlayBtn() const { return playBtn; }
  engine::Sprite* getBackBtn() const { return backBtn; }
  engine::Node* getResultMark() const { return mark.node(); }
  // The result screen's value labels (questions, right, wrong, percentage); empty before it.
  const std::map<int, engine::Label*>& getResultValues() const { return resultPanel.values(); }
  engine::Node* getWrongList() const;

 protected:
  bool build() override;

 private:
  void setAnswer(const std::string& text);
  bool isAccepted(const WordInfo& word, const std::string& typed) const;
  // Traces the question now put (the current position), as its prompt and counter show it.
  void recordQuestion();
  void setPromptVisible(bool visible);
  // The child's record: one transaction per answer (notebook and record), one at the end of the
  // round.
  void recordOneAnswer(const WordInfo& word, const std::string& typed, bool right);
  void recordRound();
  // A lesson's or review's word answered wrong comes back once, three questions on or last.
  void askAgainLater();
  bool isRetry() const { return retryAt.count(currentPos) > 0; }
  // The end of a lesson's reviews: its cards, or the lesson done.
  void lessonOn();

  char textBuf[256] = {};
  int bookId = 0;
  double startedAt = 0;  // wall clock when the round began
  engine::ValueMap dictMap;
  int unitCount = 0;
  int questionCount = 0;
  int currentPos = 1;
  std::map<int, WordInfo> questionMap;
  std::map<int, int> orderMap;
  std::set<int> retryAt;  // positions of orderMap that are second asks
  double lastAskAt = 0;   // wall clock of the last answer (or the start)
  bool isFinished = false;
  bool isRoundShowing = false;
  bool isCopying = false;
  bool lastWasWrong = false;
  std::string lastTyped;
  std::optional<BookAnswers> answers;
  engine::Sprite* skipBtn = nullptr;
  LetterComparison comparison;
  float playBtnScale = 0.4f;
  float testCnFontSize = 0;
  float resultCnFontSize = 0;
  float resultEnFontSize = 0;
  engine::Label* infoLabel = nullptr;
  engine::Label* cnLabel = nullptr;
  engine::Label* enLabel = nullptr;
  engine::Sprite* answerBox = nullptr;
  engine::Vec2 answerScale;
  SpellingKeyboard keyboard;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* playBtn = nullptr;
  AnswerMark mark;
  int wrongCount = 0;
  std::map<int, int> wrongQuestionMap;
  std::map<int, std::string> wrongAnswerMap;
  ResultPanel resultPanel;
};

}  // namespace wf

#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/screen.h"
#include "content/word_info.h"
#include "engine/base/value.h"
#include "scenes/tests/answer_mark.h"
#include "scenes/tests/result_panel.h"
#include "scenes/tests/spelling_keyboard.h"

namespace wf::engine {
class Label;
class Sprite;
}  // namespace wf::engine

namespace wf {

// The spelling test: every word of the ticked units in a random order, typed on an on-screen
// keyboard, each answer marked right or wrong; after the last one the result screen with the
// counts, the share right and the wrong answers. Back goes to the test set-up in every state.
// The keyboard, the mark and the result panel are pieces of their own; the screen holds the
// questions, the answer and the order of events.
class TestKeyboardSence : public ScreenOf<TestKeyboardSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "TestKeyboardSence"};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
    std::map<int, bool> checkdUnitMap;
    int type = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex,
                                                    const std::map<int, bool>& checkdUnitMap,
                                                    int type);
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
  void showRoundResultCallback(engine::Node* mark);
  void showNext();
  void showResult();

  // What tests look at.
  int getQuestionCount() const { return questionCount; }
  int getCurrentPos() const { return currentPos; }
  const std::map<int, WordInfo>& getQuestionMap() const { return questionMap; }
  const std::map<int, int>& getOrderMap() const { return orderMap; }
  bool getIsFinished() const { return isFinished; }
  bool getIsRoundShowing() const { return isRoundShowing; }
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

  char textBuf[256] = {};
  int bookId = 0;
  engine::ValueMap dictMap;
  int unitCount = 0;
  int questionCount = 0;
  int currentPos = 1;
  std::map<int, WordInfo> questionMap;
  std::map<int, int> orderMap;
  bool isFinished = false;
  bool isRoundShowing = false;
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

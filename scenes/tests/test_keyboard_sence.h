#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/screen.h"
#include "content/word_info.h"
#include "engine/base/value.h"

namespace wf::engine {
class Label;
class Sprite;
class Texture;
}  // namespace wf::engine

namespace wf {

// The spelling test: every word of the ticked units in a random order, typed on an on-screen
// keyboard, each answer marked right or wrong; after the last one the result screen with the
// counts, the share right and the wrong answers. Back goes to the test set-up in every state.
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
  bool getIsUpperCase() const { return isUpperCase; }
  int getWrongCount() const { return wrongCount; }
  const std::map<int, int>& getWrongQuestionMap() const { return wrongQuestionMap; }
  const std::map<int, std::string>& getWrongAnswerMap() const { return wrongAnswerMap; }
  const std::map<int, engine::Sprite*>& getKeySprites() const { return keySprites; }
  const std::map<int, engine::Label*>& getKeyLabels() const { return keyLabels; }
  engine::Label* getInfoLabel() const { return infoLabel; }
  engine::Label* getCnLabel() const { return cnLabel; }
  engine::Label* getEnLabel() const { return enLabel; }
  engine::Sprite* getAnswerBox() const { return answerBox; }
  engine::Sprite* getShiftBtn() const { return shiftBtn; }
  engine::Sprite* getOkBtn() const { return okBtn; }
  engine::Sprite* getPlayBtn() const { return playBtn; }
  engine::Sprite* getBackBtn() const { return backBtn; }
  engine::Node* getResultMark() const { return resultMark; }
  // The result screen's value labels (questions, right, wrong, percentage); empty before it.
  const std::map<int, engine::Label*>& getResultValues() const { return resultValues; }
  engine::Node* getWrongList() const { return wrongList; }

 protected:
  bool build() override;

 private:
  void buildKeyboard();
  void addResultRow(float y, const char* captionKey, const std::string& value, int row);
  void addWrongList();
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
  bool isUpperCase = false;
  std::map<int, engine::Sprite*> keySprites;
  std::map<int, engine::Label*> keyLabels;
  std::map<int, std::string> lowerKeys;
  std::map<int, std::string> upperKeys;
  float keyScale = 0.26f;
  float playBtnScale = 0.4f;
  std::shared_ptr<engine::Texture> keyUpYesTex;
  std::shared_ptr<engine::Texture> keyUpNoTex;
  float testCnFontSize = 0;
  float resultCnFontSize = 0;
  float resultEnFontSize = 0;
  engine::Label* infoLabel = nullptr;
  engine::Label* cnLabel = nullptr;
  engine::Label* enLabel = nullptr;
  engine::Sprite* answerBox = nullptr;
  engine::Vec2 answerScale;
  engine::Sprite* shiftBtn = nullptr;
  engine::Sprite* spaceBtn = nullptr;
  engine::Sprite* delBtn = nullptr;
  engine::Sprite* okBtn = nullptr;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* playBtn = nullptr;
  engine::Node* resultMark = nullptr;
  int wrongCount = 0;
  std::map<int, int> wrongQuestionMap;
  std::map<int, std::string> wrongAnswerMap;
  std::map<int, engine::Label*> resultValues;
  engine::Node* wrongList = nullptr;
};

}  // namespace wf

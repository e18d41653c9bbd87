#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/screen.h"
#include "content/play_pace.h"
#include "content/text_occurrences.h"
#include "content/word_info.h"
#include "content/word_steps.h"
#include "engine/base/value.h"
#include "scenes/count_badge.h"

namespace wf::engine {
class Label;
class Sprite;
}  // namespace wf::engine

namespace wf {

// One word of the book as a card: unit and word number, Chinese meaning, picture, phonetic
// line and English word; the word is spoken a second after the card appears (as often as the
// repeat button says, each time the repeat gap after the last ended) and once again when a text
// or the picture is touched, which drops the repeats left. Previous and next turn the page across
// units (wrapping at both ends of the book); the automatic run turns to the next card at the tick
// after the last saying ended, until cancelled. Back goes to the word list at the card's unit.
// Where the book's package is installed and the word occurs in its text, a button leads to the
// page, each tap to the next place, wrapping.
class WordSence : public ScreenOf<WordSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "WordSence", .updateInterval = 1};
  // The design size of the frame that stands in for a missing word picture: the size the word
  // pictures are drawn at.
  static constexpr engine::Size kPictureFrame{300, 260};

  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
    int unit = 1;
    int index = 1;
    bool isAutoPlayUnit = false;
    bool isAutoPlayAll = false;
    // Taps on the in-the-text button so far, by book and word (its index key), while the app
    // runs: the next tap goes to the next place. Not written by createScene.
    std::map<std::pair<int, std::string>, std::size_t> textTaps;
    // Today's lesson's new words, shown in turn in the automatic run (empty outside a lesson),
    // and the one shown.
    std::vector<WordInfo> lessonCards;
    std::size_t lessonAt = 0;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex, int unit, int index,
                                                    bool isAutoPlayUnit, bool isAutoPlayAll);
  // The cards of today's lesson, from the first, in the automatic run; after the last the book
  // menu says the lesson is done. Back goes to the book menu.
  static std::unique_ptr<engine::Scene> createLesson(int bookIndex, std::vector<WordInfo> cards);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;
  // The tick: the word at the first, then, in an automatic run, the next card once the
  // recording has ended.
  void update(float dt) override;

  // The word, said as often as stored (the first tick and the automatic run).
  void playWord();
  // The word once, cancelling the repeats left (a touch that replays it).
  void playWordOnce();
  void hideenPlayBtnShowCancelBtn();
  void hideenCancelBtnShowPlayBtn();
  void showPrev();
  void showNext();
  void scaleOnce(engine::Node* node, float f);

  // What tests look at.
  int getUnitCount() const { return unitCount; }
  int getWordCount() const { return wordCount; }
  engine::Label* getTitleLabel() const { return titleLabel; }
  engine::Label* getEnLabel() const { return enLabel; }
  engine::Label* getCnLabel() const { return cnLabel; }
  engine::Label* getYbLabel() const { return ybLabel; }
  engine::Sprite* getWordPicture() const { return wordPicture; }
  bool isPictureMissing() const { return pictureMissing; }
  engine::Sprite* getBackBtn() const { return backBtn; }
  engine::Sprite* getPrevBtn() const { return prevBtn; }
  engine::Sprite* getNextBtn() const { return nextBtn; }
  engine::Sprite* getPlayAllBtn() const { return playAllBtn; }
  engine::Sprite* getCancelBtn() const { return cancelBtn; }
  engine::Sprite* getSpeedBtn() const { return speedBtn; }
  engine::Sprite* getRepeatBtn() const { return repeatBtn; }
  engine::Sprite* getInTextBtn() const { return inTextBtn; }
  engine::Label* getInTextCount() const { return inTextBadge.count; }

 protected:
  bool build() override;

 private:
  engine::Label* addText(const std::string& text, float fontSize, float py, engine::Color color);
  void addWordPicture();
  void turnTo(WordPosition to, bool backwards);
  bool inLesson() const { return !handOver.lessonCards.empty(); }
  // The lesson's next card (or its end) once this one has been seen.
  void lessonNext();
  void addInTextButton();
  // The places of the word, once found in the background.
  void placesFound(std::vector<TextPlace> places);
  void showInTextButton(bool shown);
  void openInText();
  void stopRepeats();
  // Every frame while repeats are left: the next saying once the gap after the end has passed.
  void watchRepeats(float dt);

  engine::ValueMap dictMap;
  int tickCount = 0;
  int unitCount = 0;
  int wordCount = 0;
  int enFontSize = 0;
  int cnFontSize = 0;
  int ybFontSize = 0;
  engine::Label* titleLabel = nullptr;
  engine::Label* enLabel = nullptr;
  engine::Label* cnLabel = nullptr;
  engine::Label* ybLabel = nullptr;
  engine::Sprite* wordPicture = nullptr;
  bool pictureMissing = false;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* prevBtn = nullptr;
  engine::Sprite* nextBtn = nullptr;
  engine::Sprite* playAllBtn = nullptr;
  engine::Sprite* cancelBtn = nullptr;
  engine::Sprite* speedBtn = nullptr;
  engine::Sprite* repeatBtn = nullptr;
  engine::Sprite* inTextBtn = nullptr;
  CountBadge inTextBadge;
  std::vector<TextPlace> textPlaces;  // of the word, page then region order
  int repeatsLeft = 0;
  double shownAt = 0;   // wall clock when the card was built
  RepeatGap repeatGap;  // the pause after the last saying
};

}  // namespace wf

#pragma once

#include <map>
#include <memory>

#include "app/screen.h"
#include "content/book_id.h"
#include "content/play_pace.h"
#include "content/reader_page.h"
#include "content/word_steps.h"
#include "engine/base/value.h"

namespace wf::engine {
class AudioPlayer;
class DrawNode;
class Label;
class Sprite;
class Texture;
}  // namespace wf::engine

namespace wf {

// One page of a book's textbook: the page picture with its click-to-read regions. A touched
// region plays its recording, is outlined, gets a red dot running once around it and shows its
// translation; a region held down is read again as many times as the word card repeats its
// word, with a badge on the region while it repeats, or until the next touch. Automatic reading
// plays region after region and turns the pages, pausing after each one for a touch on the page
// when the sentence switch is on. Back goes to the table of contents, or to the word card the
// reader was opened from.
class BookSence : public ScreenOf<BookSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "BookSence", .updateInterval = 1};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
    int pageNo = 1;
    bool isAutoPlay = false;
    // Opened from a word card: the region the card's word occurs in (0: none), shown by the
    // first page only, and the card that back returns to, also after page turns.
    int wordRegion = 0;
    bool fromWordCard = false;
    WordPosition wordCard{1, 1};
  };
  static HandOver handOver;

  // From the table of contents: back returns there.
  static std::unique_ptr<engine::Scene> createScene(int bookIndex, int pageNo, bool isAutoPlay);
  // From a word card: the page with the region outlined, its translation shown and, once the
  // fade is through, its recording playing; automatic reading off. Back returns to the card.
  static std::unique_ptr<engine::Scene> createFromWordCard(int bookIndex, int pageNo, int region,
                                                           WordPosition card);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;
  // Every second: drives the automatic reading.
  void update(float dt) override;

  void showPrev();
  void showNext();
  void clickReadSprite(engine::Sprite* sprite);
  void clickReadSpriteCallback(engine::Node* node);
  void showCn(int region);
  void read(int page, int region);

  // What tests look at.
  const std::map<int, engine::Sprite*>& getRegionSprites() const { return regionSprites; }
  const std::map<int, engine::DrawNode*>& getRegionOutlines() const { return regionOutlines; }
  engine::Sprite* getPagePicture() const { return pagePicture; }
  engine::Sprite* getAutoPlayBtn() const { return autoPlayBtn; }
  engine::Sprite* getSpeedBtn() const { return speedBtn; }
  engine::Sprite* getSentenceStopBtn() const { return sentenceStopBtn; }
  engine::Sprite* getCnBg() const { return cnBg; }
  engine::Label* getCnLabel() const { return cnLabel; }
  int getLastRegion() const { return reading.lastRegion(); }

 protected:
  bool build() override;

 private:
  void turnTo(int page, bool backwards);
  void showWordRegion(int region);
  // Outlines the word card's word inside the region's sentence, where the package says where
  // the region's words stand.
  void outlineCardWord(int region);
  void toggleAutoPlay();
  void toggleSentenceStop();
  // Stopping after each sentence: the region read has ended and no touch on the page came yet.
  bool sentencePaused() const;
  // The "点一下继续" cue shows exactly while the reading waits for that touch.
  void showSentenceCue();
  // A touch held on a region past the repeat gap repeats it, the gap after each end, the word
  // card's repeat count of times or until the next touch begins.
  void beginHold(int region);
  void startRepeats();
  void showRepeatBadge();
  void cancelHold();
  void stopHoldRepeat();
  void watchRegionRepeat(float dt);
  void readRegion(int region);
  RegionBox regionBox(int region) const;
  engine::Vec2 translationLineAt(int region) const;
  engine::AudioPlayer& audio() const;

  BookId bookId;
  engine::ValueMap dictMap;
  int pageNum = 0;
  int pageStartNo = 0;
  int pageWordStartNo = 0;
  int pageWordEndNo = 0;
  int regionCount = 0;
  // tickCount and lastRegion of the automatic reading.
  AutoReading reading{0};
  std::map<int, engine::Sprite*> regionSprites;
  std::map<int, engine::DrawNode*> regionOutlines;
  std::map<int, RegionBox> regionBoxes;
  std::shared_ptr<engine::Texture> autoPlayTexture;
  std::shared_ptr<engine::Texture> cancelPlayTexture;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* autoPlayBtn = nullptr;
  engine::Sprite* prevBtn = nullptr;
  engine::Sprite* nextBtn = nullptr;
  engine::Sprite* speedBtn = nullptr;
  engine::Sprite* sentenceStopBtn = nullptr;
  bool sentenceStop = false;
  // The automatic reading read a region since the last touch on the page.
  bool sentenceRead = false;
  int holdRegion = 0;    // touched and still held, not yet long enough
  int repeatRegion = 0;  // held long enough: repeated
  int repeatsLeft = 0;   // readings of repeatRegion still to come
  engine::Node* repeatBadge = nullptr;
  engine::Label* repeatBadgeCount = nullptr;
  RepeatGap regionGap;  // the pause after the held region's last reading
  engine::Node* sentenceCue = nullptr;
  engine::DrawNode* wordOutline = nullptr;  // the word card's word in its sentence
  int clickType = 0;
  engine::Sprite* pagePicture = nullptr;
  engine::Sprite* cnBg = nullptr;
  engine::Label* cnLabel = nullptr;
};

}  // namespace wf

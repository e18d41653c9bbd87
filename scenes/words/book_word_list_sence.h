#pragma once

#include <list>
#include <map>
#include <memory>

#include "app/list_rows.h"
#include "app/screen.h"
#include "content/word_info.h"
#include "engine/base/value.h"
#include "engine/ui/list_view.h"

namespace wf::engine {
class Sprite;
}

namespace wf {

// Every word of the book in one alphabetical list; a row plays that word's own recording.
// No paging, nothing stored. Back goes to the book menu.
class BookWordListSence : public ScreenOf<BookWordListSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "BookWordListSence"};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  static bool compare_wordInfo(const WordInfo& a, const WordInfo& b);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;
  void selectedItemEvent(engine::ListView* sender, engine::ListViewEventType type);

  // What tests look at.
  const std::list<WordInfo>& getWordList() const { return wordList; }
  const std::map<int, WordInfo>& getWordMap() const { return wordMap; }
  engine::ListView* getListView() const { return listView; }
  engine::Sprite* getBackBtn() const { return backBtn; }
  engine::Sprite* getSpeedBtn() const { return speedBtn; }
  int getListFontSize() const { return listFontSize; }

 protected:
  bool build() override;

 private:
  engine::ValueMap dictMap;
  int listFontSize = 0;
  std::list<WordInfo> wordList;
  std::map<int, WordInfo> wordMap;
  engine::ListView* listView = nullptr;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* speedBtn = nullptr;
  PlayingRow playing;
};

}  // namespace wf

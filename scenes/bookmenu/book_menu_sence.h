#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/screen.h"
#include "content/book_words.h"
#include "library/package_installer.h"
#include "scenes/count_badge.h"

namespace wf::engine {
class Button;
class Label;
class Sprite;
class Widget;
enum class TouchEventType;
}  // namespace wf::engine

namespace wf {

// The menu of one book: its cover and five entries (word list, test set-up, unit word list,
// whole-book word list, textbook), then the mistakes notebook with a badge of the words due and
// today's lesson (今日学习) with a badge of the day's tasks left, entering one after another. Back
// goes to the shelf. Without the book's textbook package the textbook entry offers to download and
// install it. The notebook starts a review of the words due, or says when the next review is.
class BookMenuSence : public ScreenOf<BookMenuSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "BookMenuSence", .updateInterval = 2};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
    // Back from a finished lesson: the message of it, with the streak.
    bool lessonDone = false;
    int streak = 0;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  // The menu after today's lesson was finished: its message box says so, with the streak.
  static std::unique_ptr<engine::Scene> createAfterLesson(int bookIndex, int streak);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;
  void update(float) override {}

  void onButtonClicked(engine::Widget* sender, engine::TouchEventType type);
  // The notebook's touch: the review of the due words, or the message of the next review.
  void openNotebook();
  // Today's lesson's touch: its reviews, then its new words; with nothing left, its message.
  void openToday();
  // The book's words, which bound every read of its notebook.
  std::vector<WordKey> bookWords() const;
  void bookMove();
  void bookMoveCallback(engine::Node* node);
  void btnMove(int tag);
  void btnMoveCallback(engine::Node* node);
  void rotate(engine::Node* node);
  void scaleBigToSmallRepeat(engine::Node* node);
  // The stored flag "isKbBook%dDownFinish", default false.
  bool isBookDownFinish(int bookIndex) const;

  // The package installer's dialog and message box (it lives as long as this screen).
  bool isDialogShown() const { return installer && installer->isDialogShown(); }
  bool isMsgShown() const { return installer && installer->isMsgShown(); }
  void showDownDialog() {
    if (installer) installer->showDownDialog();
  }
  PackageInstaller* getInstaller() const { return installer.get(); }

  // What tests look at.
  engine::Sprite* getBookCover() const { return bookCover; }
  const std::map<int, engine::Button*>& getEntryBtns() const { return entryBtns; }
  engine::Sprite* getBackBtn() const { return backBtn; }
  engine::Button* getNotebookBtn() const { return notebookBtn; }
  // The badge on the notebook and its text (hidden when nothing is due).
  engine::Sprite* getBadge() const { return badge.dot; }
  engine::Label* getBadgeLabel() const { return badge.count; }
  engine::Button* getTodayBtn() const { return todayBtn; }
  engine::Sprite* getTodayBadge() const { return todayBadge.dot; }

 protected:
  bool build() override;

 private:
  PackageInstaller::StagingHook textIndexHook() const;
  char textBuf[256] = {};
  engine::Sprite* bookCover = nullptr;
  std::map<int, engine::Button*> entryBtns;
  engine::Sprite* backBtn = nullptr;
  engine::Button* notebookBtn = nullptr;
  CountBadge badge;
  engine::Button* todayBtn = nullptr;
  CountBadge todayBadge;
  void showLessonDone(int streak);
  std::unique_ptr<PackageInstaller> installer;
};

}  // namespace wf

/*
 * Shows the menu of one book and leads from it to the word lists, tests, reader, mistakes notebook
 * and today's lesson. The static handOver carries the book index into the scene, so a create
 * function has to fill it before makeScene. build places the buttons outside the right edge and
 * starts the cover's move; its callback starts the first slide, and each slide's callback starts
 * the next by tag. Presses go through onButtonClicked, while the back picture is hit-tested in
 * onTouchBegan. The installer owns the download dialog and the message box, and while either is up
 * the buttons only play the wrong sound.
 */
#include "scenes/bookmenu/book_menu_sence.h"

#include <cstdio>

#include "app/list_rows.h"
#include "app/memory_events.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/pulses.h"
#include "app/record_events.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/book_dictionary.h"
#include "content/book_id.h"
#include "content/book_words.h"
#include "content/content_keys.h"
#include "content/notebook.h"
#include "content/review_schedule.h"
#include "content/setting_keys.h"
#include "content/text_index_file.h"
#include "content/word_dictionary.h"
#include "content/word_info.h"
#include "engine/action/call_func.h"
#include "engine/action/composite_actions.h"
#include "engine/action/ease_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/engine.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/storage/file_utils.h"
#include "engine/ui/button.h"
#include "progress/notebook_store.h"
#include "scenes/menu/menu_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/tests/test_keyboard_sence.h"
#include "scenes/tests/test_option_sence.h"
#include "scenes/words/book_word_list_sence.h"
#include "scenes/words/unit_word_list_sence.h"
#include "scenes/words/word_list_sence.h"
#include "scenes/words/word_sence.h"

namespace wf {

namespace {

// The drawn disc of a round entry within its picture (the rest is a soft edge).
constexpr float kRoundHitShare = 0.96f;
// Entries carry tags 1 to 5, which also number their pictures, and the notebook and today's button
// follow as 6 and 7. A further entry needs a row in kEntryStart, two pictures and a case in
// onButtonClicked.
constexpr int kEntryCount = 5;
// Start positions of the entries in percent of the window; each slides in by one window width.
constexpr float kEntryStart[kEntryCount][2] = {
    {116, 35}, {122, 19}, {150, 10}, {178, 19}, {184, 35}};
// The slides run one after another, so the seven buttons take 1.75 s in all, after the 1.1 s of
// the cover.
constexpr float kEntrySlideSeconds = 0.25f;
// The notebook enters last, from the right like the entries, to rest at (84 %, 56 %).
constexpr int kNotebookTag = kEntryCount + 1;
constexpr float kNotebookStart[2] = {184, 56};
constexpr float kNotebookScale = 0.5f;
// Today's lesson enters seventh, from the right, to rest at (16 %, 56 %).
constexpr int kTodayTag = kNotebookTag + 1;
constexpr float kTodayStart[2] = {116, 56};
constexpr float kTodayScale = 0.5f;
constexpr const char* kLessonDoneTitle = "今天的学习完成了！";
// Head, number and tail form one line: a streak of 5 reads "已连续学习 5 天".
constexpr const char* kStreakHead = "已连续学习 ";
constexpr const char* kStreakTail = " 天";
constexpr const char* kNothingDueTitle = "今天没有要复习的单词";
constexpr const char* kNextReviewText = "下次复习：";
constexpr const char* kEmptyNotebookText = "错题本是空的";

WallSeconds wallSeconds(engine::Engine& engine) {
  return static_cast<WallSeconds>(engine.wallTime());
}

}  // namespace

BookMenuSence::HandOver BookMenuSence::handOver;

// The reset matters because handOver outlives the scene: without it, lessonDone from an earlier
// createAfterLesson would bring the lesson message up again.
std::unique_ptr<engine::Scene> BookMenuSence::createScene(int bookIndex) {
  handOver = {};
  handOver.bookIndex = bookIndex;
  return makeScene();
}

// Sets lessonDone so that build ends by showing the lesson message with this streak.
std::unique_ptr<engine::Scene> BookMenuSence::createAfterLesson(int bookIndex, int streak) {
  handOver = {};
  handOver.bookIndex = bookIndex;
  handOver.lessonDone = true;
  handOver.streak = streak;
  return makeScene();
}

// The word-to-text index goes into place with the package: built on the installer's worker
// from the staged dictionary and the book's words, taken here on the main thread. A package
// whose index cannot be written still installs; it then has no links into the text.
PackageInstaller::StagingHook BookMenuSence::textIndexHook() const {
  // The words are copied out here, on the main thread, because the hook itself runs on the worker
  // and should not reach into the configuration or the scene.
  std::vector<std::string> words;
  for (const WordInfo& word :
       gatherBookWords(configuration->getMap(kWordDictionaryKey), handOver.bookIndex))
    words.push_back(word.enText);
  const std::string content = bookIdOf(*configuration, handOver.bookIndex).text() + "/";
  // Everything is captured by value and this is not captured, so the hook does not depend on the
  // scene's members. The paths are joined without a separator, so staging has to end with its own
  // slash.
  return [words = std::move(words), content, root = engine().fileUtils().writablePath()](
             const std::string& staging, std::string&) {
    std::string why;
    static_cast<void>(writeBookTextIndex(root, staging + content, words, why));
    return true;
  };
}

// The order counts: the installer must exist before its hook is set, and its dialog and message
// are built after the buttons so that they lie above them. showLessonDone needs the message box
// and therefore comes last.
bool BookMenuSence::build() {
  stopMusicIfPlaying(engine());
  const Placement placement = this->placement();
  installer = std::make_unique<PackageInstaller>(engine());
  installer->setStagingHook(textIndexHook());

  rotate(addShelfBackdrop(*this, placement));
  std::snprintf(textBuf, sizeof textBuf, "%s%d%s", "menu_book", handOver.bookIndex, ".png");
  bookCover = addPicture(*this, placement, textBuf, 40, 32, 0.65f);

  for (int tag = 1; tag <= kEntryCount; ++tag) {
    std::snprintf(textBuf, sizeof textBuf, "%s%d%s", "bookmenu_btn", tag, ".png");
    // The copy is needed because textBuf is reused at once for the pressed picture. Tag 3 gives
    // "bookmenu_btn3.png" and "bookmenu_btn3_light.png".
    std::string normal = textBuf;
    std::snprintf(textBuf, sizeof textBuf, "%s%d%s", "bookmenu_btn", tag, "_light.png");
    auto button = engine::Button::create(findServices(), normal, textBuf);
    placement.place(button.get(), kEntryStart[tag - 1][0], kEntryStart[tag - 1][1], 0.6f);
    button->setTag(tag);
    // Round entries set close together: their boxes' corners overlap, their drawn discs (96 %
    // of the picture) do not.
    button->setRoundHitArea(kRoundHitShare);
    button->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
      onButtonClicked(sender, type);
    });
    engine::Button* raw = addChild(std::move(button), 0, tag);
    scaleBigToSmallRepeat(raw);
    // btnMove finds the entries in this map by tag when their turn to slide comes.
    entryBtns[tag] = raw;
  }

  auto notebook = engine::Button::create(findServices(), "bookmenu_notebook.png");
  placement.place(notebook.get(), kNotebookStart[0], kNotebookStart[1], kNotebookScale);
  notebook->setTag(kNotebookTag);
  notebook->setRoundHitArea(kRoundHitShare);
  notebook->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
    onButtonClicked(sender, type);
  });
  notebookBtn = addChild(std::move(notebook), 0, kNotebookTag);
  scaleBigToSmallRepeat(notebookBtn);
  // The badge rides on the button's top right, in the button's own units, so it pulses along.
  badge = addCountBadge(*notebookBtn, 0.86f, 0.86f);
  NotebookSummary summary;
  std::string error;
  // A failed read is only logged, and the menu still opens with the badge drawn from whatever
  // summary holds.
  if (!readSummary(settings(), handOver.bookIndex, bookWords(), wallSeconds(engine()), summary,
                   error))
    std::fprintf(stderr, "mistakes notebook: cannot be read, shown empty: %s\n", error.c_str());
  badge.show(badgeText(summary.dueNow));

  auto today = engine::Button::create(findServices(), "bookmenu_today.png");
  placement.place(today.get(), kTodayStart[0], kTodayStart[1], kTodayScale);
  today->setTag(kTodayTag);
  today->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
    onButtonClicked(sender, type);
  });
  todayBtn = addChild(std::move(today), 0, kTodayTag);
  scaleBigToSmallRepeat(todayBtn);
  todayBadge = addCountBadge(*todayBtn, 0.86f, 0.86f);
  // This plan only feeds the trace and the badge. openToday plans afresh, so the lesson reflects
  // the moment of the press and may differ from the number shown here.
  const TodayLesson lesson = planToday(engine(), handOver.bookIndex);
  tracePlan(engine(), handOver.bookIndex, lesson);
  todayBadge.show(badgeText(lesson.plan.tasks()));

  // A plain picture without a listener; onTouchBegan tests touches against it.
  backBtn = addPicture(*this, placement, "btn_back.png", 10, 6, 0.65f);

  bookMove();
  installer->initDownDialog(*this, placement, handOver.bookIndex);
  installer->initMsg(*this, placement);
  if (handOver.lessonDone) showLessonDone(handOver.streak);
  return true;
}

// Only the end of a press counts, so one press acts once. The dialog check comes before the click
// sound, so a blocked press plays the wrong sound alone.
void BookMenuSence::onButtonClicked(engine::Widget* sender, engine::TouchEventType type) {
  if (type != engine::TouchEventType::Ended || !sender) return;
  if (isDialogShown() || isMsgShown()) {
    playEffect(kWrongSound);
    return;
  }
  playClickSound();
  switch (sender->getTag()) {
    case 1:
      // The word list and the unit word list below load their unit number from separate settings
      // for each book, so each reopens at its own unit.
      fadeTo(WordListSence::createScene(
          handOver.bookIndex, loadSetting(settings(), wordListUnitNoSetting(handOver.bookIndex))));
      break;
    case 2:
      fadeTo(TestOptionSence::createScene(handOver.bookIndex));
      break;
    case 3:
      fadeTo(UnitWordListSence::createScene(
          handOver.bookIndex,
          loadSetting(settings(), unitWordListUnitNoSetting(handOver.bookIndex))));
      break;
    case 4:
      fadeTo(BookWordListSence::createScene(handOver.bookIndex));
      break;
    case 5:
      // The flag alone is not enough: the reader opens only if the book's dictionary is also on
      // the device.
      if (isBookDownFinish(handOver.bookIndex) &&
          hasBookDictionary(engine().fileUtils().writablePath(),
                            bookIdOf(*configuration, handOver.bookIndex))) {
        fadeTo(CatalogSence::createScene(handOver.bookIndex));
      } else {
        // The flag may outlive the book's files: cleared, so the book can be downloaded again.
        if (isBookDownFinish(handOver.bookIndex) &&
            !storeSetting(settings(), bookDownFinishSetting(handOver.bookIndex), false))
          std::fprintf(stderr, "book menu: the installed flag could not be cleared\n");
        // Reached both for a book never installed and for one whose files are gone. If clearing
        // the flag failed, the dialog opens all the same.
        showDownDialog();
      }
      break;
    case kNotebookTag:
      openNotebook();
      break;
    case kTodayTag:
      openToday();
      break;
    default:
      break;
  }
}

std::vector<WordKey> BookMenuSence::bookWords() const {
  return bookWordKeys(configuration->getMap(kWordDictionaryKey), handOver.bookIndex);
}

// Starts a review of at most kReviewSize due words, or explains in a message why there is none.
// The same now serves both reads, so an entry cannot fall due between them.
void BookMenuSence::openNotebook() {
  const WallSeconds now = wallSeconds(engine());
  std::vector<NotebookEntry> due;
  std::string error;
  const std::vector<WordKey> words = bookWords();
  if (!readDueEntries(settings(), handOver.bookIndex, words, now, kReviewSize, due, error))
    std::fprintf(stderr, "mistakes notebook: cannot be read, shown empty: %s\n", error.c_str());
  std::vector<WordInfo> questions =
      reviewWords(configuration->getMap(kWordDictionaryKey), handOver.bookIndex, due);
  // The test is on the questions and not on the due entries, so due entries that yield no question
  // also end in the message.
  if (!questions.empty()) {
    fadeTo(TestKeyboardSence::createReview(handOver.bookIndex, std::move(questions)));
    return;
  }
  NotebookSummary summary;
  // Skipped once the first read has left an error, so one failure is not logged twice. The message
  // then falls back to the empty-notebook text.
  if (error.empty() && !readSummary(settings(), handOver.bookIndex, words, now, summary, error))
    std::fprintf(stderr, "mistakes notebook: cannot be read, shown empty: %s\n", error.c_str());
  const std::string body = summary.nextDue
                               ? std::string(kNextReviewText) + monthDayText(*summary.nextDue)
                               : std::string(kEmptyNotebookText);
  installer->showMsg(handOver.bookIndex, true, kNothingDueTitle, body);
}

// Reviews come first and take the new words along with them; new words alone go straight to the
// word scene. With neither left, the lesson is finished on the spot and the message shows the
// streak that finishLesson returns.
void BookMenuSence::openToday() {
  TodayLesson lesson = planToday(engine(), handOver.bookIndex);
  tracePlan(engine(), handOver.bookIndex, lesson);
  if (!lesson.reviews.empty()) {
    fadeTo(TestKeyboardSence::createLesson(handOver.bookIndex, std::move(lesson.reviews),
                                           std::move(lesson.fresh)));
  } else if (!lesson.fresh.empty()) {
    fadeTo(WordSence::createLesson(handOver.bookIndex, std::move(lesson.fresh)));
  } else {
    showLessonDone(finishLesson(engine(), handOver.bookIndex));
    // The scene stays open in this branch, and the badge was otherwise set only in build, so it
    // has to be updated here.
    todayBadge.show({});
  }
}

void BookMenuSence::showLessonDone(int streak) {
  installer->showMsg(handOver.bookIndex, true, kLessonDoneTitle,
                     kStreakHead + std::to_string(streak) + kStreakTail);
}

// The message box is offered the touch before the back picture. When onMsgTouch returns true the
// touch is used up, so closing a message cannot also leave the menu.
bool BookMenuSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Vec2 p = touch->getLocation();
  if (isDialogShown()) {
    playEffect(kWrongSound);
  } else if (!installer->onMsgTouch(p) && isTouchHit(backBtn, p)) {
    keyback();
  }
  return true;
}

// The busy check has to come first: with the dialog check ahead of it, a shown dialog would answer
// the key with the wrong sound and the cancel would not be reached. The null check covers a key
// that arrives before build has made the installer.
void BookMenuSence::keyback() {
  // A download or an unpacking is left as by the dialog's cancel button.
  if (installer && installer->isBusy()) {
    installer->cancelInstall();
    return;
  }
  if (isDialogShown()) {
    playEffect(kWrongSound);
    return;
  }
  backTo(MenuSence::createScene(handOver.bookIndex));
}

// ScaleBy multiplies the present scale, so the cover goes from 0.65 to 0.455 in 0.6 s and then
// moves to (50 %, 37 %) in 0.5 s. The buttons wait outside the window until the callback.
void BookMenuSence::bookMove() {
  if (!bookCover) return;
  engine::Vec2 to = Placement(winSize).at(50, 37);
  bookCover->runAction(engine::Sequence::create(
      engine::ScaleBy::create(0.6f, 0.7f), engine::MoveTo::create(0.5f, to),
      engine::CallFunc::create([this] { bookMoveCallback(bookCover); })));
}

void BookMenuSence::bookMoveCallback(engine::Node*) {
  // Under the settled cover: the share of the book's words right at their last answer.
  const int words = static_cast<int>(
      gatherBookWords(configuration->getMap(kWordDictionaryKey), handOver.bookIndex).size());
  addShareBar(*this, placement(), placement().at(50, 23.5f),
              knownShare(bookWordMarks(engine(), handOver.bookIndex), words));
  // Starts the chain of slides; without this call every button would stay outside the window.
  btnMove(1);
}

// Slides one button in. A tag without a button yields null and ends the chain there.
void BookMenuSence::btnMove(int tag) {
  auto it = entryBtns.find(tag);
  engine::Button* button = tag == kNotebookTag     ? notebookBtn
                           : tag == kTodayTag      ? todayBtn
                           : it == entryBtns.end() ? nullptr
                                                   : it->second;
  if (!button) return;
  // The target is relative to the present position, so a button may be slid only once: today's
  // button goes from 116 % to 16 %, and a second slide would carry it out on the left.
  engine::Vec2 to{button->getPositionX() - winSize.width, button->getPositionY()};
  button->runAction(engine::Sequence::create(
      engine::EaseExponentialOut::create(engine::MoveTo::create(kEntrySlideSeconds, to)),
      engine::CallFunc::create([this, button] { btnMoveCallback(button); })));
}

void BookMenuSence::btnMoveCallback(engine::Node* node) {
  // The finished button's tag selects the next: 5 leads to the notebook at 6, 6 to today's button
  // at 7, and 7 ends the chain.
  if (node && node->getTag() < kTodayTag) btnMove(node->getTag() + 1);
}

void BookMenuSence::rotate(engine::Node* node) {
  rotateForever(node);
}

void BookMenuSence::scaleBigToSmallRepeat(engine::Node* node) {
  pulseForever(node);
}

// Reports the stored flag only, which says nothing about whether the book's files are still there.
bool BookMenuSence::isBookDownFinish(int index) const {
  return loadSetting(settings(), bookDownFinishSetting(index));
}

}  // namespace wf

/*
 * Checks the book menu inside an AppHarness: the starting layout, the entrance, the screen each
 * entry leads to, and the download dialog and message box. Most tests open the menu through
 * openBookMenu; the entries act only once they have slid in, so tests that tap them first advance
 * by kEntranceSeconds. The next screen gets its book, and for some screens its unit, through a
 * static handOver object, which the tests read after the change of scene. These objects do not
 * belong to one AppHarness, so a value from an earlier case can still be there.
 */
#include "scenes/bookmenu/book_menu_sence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/screen.h"
#include "engine/media/audio_player.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "library/package_installer.h"
#include "menu_fixture.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/tests/test_option_sence.h"
#include "scenes/words/book_word_list_sence.h"
#include "scenes/words/unit_word_list_sence.h"
#include "scenes/words/word_list_sence.h"
#include "support/named_child.h"
#include "support/sound_files.h"

namespace wf {
namespace {

using test::AppHarness;
using test::clicks;

// Final positions of the entries in percent, by tag.
const std::map<int, std::pair<double, double>> kEntryFinal = {
    {1, {16, 35}}, {2, {22, 19}}, {3, {50, 10}}, {4, {78, 19}}, {5, {84, 35}}};
// The cover settles after 1.1 s, then five slides of 0.25 s.
constexpr double kEntranceSeconds = 1.1 + 5 * 0.25 + 0.1;

// The shelf, then the book menu of `book` the way the shelf opens it (at once).
BookMenuSence* openBookMenu(AppHarness& app, int book) {
  // Callers check for null, which is what they get when the shelf does not come up.
  if (!test::bootShelf(app, true)) return nullptr;
  app.show(BookMenuSence::createScene(book));
  // One frame of the entrance has already passed when the menu is returned, so tests of the
  // starting layout show the scene themselves instead.
  app.frames(1);
  return app.runningLayer<BookMenuSence>();
}

TEST(BookMenuSenceTest, ItemsStartWhereTheStretchedLayoutPutsThem) {
  // 600 by 960 has a ratio of 0.625 against 0.6 for 480 by 800, so a layout that merely scaled
  // both axes alike would miss these positions.
  const engine::Size window{600, 960};
  AppHarness app(window);
  ASSERT_TRUE(test::bootShelf(app, true));
  // Looked at before any frame moves, turns or pulses them.
  app.show(BookMenuSence::createScene(4));
  BookMenuSence* menu = app.runningLayer<BookMenuSence>();
  // No frame has run since show, so the layout is seen exactly as it was built.
  ASSERT_NE(menu, nullptr);
  test::expectPictures(*menu, app, window,
                       {
                           {"menubg.png", 50, 50, 1, -1},
                           {"menu_sunshine.png", 50, 75, 0.7, 0},
                           {"menu_title.png", 50, 75, 1, 0},
                           {"menu_book4.png", 40, 32, 0.65, 0},
                           {"btn_back.png", 10, 6, 0.65, 0},
                       });
  // The getters must hand out the very nodes that carry these pictures, not lookalikes. The
  // cover's picture follows the book number, 4 here.
  EXPECT_EQ(test::childWithPicture(*menu, app, "menu_book4.png"), menu->getBookCover());
  EXPECT_EQ(test::childWithPicture(*menu, app, "btn_back.png"), menu->getBackBtn());
  ASSERT_EQ(menu->getEntryBtns().size(), 5u);
  for (const auto& [tag, button] : menu->getEntryBtns()) {
    auto [x, y] = kEntryFinal.at(tag);
    // Each entry starts one full window width to the right of its final place: the first, which
    // ends at 16 percent, begins at 116, or 696 pixels in this window. The height is final from
    // the start.
    test::expectPlaced(button, window, x + 100, y, 0.6, 0.6, "entry " + std::to_string(tag));
    EXPECT_EQ(button->getTag(), tag);
    EXPECT_EQ(button->getLocalZOrder(), 0);
  }
}

TEST(BookMenuSenceTest, CoverSettlesThenTheEntriesSlideInOneAfterAnother) {
  AppHarness app;
  BookMenuSence* menu = openBookMenu(app, 3);
  ASSERT_NE(menu, nullptr);
  engine::Sprite* cover = menu->getBookCover();
  ASSERT_NE(cover, nullptr);
  ASSERT_EQ(menu->getEntryBtns().size(), 5u);
  // 10 percent of 480 and 6 percent of 800 are both 48. The back button takes no part in the
  // entrance and is in place after the first frame.
  EXPECT_EQ(menu->getBackBtn()->getPositionX(), 48);
  EXPECT_EQ(menu->getBackBtn()->getPositionY(), 48);

  std::map<int, double> arrived;
  // The frame run by openBookMenu is not counted, so measured times come out slightly short; the
  // tolerance of 0.05 s below covers that.
  const double start = app.engine().appTime();
  while (app.engine().appTime() - start < kEntranceSeconds) {
    app.frames(1);
    for (const auto& [tag, button] : menu->getEntryBtns()) {
      // 4.8 pixels are one percent of the default width of 480.
      double x = button->getPositionX() / 4.8;
      // Only the first arrival is noted; later frames, in which the entry rests there, must not
      // move the time.
      if (!arrived.count(tag) && std::abs(x - kEntryFinal.at(tag).first) < 0.01) {
        arrived[tag] = app.engine().appTime() - start;
      }
    }
  }
  // Has to hold before the times are compared, because reading a missing tag from the map would
  // quietly insert 0.
  ASSERT_EQ(arrived.size(), 5u);
  // Nothing arrives before the cover has settled, and each slide follows the one before.
  EXPECT_GE(arrived[1], 1.1 + 0.25 - 0.05);
  for (int tag = 2; tag <= 5; ++tag)
    EXPECT_NEAR(arrived[tag] - arrived[tag - 1], 0.25, 0.05) << tag;
  for (const auto& [tag, button] : menu->getEntryBtns()) {
    EXPECT_NEAR(button->getPositionY() / 8, kEntryFinal.at(tag).second, 0.01) << tag;
    EXPECT_EQ(button->getTag(), tag);
  }
  EXPECT_NEAR(cover->getPositionX(), 240, 0.01);
  EXPECT_NEAR(cover->getPositionY(), 800 * 0.37, 0.01);
  // The cover was built at scale 0.65 and shrinks to 0.7 of that, which is 0.455.
  EXPECT_NEAR(cover->getScaleX(), 0.65 * 0.7, 1e-4);
  EXPECT_NEAR(cover->getScaleY(), 0.65 * 0.7, 1e-4);
}

TEST(BookMenuSenceTest, EntriesLeadToTheirScreensWithTheStoredUnits) {
  // One tap on an entry: its tag, whether units are stored beforehand, and the scene expected. Tag
  // 5 depends on installed files and has tests of its own below.
  struct Case {
    int tag;
    bool storeUnits;
    const char* scene;
  };
  const Case cases[] = {
      {1, false, "WordListSence"},    {1, true, "WordListSence"},
      {2, false, "TestOptionSence"},  {3, false, "UnitWordListSence"},
      {3, true, "UnitWordListSence"}, {4, false, "BookWordListSence"},
  };
  for (const Case& c : cases) {
    AppHarness app;
    BookMenuSence* menu = openBookMenu(app, 3);
    ASSERT_NE(menu, nullptr);
    if (c.storeUnits) {
      // The two lists keep their units under separate keys. Storing 4 for one and 6 for the other
      // makes a mix-up of the keys visible.
      ASSERT_TRUE(app.settings().setInt("book_3_wordlist_unitno", 4));
      ASSERT_TRUE(app.settings().setInt("book_3_unitwordlist_unitno", 6));
      // Another book's units are not this book's.
      ASSERT_TRUE(app.settings().setInt("book_2_wordlist_unitno", 9));
    }
    // Reset to a value no case expects, or a unit left by an earlier case could pass for one
    // handed over now.
    WordListSence::handOver.unitNo = UnitWordListSence::handOver.unitNo = 0;
    app.advance(kEntranceSeconds);
    auto [x, y] = kEntryFinal.at(c.tag);
    app.tap(x, y);
    // A fatal failure inside a helper only leaves the helper; the wrapper makes it end this test
    // as well.
    ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, c.scene, "fade"));
    ASSERT_TRUE(app.untilScene(c.scene, 2)) << c.scene;
    EXPECT_EQ(clicks(app), 1) << c.scene;
    if (c.tag == 1) {
      EXPECT_EQ(WordListSence::handOver.bookIndex, 3);
      // With nothing stored the list opens at unit 1; book 2's stored 9 must never show up here.
      EXPECT_EQ(WordListSence::handOver.unitNo, c.storeUnits ? 4 : 1);
    }
    if (c.tag == 2) {
      EXPECT_EQ(TestOptionSence::handOver.bookIndex, 3);
    }
    if (c.tag == 3) {
      EXPECT_EQ(UnitWordListSence::handOver.bookIndex, 3);
      EXPECT_EQ(UnitWordListSence::handOver.unitNo, c.storeUnits ? 6 : 1);
    }
    if (c.tag == 4) {
      EXPECT_EQ(BookWordListSence::handOver.bookIndex, 3);
    }
  }
}

TEST(BookMenuSenceTest, TextbookEntryOpensTheCatalogueOnlyWithTheInstalledFlag) {
  // Without the flag (another book's does not count) the download dialog comes up instead.
  for (bool otherBook : {false, true}) {
    AppHarness app;
    BookMenuSence* menu = openBookMenu(app, 5);
    ASSERT_NE(menu, nullptr);
    if (otherBook) {
      // The menu is open for book 5, so the flag of book 4 must change nothing.
      ASSERT_TRUE(app.settings().setBool("isKbBook4DownFinish", true));
    }
    app.advance(kEntranceSeconds);
    app.tap(84, 35);
    // Gives a change of scene time to happen, so that still being on the book menu afterwards
    // means something.
    app.advance(1.2);
    EXPECT_EQ(app.sceneName(), "BookMenuSence");
    EXPECT_TRUE(menu->isDialogShown());
    EXPECT_EQ(clicks(app), 1);
  }
}

// Book 3 (id 103) with its flag set: the catalogue opens only while its content dictionary is
// there and reads as one; otherwise the flag is stored false and the download dialog shows, so
// a book whose files were removed can be downloaded again.
TEST(BookMenuSenceTest, TextbookEntryWithTheFlagNeedsTheBooksDictionary) {
  const char* const kDictionary =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>dict</key><dict/></dict></plist>";
  // The content prepared for a case and whether the catalogue should open. Cases that leave out
  // the last two members expect a plain file, or none at all, and the dialog.
  struct Case {
    const char* what;
    const char* plist;  // null: no content folder at all
    bool folderInstead = false;
    bool opens = false;
  };
  const Case cases[] = {
      {"installed", kDictionary, false, true},
      {"files removed", nullptr},
      {"not a property list", "PK\x03\x04 half an archive"},
      {"an array, not a dictionary",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
      {"a folder in its place", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app;
    BookMenuSence* menu = openBookMenu(app, 3);
    ASSERT_NE(menu, nullptr);
    // The book's id appears twice in the path, once for the package folder and once for the folder
    // inside it.
    const std::string content = app.writablePath() + "103/103/";
    if (c.plist) {
      std::filesystem::create_directories(content);
      if (c.folderInstead) {
        // The name exists but is a folder, so a mere check for existence would wrongly accept it.
        std::filesystem::create_directories(content + "strings.plist");
      } else {
        std::ofstream(content + "strings.plist", std::ios::binary) << c.plist;
      }
    }
    // Flag and files are put in place after the menu was built, so the entry has to look at them
    // when it is tapped.
    ASSERT_TRUE(app.settings().setBool("isKbBook3DownFinish", true));
    app.advance(kEntranceSeconds);
    app.tap(84, 35);
    if (c.opens) {
      EXPECT_TRUE(app.untilScene("CatalogSence", 2));
      EXPECT_TRUE(app.settings().getBool("isKbBook3DownFinish", false));
      // The flag must not merely end up true; no false may have been stored on the way.
      EXPECT_EQ(app.countEvents("setting", {{"key", "isKbBook3DownFinish"}, {"value", false}}), 0u);
      continue;
    }
    app.advance(1.2);
    EXPECT_EQ(app.sceneName(), "BookMenuSence");
    EXPECT_TRUE(menu->isDialogShown());
    // The default is true, so a flag that was simply missing would fail here; false has to be
    // really stored.
    EXPECT_FALSE(app.settings().getBool("isKbBook3DownFinish", true));
    EXPECT_EQ(app.countEvents("setting", {{"key", "isKbBook3DownFinish"}, {"value", false}}), 1u);
  }
}

TEST(BookMenuSenceTest, ARecordingStillPlayingIsStoppedWhenTheMenuIsBuilt) {
  for (bool playing : {true, false}) {
    AppHarness app;
    ASSERT_TRUE(test::bootShelf(app, true));
    // At 3 seconds the recording outlasts the single frame below, so silence means it was stopped
    // and not that it ran out.
    ASSERT_TRUE(test::writeWav(app.resources().path() + "sounds/b1_w1_1.wav", 3.0));
    if (playing) app.engine().audio().playBackgroundMusic("b1_w1_1.wav");
    ASSERT_EQ(app.engine().audio().isBackgroundMusicPlaying(), playing);
    app.show(BookMenuSence::createScene(1));
    app.frames(1);
    EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
    // A stop is traced only when something was playing; building the menu in silence leaves no
    // such line.
    EXPECT_EQ(app.traceEvents("music-stop").size(), playing ? 1u : 0u);
  }
}

TEST(BookMenuSenceTest, EntriesDoNotActBeforeTheyHaveSlidIn) {
  AppHarness app;
  ASSERT_NE(openBookMenu(app, 2), nullptr);
  // After half a second the cover is still settling and entry 1 is still off to the right, so the
  // tap meets the empty place where it will come to rest.
  app.advance(0.5);
  app.tap(16, 35);
  // By now 1.7 s have passed and entry 1, due at 1.35, is in place. An early tap must not be kept
  // and acted on later.
  app.advance(1.2);
  EXPECT_EQ(app.sceneName(), "BookMenuSence");
  EXPECT_TRUE(app.traceEvents("effect").empty());
}

TEST(BookMenuSenceTest, BackButtonAndBackKeyFadeToTheShelfOnThisBook) {
  for (bool useKey : {false, true}) {
    AppHarness app;
    ASSERT_NE(openBookMenu(app, 6), nullptr);
    if (useKey) {
      app.back();
    } else {
      // Unlike the entries, the back button works during the entrance, so nothing is waited for
      // here.
      app.tap(10, 6);
    }
    ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "MenuSence", "fade"));
    ASSERT_TRUE(app.untilScene("MenuSence", 2));
    // The shelf is handed the book the menu was opened for, so that it can return to it.
    EXPECT_EQ(MenuSence::handOver.bookIndex, 6);
    EXPECT_EQ(clicks(app), 1);
    // A tap elsewhere on the book menu does nothing; the shelf shows no tip the second time.
    auto* shelf = app.runningLayer<MenuSence>();
    ASSERT_NE(shelf, nullptr);
    EXPECT_FALSE(shelf->getIsTipShown());
  }
}

TEST(BookMenuSenceTest, TouchesOffTheItemsDoNothing) {
  AppHarness app;
  ASSERT_NE(openBookMenu(app, 1), nullptr);
  app.advance(kEntranceSeconds);
  app.tap(50, 90);
  app.tap(95, 95);
  // The key press shows that clicks are being counted at all; without it, a count of 0 could hide
  // a silent trace.
  app.back();
  app.advance(0.1);
  // Only the back key sounded.
  EXPECT_EQ(clicks(app), 1);
}

TEST(BookMenuSenceTest, DownloadDialogAndMessageBoxAreBuiltHiddenWhereTheLayoutPutsThem) {
  const engine::Size window{600, 960};
  AppHarness app(window);
  ASSERT_TRUE(test::bootShelf(app, true));
  app.show(BookMenuSence::createScene(3));
  BookMenuSence* menu = app.runningLayer<BookMenuSence>();
  ASSERT_NE(menu, nullptr);
  // Expected place in percent of the window, scale on each axis and z order. Dialog parts lie at 2
  // and message parts at 3, so a message covers an open dialog, and both lie above the entries at
  // 0.
  struct Item {
    const char* name;
    double px, py, sx, sy;
    int z;
  };
  const Item items[] = {
      {"dialogShade", 50, 50, 1, 1, 2},
      {"dialogPicture", 50, 35, 0.9, 0.9, 2},
      {"dialogBookName", 50, 45, 0.5, 0.5, 2},
      {"dialogQuestion", 50, 35, 0.5, 0.5, 2},
      {"downloadBtn", 30, 24, 0.6, 0.6, 2},
      {"cancelDownloadBtn", 72, 24, 0.6, 0.6, 2},
      {"percentLabel", 50, 37, 0.5, 0.5, 2},
      {"progressFrame", 50, 34, 0.7, 0.6, 2},
      {"progressBar", 50, 34, 0.7, 0.6, 2},
      {"msgShade", 50, 50, 1, 1, 3},
      {"msgIcon", 50, 45, 1, 1, 3},
      {"msgBookName", 50, 52, 0.5, 0.5, 3},
      {"msgTitle", 50, 48, 0.5, 0.5, 3},
      {"msgContent", 50, 43.5, 1, 1, 3},
  };
  for (const Item& i : items) {
    const engine::Node* node = menu->getChildByName(i.name);
    // Fatal, since the checks that follow read through the pointer.
    ASSERT_NE(node, nullptr) << i.name;
    test::expectPlaced(node, window, i.px, i.py, i.sx, i.sy, i.name);
    EXPECT_FALSE(node->isVisible()) << i.name;
    EXPECT_EQ(node->getLocalZOrder(), i.z) << i.name;
  }
  // The entries carry the tags 1 and 2 as well, so a tag alone does not tell which button is
  // meant; the names do.
  EXPECT_EQ(menu->getChildByName("downloadBtn")->getTag(), 1);
  EXPECT_EQ(menu->getChildByName("cancelDownloadBtn")->getTag(), 2);
  EXPECT_EQ(test::childNamed<engine::Label>(*menu, "percentLabel")->getString(), "0%");
  auto* content = test::childNamed<engine::Label>(*menu, "msgContent");
  EXPECT_EQ(content->getString(), "This is a test Content");
  EXPECT_EQ(content->getStyle().fontSize, 20);
  auto* bar = test::childNamed<engine::ProgressTimer>(*menu, "progressBar");
  EXPECT_EQ(bar->getPercentage(), 0);
  // With the midpoint on the left edge and change along x only, the bar fills from left to right
  // at full height.
  EXPECT_EQ(bar->getMidpoint(), (engine::Vec2{0, 0.5f}));
  EXPECT_EQ(bar->getBarChangeRate(), (engine::Vec2{1, 0}));
  EXPECT_FALSE(menu->isDialogShown());
  EXPECT_FALSE(menu->isMsgShown());
}

TEST(BookMenuSenceTest, PercentIsCappedAndWithoutATotalOnlyTheCaptionShows) {
  AppHarness app;
  BookMenuSence* menu = openBookMenu(app, 3);
  ASSERT_NE(menu, nullptr);
  // The display is driven through the installer directly, so no download is needed to reach these
  // values.
  PackageInstaller& installer = *menu->getInstaller();
  auto* label = test::childNamed<engine::Label>(*menu, "percentLabel");
  auto* bar = test::childNamed<engine::ProgressTimer>(*menu, "progressBar");
  struct Case {
    float percent;
    const char* text;
    float bar;
  };
  // 250 is cut to 100 in both text and bar, and a negative percent drops the number from the text.
  // The cases run on one menu in this order, so the 100 expected for -1 is also what the case
  // before left on the bar.
  const Case cases[] = {{37.5f, "Down 37.5%", 37.5f}, {250, "Down 100.0%", 100}, {-1, "Down", 100}};
  for (const Case& c : cases) {
    installer.updatePercentUI("Down", c.percent);
    EXPECT_EQ(label->getString(), c.text);
    EXPECT_EQ(bar->getPercentage(), c.bar) << c.text;
  }
}

TEST(BookMenuSenceTest, TheMessageBoxDoesNotHoldTheBackKey) {
  AppHarness app;
  BookMenuSence* menu = openBookMenu(app, 3);
  ASSERT_NE(menu, nullptr);
  menu->getInstaller()->showMsg(3, false, "title", "body");
  ASSERT_TRUE(menu->isMsgShown());
  // The entrance must be over before the tap, or the entry would ignore it for that reason and not
  // because of the message.
  app.advance(kEntranceSeconds);
  // An entry only sounds wrong while the message is up.
  app.tap(16, 35);
  EXPECT_EQ(app.sceneName(), "BookMenuSence");
  app.back();
  // The back key leaves for the shelf although the message was never dismissed.
  ASSERT_TRUE(app.untilScene("MenuSence", 2));
}

}  // namespace
}  // namespace wf

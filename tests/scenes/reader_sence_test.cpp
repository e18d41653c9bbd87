#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/screen.h"
#include "content/package_dictionary.h"
#include "content/play_pace.h"
#include "content/setting_keys.h"
#include "engine/base/value.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/list_view.h"
#include "frame_check.h"
#include "menu_fixture.h"
#include "scenes/reader/book_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "support/content_fixture.h"
#include "support/fifo_watchdog.h"
#include "support/sound_files.h"

namespace wf {
namespace {

using engine::Value;
using engine::ValueMap;
using test::AppHarness;

constexpr int kBook = 2;
constexpr int kBookId = 102;
// Length of the tone made for the suite. The repeat test subtracts it from the distance between
// two starts, and the fixed waits in the auto play tests are chosen around it, so a longer tone
// means new waits.
constexpr double kRecordingSeconds = 1.5;

// Page 1: five regions stacked down the page, default recordings, a translation each.
// Page 2: regions 1 and 2 overlap (click type 2); region 2 names its recording; region 1 has
// no translation. Page 3: the word page; its region plays the shipped word recording w1_1.
ValueMap readerDictionary() {
  // Region 1 of page 2 has no file key and so plays the default 2-1.mp3, while region 2 takes
  // file_2_2. The two catalogue rows lead to pages 1 and 3, which lets a test tell a row number
  // from a page number.
  ValueMap d{{"page_start_no", Value(1)},
             {"page_num", Value(3)},
             {"page_word_start_no", Value(3)},
             {"page_word_end_no", Value(3)},
             {"page_1_num", Value(5)},
             {"page_1_clicktype", Value(0)},
             {"page_2_num", Value(2)},
             {"page_2_clicktype", Value(2)},
             {"page_3_num", Value(1)},
             {"page_3_clicktype", Value(1)},
             {"file_2_2", Value("named_2_2")},
             {"file_3_1", Value("w1_1")},
             {"catalog_num", Value(2)},
             {"catalog_1_name", Value("Unit 1")},
             {"catalog_1_pageno", Value(1)},
             {"catalog_2_name", Value("Unit 2")},
             {"catalog_2_pageno", Value(3)},
             {"catalog_name_fontsize", Value(20)},
             {"catalog_pageno_fontsize", Value(20)}};
  // Writes the four corner keys of one region, such as page_1_2_x1, in pixels of the page picture
  // with y counted down from the top.
  auto rect = [&d](int page, int region, double x1, double y1, double x2, double y2) {
    std::string k = "page_" + std::to_string(page) + "_" + std::to_string(region);
    d[k + "_x1"] = Value(x1);
    d[k + "_y1"] = Value(y1);
    d[k + "_x2"] = Value(x2);
    d[k + "_y2"] = Value(y2);
  };
  for (int r = 1; r <= 5; ++r) {
    // Region 1 covers y 100 to 200 and region 5 covers 700 to 800, with 50 pixels between
    // neighbours. That gap is too narrow for the translation line, and the test of the bands
    // depends on it.
    rect(1, r, 50, 100 + (r - 1) * 150, 550, 200 + (r - 1) * 150);
    d["page_1_" + std::to_string(r) + "_cn"] = Value("第" + std::to_string(r) + "句");
  }
  // The two rectangles share the square from x 200 to 300 and y 200 to 300, where a tap has two
  // candidates.
  rect(2, 1, 40, 100, 300, 300);
  rect(2, 2, 200, 200, 400, 400);
  d["page_2_2_cn"] = Value("重叠");
  rect(3, 1, 100, 100, 400, 300);
  return d;
}

// Gives each test a booted app and a book of its own on disk. The sounds folder belongs to the
// whole suite, while app and content are new for every test.
class ReaderTest : public ::testing::Test {
 protected:
  // One recording made once for the suite (sox is slow), copied under every name.
  static void SetUpTestSuite() {
    // Made before the first SetUp, which copies tone.mp3 out of this folder, and deleted after the
    // last test of the suite.
    sounds = new test::ScratchDir();
    ASSERT_TRUE(test::writeMp3(sounds->file("tone.mp3"), kRecordingSeconds));
  }
  static void TearDownTestSuite() {
    delete sounds;
    sounds = nullptr;
  }

  // Resources go in before the engine boots, and the book's folder is filled after it. The content
  // path has to be set before the first writeContent or writeRecording, because both put it in
  // front of the file name.
  void SetUp() override {
    // These are statics, so a test that ended on page 3 with auto play on would otherwise pass
    // that state to the next one.
    BookSence::handOver.bookIndex = CatalogSence::handOver.bookIndex = 1;
    BookSence::handOver.pageNo = 1;
    BookSence::handOver.isAutoPlay = false;
    test::FixtureResources& res = app.resources();
    // The id of book 2 matches the 102/102 folder the pages are written to further down; change
    // both together.
    res.writeCatalogue(
        "<key>book2_id</key><integer>102</integer>"
        "<key>book2_name</key><string>Book Two</string><key>dict</key><dict/>");
    const engine::Color grey{128, 128, 128, 255};
    for (const char* name : {"book_bg.png", "catalogbg.png", "catalog_listbg.png"})
      res.writePicture(name, 48, 80, grey);
    for (const char* name : {"btn_back_book.png", "btn_back_catalog.png", "book_autoplay.png",
                             "book_cancelplay.png", "book_btn_prev.png", "book_btn_next.png"})
      res.writePicture(name, 80, 60, grey);
    for (const char* name : {"btn_speed_75.png", "btn_speed_100.png", "btn_speed_125.png"})
      res.writePicture(name, 112, 112, grey);
    // At 100 units wide this picture is over the 76 the switch may take, so the width check passes
    // only if the page scales it down.
    for (const char* name : {"book_sentence_stop.png", "book_sentence_stop_on.png"})
      res.writePicture(name, 100, 72, grey);
    res.writePicture("book_click.png", 480, 160, grey);
    res.writePicture("book_red_dot.png", 64, 64, engine::kRed);
    res.writePicture("book_cnbg.png", 460, 80, grey);
    res.writePicture("catalog_listitembg.png", 400, 60, grey);
    res.writePicture("catalog_listitembg_light.png", 400, 60, grey);
    // The word recording goes among the app's resources, not into the book's folder. Its name is
    // the dictionary's w1_1 with the book number 2 in front.
    std::filesystem::copy_file(sounds->file("tone.mp3"), res.path() + "words/b2_w1_1.mp3");
    ASSERT_TRUE(app.bootEngine());
    ASSERT_TRUE(app.loadCatalogue());
    content = app.writablePath() + "102/102/";
    std::filesystem::create_directories(content);
    // The region rectangles are pixels of this 600 x 900 picture, and expected values such as
    // 0.764 * (600 - 50) count on its width.
    std::string page = test::jpegBytes(600, 900);
    for (int p = 1; p <= 3; ++p) writeContent(std::to_string(p) + ".jpg", page);
    for (int r = 1; r <= 5; ++r) writeRecording("1-" + std::to_string(r) + ".mp3");
    writeRecording("2-1.mp3");
    // No 2-2.mp3 is written because that region names its own file, and page 3 gets none because
    // it plays the word recording.
    writeRecording("named_2_2.mp3");
    // The dictionary sits under a top-level "dict" key. Tests that need another one wrap it the
    // same way and overwrite this file.
    writeContent("strings.plist",
                 test::plistXml(Value(ValueMap{{"dict", Value(readerDictionary())}})));
  }

  void writeContent(const std::string& name, const std::string& bytes) {
    // Opening truncates, so a second call with the same name replaces the content. It opens
    // whatever already has that name, so a link or a pipe there must be removed first.
    std::ofstream(content + name, std::ios::binary) << bytes;
  }
  void writeRecording(const std::string& name) {
    // Without options copy_file throws when the target exists, so a name can be written again only
    // after it is removed.
    std::filesystem::copy_file(sounds->file("tone.mp3"), content + name);
  }

  // Replaces the running scene and draws one frame before asking for the layer. Callers assert
  // that the result is not null before they use it.
  BookSence* openPage(int page, bool autoPlay = false) {
    app.show(BookSence::createScene(kBook, page, autoPlay));
    app.frames(1);
    return app.runningLayer<BookSence>();
  }

  // The window percentages of a region's centre.
  std::pair<double, double> centreOf(BookSence* page, int region) {
    engine::Sprite* s = page->getRegionSprites().at(region);
    // One percent of the 480 x 800 window is 4.8 units across and 8 units up, so a centre at (240,
    // 400) becomes (50, 50).
    return {s->getPositionX() / 4.8, s->getPositionY() / 8};
  }
  void tapRegion(BookSence* page, int region) {
    auto [x, y] = centreOf(page, region);
    app.tap(x, y);
  }
  void tapAutoPlay() { app.tap(50, 4); }

  // Files of the "music" events so far, as given to the player.
  std::vector<std::string> played() {
    // Built afresh from the trace in order of time, so back() is the latest start. It is empty
    // until something plays, and back() must not be called then.
    std::vector<std::string> out;
    for (const engine::ValueMap& music : app.traceEvents("music"))
      out.push_back(music.at("file").asString());
    return out;
  }
  std::string recording(const std::string& name) { return content + name; }
  // The app times of the "music" events of one file.
  std::vector<double> playedAt(const std::string& file) {
    std::vector<double> out;
    for (const engine::ValueMap& music : app.traceEvents("music", {{"file", file}}))
      out.push_back(music.at("t").asDouble());
    return out;
  }
  // Holds a touch on the region's centre for `seconds`, as a script's `drag X Y X Y 0.8`.
  void holdRegion(BookSence* page, int region, double seconds) {
    auto [x, y] = centreOf(page, region);
    // Start and end are the same point, so the touch stays on the region for its whole length.
    app.driver().drag(x, y, x, y, seconds);
  }

  static inline test::ScratchDir* sounds = nullptr;
  AppHarness app;
  std::string content;
};

TEST_F(ReaderTest, PageShowsItsPictureAndMapsItsRegions) {
  BookSence* page = openPage(2);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->getPagePicture()->getTexture(), nullptr);
  EXPECT_NEAR(page->getPagePicture()->getPositionX(), 480 * 0.501, 1e-3);
  EXPECT_NEAR(page->getPagePicture()->getScaleY(), 0.717, 1e-4);
  ASSERT_EQ(page->getRegionSprites().size(), 2u);
  // Click type 2 on a 480 x 800 window: the hit sprite covers the mapped rectangle exactly.
  engine::Sprite* hit = page->getRegionSprites().at(1);
  // Region 1 spans x 40 to 300 and y 100 to 300, so its centre is pixel (170, 200) and its size
  // 260 x 200. Across, that gives 0.955 * 170 + 12 = 174.35.
  EXPECT_NEAR(hit->getPositionX(), 0.764 * 1.25 * 170 + 12, 1e-3);
  // Picture y grows downwards and window y upwards, so the scaled distance is subtracted: 715 less
  // about 189.5 is about 525.5.
  EXPECT_NEAR(hit->getPositionY(), 715 - 0.717 * 1.3215859 * 200, 1e-3);
  EXPECT_NEAR(hit->getBoundingBox().size.width, 0.764 * 1.25 * 260, 1e-2);
  EXPECT_NEAR(hit->getBoundingBox().size.height, 0.717 * 1.3215859 * 200, 1e-2);
  EXPECT_FALSE(hit->isVisible());
  for (const auto& [n, outline] : page->getRegionOutlines()) {
    EXPECT_FALSE(outline->isVisible()) << n;
    // The outline has its vertices while still hidden, which shows that it is built when the page
    // opens and not at the first touch.
    EXPECT_GT(outline->vertexCount(), 0u) << n;
  }
  EXPECT_FALSE(page->getCnBg()->isVisible());
}

TEST_F(ReaderTest, TouchedRegionPlaysIsOutlinedAndShowsItsTranslationClearOfTheStack) {
  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  const engine::Rect picture = page->getPagePicture()->getBoundingBox();
  struct Case {
    int region;
    // The five regions leave no room between them, and neither end of the stack has room
    // before the picture's edge: the line goes to the band away from the region read.
    bool bottomBand;
  };
  for (Case c : {Case{1, true}, Case{5, false}}) {
    tapRegion(page, c.region);
    EXPECT_EQ(played().back(), recording("1-" + std::to_string(c.region) + ".mp3"));
    EXPECT_TRUE(page->getRegionOutlines().at(c.region)->isVisible());
    int other = c.region == 1 ? 5 : 1;
    EXPECT_FALSE(page->getRegionOutlines().at(other)->isVisible());
    // Window y grows upwards, so minY is the bottom edge. The centre lies 40 units inside the
    // edge, half the height of the 80 high picture behind the line.
    const double y = c.bottomBand ? picture.minY() + 40 : picture.maxY() - 40;
    EXPECT_TRUE(page->getCnLabel()->isVisible());
    EXPECT_EQ(page->getCnLabel()->getString(), "第" + std::to_string(c.region) + "句");
    EXPECT_NEAR(page->getCnLabel()->getPositionY(), y, 1e-3);
    EXPECT_NEAR(page->getCnBg()->getPositionY(), y, 1e-3);
    // The last region is counted from 0, so touching region 5 leaves 4 here.
    EXPECT_EQ(page->getLastRegion(), c.region - 1);
  }
  // The red dot runs once around the region in 1 s, then is gone.
  auto dots = [&] {
    int n = 0;
    for (const auto& child : page->getChildren()) {
      auto* s = dynamic_cast<engine::Sprite*>(child.get());
      // The cast gives null for children that are not sprites, and the test for null keeps them
      // out of the sum. The rest count when they use the cached dot texture.
      n += s && s->getTexture() == app.engine().textureCache().getTextureForKey("book_red_dot.png");
    }
    return n;
  };
  EXPECT_GE(dots(), 1);
  app.advance(1.2);
  EXPECT_EQ(dots(), 0);
  // Empty space hides the line.
  app.tap(50, 95);
  EXPECT_FALSE(page->getCnLabel()->isVisible());
  EXPECT_FALSE(page->getCnBg()->isVisible());
}

// Taps on alternating regions: each time the screen shows the translation of the region read,
// drawn as a fresh label of it in the line's style and place, never the one before.
TEST_F(ReaderTest, EachTranslationOnTheScreenIsTheOneOfTheRegionRead) {
  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  for (int region : {1, 2, 1, 3, 2, 5, 4, 5, 1, 4}) {
    SCOPED_TRACE(region);
    tapRegion(page, region);
    app.advance(0.2);
    engine::Label* line = page->getCnLabel();
    ASSERT_TRUE(test::shownInTree(line));
    EXPECT_TRUE(test::showsAsFreshLabel(app, *line, "第" + std::to_string(region) + "句"));
  }
}

// The translation line keeps clear of the page's regions: the usual side, else the other side
// at the same distance, else a band of the page picture away from the region read.
TEST_F(ReaderTest, TheTranslationLineGoesWhereItCoversNoRegionAndStaysOnThePicture) {
  enum class Where { Usual, Other, TopBand, BottomBand };
  struct Box {
    double y1, y2;  // picture pixels, y down, across the page from x 50 to 550
  };
  struct Case {
    const char* what;
    std::vector<Box> regions;  // region 1 is the one read
    Where where;
  };
  // A region high on the page has its usual place below, one lower down has it above. In the
  // second case the region at 300 to 400 finds the upper side taken by 150 to 250, so the line
  // moves below. In the fifth the lower side is taken and 0 to 100 has no room above it on the
  // picture, which leaves the band at the bottom.
  const Case cases[] = {
      {"nothing below the top region", {{100, 200}}, Where::Usual},
      {"a region above the middle one", {{300, 400}, {150, 250}}, Where::Other},
      {"regions on both sides, read low", {{600, 700}, {450, 550}, {750, 850}}, Where::TopBand},
      {"regions on both sides, read high", {{200, 300}, {350, 450}, {50, 150}}, Where::BottomBand},
      {"the other side would leave the picture", {{0, 100}, {150, 250}}, Where::BottomBand},
      {"a region only touching the usual box", {{100, 200}, {340, 400}}, Where::Usual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValueMap d = readerDictionary();
    // The count limits what the page reads, so the default keys of regions beyond it stay in the
    // dictionary without effect.
    d["page_1_num"] = Value(static_cast<int>(c.regions.size()));
    for (std::size_t i = 0; i < c.regions.size(); ++i) {
      const std::string k = "page_1_" + std::to_string(i + 1);
      d[k + "_x1"] = Value(50);
      d[k + "_x2"] = Value(550);
      d[k + "_y1"] = Value(c.regions[i].y1);
      d[k + "_y2"] = Value(c.regions[i].y2);
    }
    writeContent("strings.plist", test::plistXml(Value(ValueMap{{"dict", Value(d)}})));
    BookSence* page = openPage(1);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getRegionSprites().size(), c.regions.size());
    tapRegion(page, 1);
    ASSERT_TRUE(page->getCnBg()->isVisible());

    const engine::Rect read = page->getRegionSprites().at(1)->getBoundingBox();
    const engine::Rect picture = page->getPagePicture()->getBoundingBox();
    const double centre = read.minY() + read.size.height / 2;
    const double reach = read.size.height / 2 + 60;  // 60 design units clear, on 800 high
    // A region centred at 480 or higher gets its line below, a lower one above. With a region 72
    // units high centred on 600 the reach is 36 + 60 = 96 and the line lies at 504.
    const double usual = centre >= 480 ? centre - reach : centre + reach;
    double expected = 0;
    switch (c.where) {
      case Where::Usual:
        expected = usual;
        break;
      case Where::Other:
        // Mirrors the usual place about the region's centre: a centre of 600 and a usual place of
        // 504 give 696.
        expected = 2 * centre - usual;
        break;
      case Where::TopBand:
        expected = picture.maxY() - 40;
        break;
      case Where::BottomBand:
        expected = picture.minY() + 40;
        break;
    }
    EXPECT_NEAR(page->getCnBg()->getPositionY(), expected, 1e-3);
    EXPECT_NEAR(page->getCnLabel()->getPositionY(), expected, 1e-3);
    EXPECT_NEAR(page->getCnBg()->getPositionX(), 240, 1e-3);
    // Where it goes to a side, its box covers no region and lies on the picture.
    if (c.where == Where::Usual || c.where == Where::Other) {
      const engine::Rect line = page->getCnBg()->getBoundingBox();
      EXPECT_GE(line.minY(), picture.minY());
      EXPECT_LE(line.maxY(), picture.maxY());
      for (const auto& [n, hit] : page->getRegionSprites()) {
        // Comparing the y ranges is enough because the regions in these cases all span x 50 to
        // 550. The small allowance lets edges that merely touch count as clear.
        const engine::Rect r = hit->getBoundingBox();
        EXPECT_FALSE(line.minY() < r.maxY() - 1e-3 && r.minY() < line.maxY() - 1e-3)
            << "covers region " << n;
      }
    }
  }
}

// The repeat badge's orange on the region's top right corner in the frame drawn now (above
// the count on it).
bool repeatBadgeShows(AppHarness& app, BookSence* page, int region) {
  const engine::Rect box = page->getRegionSprites().at(region)->getBoundingBox();
  auto frame = app.drawnFrame();
  if (!frame) return false;
  const engine::Color c = app.pixelAt(*frame, {box.maxX(), box.maxY() + 12});
  return c.r == 240 && c.g == 140 && c.b == 40;
}

TEST_F(ReaderTest, AHeldRegionRepeatsTheWordCardsRepeatCountWithABadgeWhileItRepeats) {
  for (int times = 1; times <= 3; ++times) {
    SCOPED_TRACE("repeat count " + std::to_string(times));
    ASSERT_TRUE(storeSetting(app.settings(), wordRepeatTimesSetting(), times));
    BookSence* page = openPage(1);
    ASSERT_NE(page, nullptr);
    const std::size_t heldBefore = playedAt(recording("1-2.mp3")).size();
    EXPECT_FALSE(repeatBadgeShows(app, page, 2)) << "before the hold";
    holdRegion(page, 2, 0.8);
    EXPECT_TRUE(repeatBadgeShows(app, page, 2)) << "once held";
    // The first reading, then `times` repeats, each the gap after the end of the one before:
    // the hold took 0.8 s, so this is half way through the last repeat.
    app.advance(times * (kRecordingSeconds + kRepeatGapSeconds) + kRecordingSeconds / 2 - 0.8);
    EXPECT_TRUE(repeatBadgeShows(app, page, 2)) << "during the last repeat";
    app.advance(8);
    std::vector<double> at = playedAt(recording("1-2.mp3"));
    at.erase(at.begin(), at.begin() + static_cast<long>(heldBefore));
    ASSERT_EQ(at.size(), static_cast<std::size_t>(times) + 1);
    for (std::size_t i = 1; i < at.size(); ++i) {
      const double gap = at[i] - at[i - 1] - kRecordingSeconds;
      EXPECT_GE(gap, kRepeatGapSeconds - 1e-3) << "repeat " << i;
      EXPECT_LE(gap, kRepeatGapSeconds + 0.1) << "repeat " << i;
    }
    EXPECT_FALSE(repeatBadgeShows(app, page, 2)) << "after the repeats";
    EXPECT_TRUE(page->getRegionOutlines().at(2)->isVisible());
    app.show(BookSence::createScene(kBook, 1, false));
    app.frames(2);
  }
}

TEST_F(ReaderTest, ATouchStopsTheRepeatsOfAHeldRegion) {
  struct Case {
    const char* what;
    std::function<void(BookSence*)> nextTouch;
    std::vector<std::string> after;  // what that touch plays
  };
  const Case cases[] = {
      {"a touch on empty space", [this](BookSence*) { app.tap(50, 95); }, {}},
      {"a touch on another region",
       [this](BookSence* page) { tapRegion(page, 4); },
       {recording("1-4.mp3")}},
  };
  ASSERT_TRUE(storeSetting(app.settings(), wordRepeatTimesSetting(), 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookSence* page = openPage(1);
    ASSERT_NE(page, nullptr);
    const std::size_t before = played().size();
    holdRegion(page, 2, 0.8);
    // Into the first repeat of three.
    app.advance(kRecordingSeconds + kRepeatGapSeconds + 0.3);
    ASSERT_TRUE(repeatBadgeShows(app, page, 2));
    c.nextTouch(page);
    app.frames(1);
    EXPECT_FALSE(repeatBadgeShows(app, page, 2));
    app.advance(8);
    std::vector<std::string> expected(2, recording("1-2.mp3"));
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    const std::vector<std::string> all = played();
    ASSERT_GE(all.size(), before);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              expected)
        << "no repeat after the next touch";
    app.show(BookSence::createScene(kBook, 1, false));
    app.frames(2);
  }
}

TEST_F(ReaderTest, ATapOrATouchSlidingOffTheRegionIsNoHold) {
  struct Case {
    const char* what;
    std::function<void(BookSence*)> touch;
  };
  const Case cases[] = {
      {"a tap", [this](BookSence* page) { tapRegion(page, 2); }},
      {"a short press", [this](BookSence* page) { holdRegion(page, 2, 0.4); }},
      {"a slide off the region",
       [this](BookSence* page) {
         auto [x, y] = centreOf(page, 2);
         // The touch ends 30 % of the window, or 240 units, away from the centre, well outside the
         // region's box.
         app.driver().drag(x, y, x, y + 30, 0.8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookSence* page = openPage(1);
    ASSERT_NE(page, nullptr);
    const std::size_t before = playedAt(recording("1-2.mp3")).size();
    c.touch(page);
    app.advance(6);
    // One start is still expected in each case: touching the region plays it, and what must not
    // follow is a repeat.
    EXPECT_EQ(playedAt(recording("1-2.mp3")).size(), before + 1);
    app.show(BookSence::createScene(kBook, 1, false));
    app.frames(2);
  }
}

TEST_F(ReaderTest, TheSentenceSwitchShowsAndStoresItsState) {
  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  engine::Sprite* button = page->getSentenceStopBtn();
  ASSERT_NE(button, nullptr);
  test::expectPlaced(button, app.engine().director().getWinSize(), 27.5, 4, 0.75, 0.75,
                     "sentence switch");
  // At most 76 design units wide (the window is the 480 x 800 design).
  EXPECT_LE(button->getBoundingBox().size.width, 76.0);
  auto& cache = app.engine().textureCache();
  EXPECT_EQ(button->getTexture(), cache.getTextureForKey("book_sentence_stop.png"));
  // A new app starts with the switch off, so three taps go on, off and on. The odd number leaves
  // it on for the new page opened at the end.
  for (bool expected : {true, false, true}) {
    const std::size_t clicks = app.countEvents("effect", {{"file", "ef_btn.mp3"}});
    app.tap(27.5, 4);
    EXPECT_EQ(app.countEvents("effect", {{"file", "ef_btn.mp3"}}), clicks + 1);
    // The default is the opposite of the expected value, so a setting that was never stored fails
    // the check instead of passing by luck.
    EXPECT_EQ(app.settings().getBool("readerSentenceStop", !expected), expected);
    EXPECT_EQ(button->getTexture(), cache.getTextureForKey(expected ? "book_sentence_stop_on.png"
                                                                    : "book_sentence_stop.png"));
  }
  EXPECT_TRUE(played().empty()) << "the switch reads nothing";
  // A new page shows the stored state.
  page = openPage(2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getSentenceStopBtn()->getTexture(),
            cache.getTextureForKey("book_sentence_stop_on.png"));
}

// The frame's colour at the left end of the "点一下继续" cue's plate (clear of its text), over the
// foot of the page: 184 x 88 of the 480 x 800 window.
engine::Color cueSpot(AppHarness& app) {
  auto frame = app.drawnFrame();
  return frame ? app.pixelAt(*frame, {184, 88}) : engine::Color{};
}

TEST_F(ReaderTest, StoppingAfterEachSentenceWaitsForATouchOnThePageAfterEveryRegion) {
  ASSERT_TRUE(app.settings().setBool("readerSentenceStop", true));
  BookSence* page = openPage(2, true);
  ASSERT_NE(page, nullptr);
  const engine::Color reading = cueSpot(app);
  app.advance(1);
  EXPECT_EQ(cueSpot(app), reading) << "no cue while the sentence plays";
  app.advance(1.5);
  ASSERT_EQ(played(), std::vector<std::string>{recording("2-1.mp3")});
  // Long past its end, the reading waits, and says so; a button is not the page.
  app.advance(4);
  const engine::Color waiting = cueSpot(app);
  if (const char* shot = std::getenv("WF_READER_SHOT")) {
    std::string error;
    EXPECT_TRUE(app.driver().screenshot(shot, error)) << error;
  }
  EXPECT_NE(waiting, reading) << "the cue while it waits";
  EXPECT_LT(waiting.r + waiting.g + waiting.b, reading.r + reading.g + reading.b);
  app.tap(88, 95);  // the speed button
  app.advance(2);
  EXPECT_EQ(played().size(), 1u);
  EXPECT_EQ(cueSpot(app), waiting);
  app.tap(50, 50);
  app.frames(1);
  EXPECT_EQ(cueSpot(app), reading) << "gone with the touch";
  app.advance(1.1);
  EXPECT_EQ(played().back(), recording("named_2_2.mp3"));
  app.advance(4);
  EXPECT_EQ(cueSpot(app), waiting) << "after the next sentence";
  // The last region too: no page turn before the touch.
  app.advance(6);
  EXPECT_EQ(played().size(), 2u);
  EXPECT_EQ(app.countEvents("replace", {{"transition", "page-turn"}}), 0u);
  app.tap(50, 50);
  app.advance(1.1);
  EXPECT_EQ(app.countEvents("replace", {{"transition", "page-turn"}}), 1u);
  EXPECT_EQ(BookSence::handOver.pageNo, 3);
  EXPECT_TRUE(BookSence::handOver.isAutoPlay);
}

TEST_F(ReaderTest, WithoutTheSentenceStopTheReadingGoesOnByItself) {
  BookSence* page = openPage(2, true);
  ASSERT_NE(page, nullptr);
  app.advance(2.5);
  ASSERT_EQ(played().size(), 1u);
  // The same page without the setting: the first recording ends at about 3.5 s and the tick at
  // about 4 s goes on to region 2 with no touch.
  app.advance(2);
  EXPECT_EQ(played().size(), 2u);
}

TEST_F(ReaderTest, LowerNumberWinsWhereRegionsOverlapAndAnEmptyTranslationHidesTheLine) {
  BookSence* page = openPage(2);
  ASSERT_NE(page, nullptr);
  // The tap lands on pixel (300, 300), the centre of region 2, which is also where the corner of
  // region 1 ends. Growing region 1 would let the lower number win here too.
  tapRegion(page, 2);
  EXPECT_EQ(played().back(), recording("named_2_2.mp3"));
  EXPECT_TRUE(page->getCnLabel()->isVisible());
  // A point inside both boxes.
  engine::Rect a = page->getRegionSprites().at(1)->getBoundingBox();
  engine::Rect b = page->getRegionSprites().at(2)->getBoundingBox();
  ASSERT_TRUE(a.intersects(b));
  // The larger of the two lower edges and the smaller of the two upper ones bound the shared part,
  // and half their sum is its middle. In picture pixels that is (250, 250), then turned into
  // window percentages.
  double x = (std::max(a.minX(), b.minX()) + std::min(a.maxX(), b.maxX())) / 2 / 4.8;
  double y = (std::max(a.minY(), b.minY()) + std::min(a.maxY(), b.maxY())) / 2 / 8;
  app.tap(x, y);
  EXPECT_EQ(played().back(), recording("2-1.mp3"));
  EXPECT_TRUE(page->getRegionOutlines().at(1)->isVisible());
  EXPECT_FALSE(page->getRegionOutlines().at(2)->isVisible());
  // Region 1 has no translation, so the text left from region 2 has to disappear and not stay
  // under the wrong region.
  EXPECT_FALSE(page->getCnLabel()->isVisible());
}

TEST_F(ReaderTest, WordPageRegionPlaysTheBareNamedWordRecording) {
  BookSence* page = openPage(3);
  ASSERT_NE(page, nullptr);
  tapRegion(page, 1);
  // The player is given the bare resource name, without the book's folder that the other
  // recordings carry in front.
  EXPECT_EQ(played().back(), "b2_w1_1.mp3");
}

TEST_F(ReaderTest, PagesTurnWithWrapBothWays) {
  struct Case {
    int from;
    double x;  // prev at 70 %, next at 90 %
    int to;
    bool backwards;
  };
  // Back from page 1 wraps to 3 and forward from page 3 wraps to 1; the last case is a plain step
  // inside the book.
  const Case cases[] = {{1, 70, 3, true}, {3, 90, 1, false}, {2, 90, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ASSERT_NE(openPage(c.from), nullptr);
    app.tap(c.x, 4);
    auto replaces = app.traceEvents("replace");
    EXPECT_TRUE(test::hasFields(
        replaces.back(), {{"name", "BookSence"}, {"transition", "page-turn"}, {"duration", 1}}));
    EXPECT_EQ(BookSence::handOver.pageNo, c.to);
    // The turn takes 1 s, so the new page is awaited for up to 2 s before its layer is read.
    ASSERT_TRUE(app.untilScene("BookSence", 2));
    BookSence* turned = app.runningLayer<BookSence>();
    ASSERT_NE(turned, nullptr);
    // The pages have 5, 2 and 1 regions, so the count alone tells which page was opened.
    EXPECT_EQ(turned->getRegionSprites().size(), c.to == 1 ? 5u : c.to == 2 ? 2u : 1u);
  }
}

TEST_F(ReaderTest, AutoPlayReadsEachRegionAfterTheLastEndedAndRunsOnThroughTheBook) {
  BookSence* page = openPage(2, true);
  ASSERT_NE(page, nullptr);
  // Region touches do nothing while it runs.
  tapRegion(page, 1);
  EXPECT_TRUE(played().empty());
  // Ticks come about once a second. The one at 1 s skips, the one at 2 s starts region 1, the one
  // at 3 s finds it still playing until 3.5 s, and the one at 4 s starts region 2. The checks fall
  // at 1.5, 2.5, 3.5 and 4.5 s, halfway between ticks.
  app.advance(1.5);
  EXPECT_TRUE(played().empty());  // the first tick never reads
  app.advance(1);
  EXPECT_EQ(played(), std::vector<std::string>{recording("2-1.mp3")});
  app.advance(1);  // still playing at the third tick
  EXPECT_EQ(played().size(), 1u);
  app.advance(1);
  EXPECT_EQ(played().back(), recording("named_2_2.mp3"));
  // After the last recording ends the page turns, auto play still on, to the word page, then
  // from the last page round to "page_start_no".
  for (int i = 0; i < 40 && played().size() < 4; ++i) app.advance(0.5);
  EXPECT_EQ(played(), (std::vector<std::string>{recording("2-1.mp3"), recording("named_2_2.mp3"),
                                                "b2_w1_1.mp3", recording("1-1.mp3")}));
  EXPECT_EQ(BookSence::handOver.pageNo, 1);
  EXPECT_TRUE(BookSence::handOver.isAutoPlay);
  // One turn leads from page 2 to 3 and the other from 3 round to 1.
  EXPECT_EQ(app.countEvents("replace", {{"transition", "page-turn"}}), 2u);
}

TEST_F(ReaderTest, TheSpeedButtonAboveThePageSetsThePaceOfTheNextRegion) {
  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  test::expectPlaced(page->getSpeedBtn(), {480, 800}, 88, 95, 0.5, 0.5, "speed");
  const struct {
    int percent;
    double speed;  // of the "music" line; 1 when it has none
  } cycle[] = {{75, 0.75}, {125, 1.25}, {100, 1}};
  for (const auto& c : cycle) {
    app.tap(88, 95);
    // The default of 0 is no valid step of the cycle, so a value that was not stored fails here.
    // From the initial 100 the taps give 75, 125 and 100 again.
    EXPECT_EQ(app.settings().getInt("playSpeedPercent", 0), c.percent);
    tapRegion(page, 2);
    const engine::ValueMap music = app.traceEvents("music").back();
    EXPECT_EQ(music.at("file").asString(), recording("1-2.mp3"));
    // At normal pace the event may carry no speed field, and that is read as 1.
    auto speed = music.find("speed");
    EXPECT_DOUBLE_EQ(speed == music.end() ? 1.0 : speed->second.asDouble(), c.speed) << c.percent;
  }
  EXPECT_EQ(app.countEvents("effect", {{"file", "ef_btn.mp3"}}), 3u);
}

TEST_F(ReaderTest, SwitchingOffWhileRegionThreePlaysAndOnAgainReplaysRegionThree) {
  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  tapAutoPlay();
  EXPECT_TRUE(BookSence::handOver.isAutoPlay);
  EXPECT_EQ(page->getAutoPlayBtn()->getTexture(),
            app.engine().textureCache().getTextureForKey("book_cancelplay.png"));
  // The check for an empty list comes first because back() on an empty vector is undefined. The
  // limit of 20 rounds ends the loop if region 3 never plays, and the assertion below then fails.
  for (int i = 0; i < 20 && (played().empty() || played().back() != recording("1-3.mp3")); ++i)
    app.advance(1);
  ASSERT_EQ(played().back(), recording("1-3.mp3"));
  // While it runs, empty space leaves the translation as it is.
  app.tap(50, 95);
  EXPECT_TRUE(page->getCnLabel()->isVisible());
  EXPECT_EQ(page->getCnLabel()->getString(), "第3句");
  std::size_t stops = app.countEvents("music-stop");
  tapAutoPlay();
  EXPECT_FALSE(BookSence::handOver.isAutoPlay);
  EXPECT_EQ(page->getAutoPlayBtn()->getTexture(),
            app.engine().textureCache().getTextureForKey("book_autoplay.png"));
  EXPECT_EQ(app.countEvents("music-stop"), stops + 1);
  // The translation of region 3 stays; region touches work again.
  EXPECT_EQ(page->getCnLabel()->getString(), "第3句");
  std::size_t before = played().size();
  tapAutoPlay();
  // The read is expected within 1.1 s of the switch, so the first tick reads here, unlike on a
  // page opened with auto play already on.
  app.advance(1.1);
  ASSERT_EQ(played().size(), before + 1);
  EXPECT_EQ(played().back(), recording("1-3.mp3"));
}

TEST_F(ReaderTest, TouchingRegionFourThenSwitchingOnStartsAtRegionFour) {
  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  tapRegion(page, 4);
  ASSERT_EQ(played().back(), recording("1-4.mp3"));
  tapAutoPlay();
  // The touch started a recording of 1.5 s, so the tick at 1 s finds it playing and the one at 2 s
  // reads region 4 again. That makes two starts, and region 5 follows only after the second has
  // ended.
  app.advance(2.5);
  EXPECT_EQ(played().back(), recording("1-4.mp3"));
  EXPECT_EQ(played().size(), 2u);
  app.advance(2);
  EXPECT_EQ(played().back(), recording("1-5.mp3"));
}

TEST_F(ReaderTest, BackGoesToTheCatalogueKeepingAutoPlayAndTheCatalogueTurnsItOff) {
  ASSERT_NE(openPage(1, true), nullptr);
  // Long enough for the second tick, so a recording is playing when the page is left and there is
  // something to stop.
  app.advance(2.2);
  app.back();
  ASSERT_TRUE(app.untilScene("CatalogSence", 2));
  EXPECT_TRUE(BookSence::handOver.isAutoPlay);
  EXPECT_GE(app.countEvents("music-stop"), 1u);
  CatalogSence* catalog = app.runningLayer<CatalogSence>();
  ASSERT_NE(catalog, nullptr);
  ASSERT_EQ(catalog->getList()->getItemCount(), 2u);
  EXPECT_EQ(catalog->getRowPages(), (std::map<int, int>{{1, 1}, {2, 3}}));
  // The second row (list centre 50.1 %, rows 60 of the 480 design units high, from the top).
  app.advance(0.2);
  // Half of the 480 units is 30 % of the window and the middle of the second row is 90 units, or
  // 11.25 %, below the list's top: 50.1 + 30 - 11.25 = 68.85.
  app.tap(48.7, 50.1 + 240.0 / 8 - 90.0 / 8);
  ASSERT_TRUE(app.untilScene("BookSence", 2));
  EXPECT_EQ(BookSence::handOver.pageNo, 3);
  EXPECT_FALSE(BookSence::handOver.isAutoPlay);
  EXPECT_EQ(BookSence::handOver.bookIndex, kBook);
}

TEST_F(ReaderTest, CatalogueWithoutRowsShowsAnEmptyListAndBackOpensTheBookMenu) {
  std::filesystem::remove(content + "strings.plist");
  app.show(CatalogSence::createScene(kBook));
  app.frames(1);
  CatalogSence* catalog = app.runningLayer<CatalogSence>();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->getList()->getItemCount(), 0u);
  app.tap(10, 6);
  // A fatal assertion inside a helper returns from the helper alone; the wrapper makes it end this
  // test as well.
  ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "BookMenuSence", "fade"));
}

// A dictionary claiming the largest int of rows, regions and font sizes, a rectangle reaching
// far past its page, one wholly off it and a recording named outside the book's folder: both
// screens open and show what they can.
TEST_F(ReaderTest, HostileClaimsAreReadWithinTheLimits) {
  ValueMap d = readerDictionary();
  const Value most(2147483647);
  d["catalog_num"] = most;
  d["catalog_name_fontsize"] = most;
  d["catalog_pageno_fontsize"] = most;
  d["page_1_num"] = most;
  d["page_1_1_x2"] = Value(1e9);
  d["page_1_2_x1"] = Value(5000.0);
  d["page_1_2_x2"] = Value(6000.0);
  d["file_1_3"] = Value("../../../settings");
  // Replaces the dictionary from SetUp before either screen is opened.
  writeContent("strings.plist", test::plistXml(Value(ValueMap{{"dict", Value(d)}})));

  app.show(CatalogSence::createScene(kBook));
  app.frames(1);
  CatalogSence* catalog = app.runningLayer<CatalogSence>();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->getList()->getItemCount(), static_cast<std::size_t>(kMaxCatalogRows));
  // The cap leaves the real rows as they were: row 2 still leads to page 3.
  EXPECT_EQ(catalog->getRowPages().at(2), 3);

  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  // Region 2 lies wholly right of the 600 pixels wide page: left out.
  EXPECT_EQ(page->getRegionSprites().size(), static_cast<std::size_t>(kMaxPageRegions - 1));
  // The size above is one below the limit because region 2 uses up its number and the page does
  // not take a further region in its place.
  EXPECT_EQ(page->getRegionSprites().count(2), 0u);
  // Region 1 is cut at the picture's right edge.
  EXPECT_NEAR(page->getRegionSprites().at(1)->getBoundingBox().size.width, 0.764 * (600 - 50),
              1e-2);
  tapRegion(page, 3);
  // The dictionary's own name for region 3 is refused outright; the page does not fall back to
  // 1-3.mp3, although that file exists.
  EXPECT_EQ(app.countEvents("music"), 0u) << "a name outside the folder plays nothing";
  tapRegion(page, 4);
  EXPECT_EQ(app.countEvents("music", {{"file", content + "1-4.mp3"}}), 1u);
}

// A first catalogue title of 200,000 characters at the largest font size, and a page translation
// of 500,000: the catalogue and the page open and draw, the title and translation cut short.
TEST_F(ReaderTest, AHugeTitleAndTranslationOpenTheirCatalogueAndPage) {
  ValueMap d = readerDictionary();
  std::string title;
  for (int i = 0; i < 100000; ++i) title += i % 2 ? "课" : "W";
  std::string translation(500000, 'x');
  d["catalog_1_name"] = Value(title);
  d["catalog_name_fontsize"] = Value(2147483647);
  d["page_1_1_cn"] = Value(translation);
  writeContent("strings.plist", test::plistXml(Value(ValueMap{{"dict", Value(d)}})));

  app.show(CatalogSence::createScene(kBook));
  app.frames(2);
  ASSERT_NE(app.runningLayer<CatalogSence>(), nullptr);
  const engine::PixelImage catalogue = test::drawnFrame(app);
  EXPECT_EQ(catalogue.width, 480);

  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  tapRegion(page, 1);
  app.frames(2);
  EXPECT_EQ(app.countEvents("music", {{"file", content + "1-1.mp3"}}), 1u);
  const engine::PixelImage shown = test::drawnFrame(app);
  EXPECT_EQ(shown.width, 480);
  // What is drawn of the translation is the clamped text's start.
  engine::Scene* scene = app.engine().director().getRunningScene();
  std::size_t longest = 0;
  scene->forEachInDrawOrder([&](engine::Node* node) {
    if (auto* label = dynamic_cast<engine::Label*>(node))
      longest = std::max(longest, label->getString().size());
  });
  EXPECT_LE(longest, 2000u * 3 + 3);
}

// Links planted in the writable folder pointing out of it, and named pipes in place of the
// dictionary, a page picture and a recording: each reads as missing, and nothing blocks.
TEST_F(ReaderTest, PlantedLinksAndPipesReadAsMissingWithoutBlocking) {
  namespace fs = std::filesystem;
  // The folder outside holds working copies, so a link that was followed would give two catalogue
  // rows or a playing recording and be noticed.
  test::ScratchDir outside;
  const std::string dictionary =
      test::plistXml(Value(ValueMap{{"dict", Value(readerDictionary())}}));
  outside.write("strings.plist", dictionary);
  fs::copy_file(content + "1.jpg", outside.file("1.jpg"));
  fs::copy_file(content + "1-1.mp3", outside.file("1-1.mp3"));
  auto rows = [this] {
    app.show(CatalogSence::createScene(kBook));
    app.frames(1);
    CatalogSence* catalog = app.runningLayer<CatalogSence>();
    // If the catalogue is not running the result is 99, which matches neither the 2 nor the 0
    // expected below.
    return catalog ? catalog->getList()->getItemCount() : 99u;
  };
  // Shows first that the plain file gives two rows, so the later zeros come from the link and the
  // pipe.
  ASSERT_EQ(rows(), 2u);

  fs::remove(content + "strings.plist");
  fs::create_symlink(outside.file("strings.plist"), content + "strings.plist");
  EXPECT_EQ(rows(), 0u) << "dictionary through a link";
  fs::remove(content + "strings.plist");
  ASSERT_TRUE(test::FifoWatchdog::plant(content + "strings.plist"));
  {
    // Lives in its own block, so this watch is over before the pipe is removed and the plain
    // dictionary is written back.
    test::FifoWatchdog watchdog({content + "strings.plist"}, 10);
    EXPECT_EQ(rows(), 0u) << "dictionary as a pipe";
    EXPECT_FALSE(watchdog.fired()) << "the catalogue blocked on the pipe";
  }

  // The pipe must go before writeContent runs, since opening a pipe for writing waits for a
  // reader.
  fs::remove(content + "strings.plist");
  writeContent("strings.plist", dictionary);
  fs::remove(content + "1.jpg");
  ASSERT_TRUE(test::FifoWatchdog::plant(content + "1.jpg"));
  fs::remove(content + "1-1.mp3");
  fs::create_symlink(outside.file("1-1.mp3"), content + "1-1.mp3");
  fs::remove(content + "1-2.mp3");
  ASSERT_TRUE(test::FifoWatchdog::plant(content + "1-2.mp3"));
  test::FifoWatchdog watchdog({content + "1.jpg", content + "1-2.mp3"}, 10);
  BookSence* page = openPage(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPagePicture()->getTexture(), nullptr) << "page picture as a pipe";
  engine::AudioPlayer& audio = app.engine().audio();
  // Region 3 comes last because its plain file plays on; before regions 1 and 2 a playing
  // recording would hide what they did.
  for (int region : {1, 2, 3}) {
    SCOPED_TRACE(region);
    tapRegion(page, region);
    app.frames(1);
    // 1: a link out of the folder; 2: a pipe; 3: the plain file, which plays.
    EXPECT_EQ(audio.isBackgroundMusicPlaying(), region == 3);
  }
  EXPECT_FALSE(watchdog.fired()) << "the page blocked on a pipe";

  // The content folder itself a link out of the writable folder.
  fs::remove_all(content);
  // The link is named without the trailing slash that content carries, because the link itself
  // takes the folder's place. The removal before it deletes links without following them, so the
  // outside copies are still there to be found.
  fs::create_symlink(outside.path(), app.writablePath() + "102/102");
  EXPECT_EQ(rows(), 0u) << "content folder through a link";
}

}  // namespace
}  // namespace wf

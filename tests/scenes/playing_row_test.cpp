// The listening lists show which row's recording plays: that row keeps its pressed picture
// until the recording ends or another row is tapped. Seen from outside, on the drawn frame;
// and each tap on a row is a "heard" record, in the trace and in the stored table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/audio_player.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/list_view.h"
#include "progress/schema.h"
#include "scenes/words/book_word_list_sence.h"
#include "scenes/words/unit_word_list_sence.h"
#include "support/json_line.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;

constexpr engine::Color kPressed{255, 60, 0, 255};

struct ListingScreen {
  const char* name;
  const char* pressedPicture;
  std::function<std::unique_ptr<engine::Scene>()> make;
  std::function<const engine::ListView*(AppHarness&)> list;
};

const ListingScreen kScreens[] = {
    {"UnitWordListSence", "unitwordlist_itembg_light.png",
     [] { return UnitWordListSence::createScene(2, 1); },
     [](AppHarness& app) -> const engine::ListView* {
       auto* s = app.runningLayer<UnitWordListSence>();
       return s ? s->getBody().getListView() : nullptr;
     }},
    {"BookWordListSence", "bookwordlist_itembg_light.png",
     [] { return BookWordListSence::createScene(2); },
     [](AppHarness& app) -> const engine::ListView* {
       auto* s = app.runningLayer<BookWordListSence>();
       return s ? s->getListView() : nullptr;
     }},
};

// The colour drawn now near the right end of row `r` (clear of its text), from the frame.
engine::Color rowColor(AppHarness& app, const engine::ListView& list, int r) {
  app.engine().director().drawScene();
  auto image = app.engine().window().renderer().readPixels();
  EXPECT_TRUE(image.has_value());
  if (!image) return {};
  const engine::Size win = app.engine().director().getWinSize();
  const engine::Rect box = list.getBoundingBox();
  const double rowHeight = 60.0 * list.getScaleY();
  const double wx = box.origin.x + box.size.width * 0.96;
  const double wy = box.origin.y + box.size.height - (r + 0.5) * rowHeight;
  const int x = static_cast<int>(wx / win.width * image->width);
  const int y = image->height - 1 - static_cast<int>(wy / win.height * image->height);
  const auto i = static_cast<std::size_t>((y * image->width + x) * 4);
  return {image->rgba[i], image->rgba[i + 1], image->rgba[i + 2], image->rgba[i + 3]};
}

bool isPressed(engine::Color c) {
  return c.r == kPressed.r && c.g == kPressed.g && c.b == kPressed.b;
}

// Which of the first `rows` rows show the pressed picture.
std::vector<bool> pressedRows(AppHarness& app, const engine::ListView& list, int rows) {
  std::vector<bool> out;
  for (int r = 0; r < rows; ++r) out.push_back(isPressed(rowColor(app, list, r)));
  return out;
}

using Rows = std::vector<bool>;

TEST(PlayingRowTest, TheTappedRowStaysPressedUntilItsRecordingEndsOrAnotherRowIsTapped) {
  for (const ListingScreen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, test::plainBook(1, 3)));
    app.resources().writePicture(screen.pressedPicture, 64, 60, kPressed);
    test::writeRecording(app.resources(), 2, 1, 1, 2.0);
    test::writeRecording(app.resources(), 2, 1, 2, 2.0);
    test::showNow(app, screen.make());
    const engine::ListView* list = screen.list(app);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pressedRows(app, *list, 3), (Rows{false, false, false})) << "before any tap";

    auto [x1, y1] = test::rowPoint(app, *list, 1);
    app.tap(x1, y1);
    app.advance(0.3);
    EXPECT_EQ(pressedRows(app, *list, 3), (Rows{false, true, false})) << "while row 1 plays";
    app.advance(1.0);
    EXPECT_EQ(pressedRows(app, *list, 3), (Rows{false, true, false})) << "still playing";

    // Another row takes the highlight at once, and keeps it past the end of the first one.
    auto [x0, y0] = test::rowPoint(app, *list, 0);
    app.tap(x0, y0);
    app.advance(0.3);
    EXPECT_EQ(pressedRows(app, *list, 3), (Rows{true, false, false})) << "row 0 tapped";
    app.advance(1.0);
    EXPECT_EQ(pressedRows(app, *list, 3), (Rows{true, false, false}));

    // The end of the recording lets it go.
    app.advance(1.5);
    ASSERT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
    EXPECT_EQ(pressedRows(app, *list, 3), (Rows{false, false, false})) << "after the end";
    EXPECT_EQ(test::musicFiles(app), (std::vector<std::string>{"b2_w1_2.mp3", "b2_w1_1.mp3"}));
  }
}

TEST(PlayingRowTest, ARowWithoutARecordingIsNotLeftPressed) {
  for (const ListingScreen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, test::plainBook(1, 3)));
    app.resources().writePicture(screen.pressedPicture, 64, 60, kPressed);
    test::writeRecording(app.resources(), 2, 1, 1, 3.0);
    test::showNow(app, screen.make());
    const engine::ListView* list = screen.list(app);
    ASSERT_NE(list, nullptr);
    auto [x0, y0] = test::rowPoint(app, *list, 0);
    app.tap(x0, y0);
    app.advance(0.3);
    ASSERT_EQ(pressedRows(app, *list, 3), (Rows{true, false, false}));
    // Row 2 has no recording: the one before is stopped and nothing plays.
    auto [x2, y2] = test::rowPoint(app, *list, 2);
    app.tap(x2, y2);
    app.advance(0.3);
    EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
    EXPECT_EQ(pressedRows(app, *list, 3), (Rows{false, false, false}));
  }
}

// How often the stored record counts the word as heard, and how many words it holds.
std::pair<long long, std::size_t> storedHeard(AppHarness& app, const std::string& word) {
  std::vector<engine::SqlRow> rows;
  std::string error;
  EXPECT_TRUE(app.settings().query({"SELECT word, heard FROM record_words WHERE book = 2", {}},
                                   rows, error))
      << error;
  long long heard = 0;
  for (const auto& row : rows)
    if (engine::sqlText(row[0]) == word) heard = engine::sqlInt(row[1]);
  return {heard, rows.size()};
}

TEST(PlayingRowTest, EachTapOnARowIsAHeardRecordOfItsWord) {
  for (const ListingScreen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, test::plainBook(1, 3)));
    std::string error;
    ASSERT_EQ(app.settings().migrate(progressSchema(), error), progressSchema().back().version)
        << error;
    test::writeRecording(app.resources(), 2, 1, 2, 1.0);
    test::showNow(app, screen.make());
    const engine::ListView* list = screen.list(app);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(app.countEvents("record"), 0u) << "nothing before a tap";

    // Row 1 twice (the second tap plays it again), row 2 once although it has no recording:
    // the child tapped it to hear it.
    for (int r : {1, 1, 2}) {
      auto [x, y] = test::rowPoint(app, *list, r);
      app.tap(x, y);
      app.advance(0.2);
    }
    const auto heard = app.traceEvents("record", {{"kind", "heard"}});
    ASSERT_EQ(heard.size(), 3u);
    const char* words[] = {"w1_2", "w1_2", "w1_3"};
    for (std::size_t i = 0; i < heard.size(); ++i)
      EXPECT_TRUE(test::hasFields(heard[i], {{"book", 2}, {"unit", 1}, {"word", words[i]}})) << i;
    EXPECT_EQ(app.countEvents("record"), 3u) << "only heard records";
    EXPECT_EQ(storedHeard(app, "w1_2"), (std::pair<long long, std::size_t>{2, 2}));
    EXPECT_EQ(storedHeard(app, "w1_3").first, 1);
  }
}

}  // namespace
}  // namespace wf

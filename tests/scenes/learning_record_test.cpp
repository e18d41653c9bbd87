// The learning record from outside: what the screens write (trace and stored rows), what the
// parent area shows of it, and what its export holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/learning_record.h"
#include "engine/engine.h"
#include "engine/platform/image.h"
#include "engine/scene/label.h"
#include "progress/record_store.h"
#include "progress/schema.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/parent/parent_sence.h"
#include "scenes/words/word_sence.h"
#include "spelling_fixture.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

using test::AppHarness;

// 2026-06-10 09:00 UTC and the two days after.
constexpr double kDay1 = 1781082000;
constexpr double kDay = 86400;
constexpr double kMarkSeconds = 2.6;

void writeParentPictures(test::FixtureResources& res) {
  res.writePicture("parent_bg.png", 48, 80, {240, 244, 255, 255});
  res.writePicture("btn_back.png", 130, 74, {230, 90, 70, 255});
  res.writePicture("parent_btn_export.png", 180, 84, {80, 180, 80, 255});
  res.writePicture("parent_btn_prev.png", 80, 80, {90, 160, 230, 255});
  res.writePicture("parent_btn_next.png", 80, 80, {90, 160, 230, 255});
  res.writePicture("blackbg.png", 48, 80, {0, 0, 0, 150});
  res.writePicture("parent_export_bg.png", 420, 300, {250, 240, 210, 255});
  res.writePicture("parent_export_open.png", 220, 84, {60, 130, 220, 255});
  res.writePicture("parent_export_ok.png", 220, 84, {70, 190, 90, 255});
}

// Boots on the spelling fixture at `now` with the app's stored tables, on the settings files
// `carried` from an earlier run when given (as a second launch of the app finds them), and
// shows the first card of book 1.
bool bootDay(AppHarness& app, double now, const std::string& carried) {
  for (const char* tail : {"", "-wal"}) {
    if (!carried.empty() && std::filesystem::exists(carried + tail))
      std::filesystem::copy_file(carried + tail, app.writablePath() + "settings.sqlite" + tail);
  }
  resetHandOverStatics();
  test::writeSpellingFixture(app.resources());
  writeParentPictures(app.resources());
  app.setWallClockAtLaunch(now);
  if (!app.bootEngine() || !app.loadCatalogue()) return false;
  std::string error;
  if (app.settings().migrate(progressSchema(), error) != progressSchema().back().version)
    return false;
  app.engine().director().setAnimationInterval(1.0 / 30);
  app.engine().director().runWithScene(WordSence::createScene(1, 1, 1, false, false));
  app.frames(2);
  return true;
}

// Copies the settings files out of a run that has ended, for the next day's launch.
void carryOver(AppHarness& app, const std::string& carried) {
  for (const char* tail : {"", "-wal"}) {
    std::filesystem::remove(carried + tail);
    const std::string from = app.writablePath() + "settings.sqlite" + tail;
    if (std::filesystem::exists(from)) std::filesystem::copy_file(from, carried + tail);
  }
}

// Where the keyboard's keys are, in percent of the window.
std::pair<double, double> keyAt(char c) {
  const std::string rows[3] = {"qwertyuiop", "asdfghjkl.", "zxcvbnm'-/"};
  const double y[3] = {45, 35, 25};
  for (int r = 0; r < 3; ++r) {
    auto at = rows[r].find(c);
    if (at != std::string::npos) return {10 + 9.0 * static_cast<double>(at), y[r]};
  }
  ADD_FAILURE() << "no key for " << c;
  return {0, 0};
}

// Answers `right` of the test's questions right (the first ones asked), the rest wrong with
// `wrongTyped`, and waits for the result screen. Gives each answer's word and whether it was
// right.
std::vector<std::pair<std::string, bool>> takeTest(AppHarness& app, int right,
                                                   const std::string& wrongTyped = "zz") {
  std::vector<std::pair<std::string, bool>> given;
  auto* test = app.runningLayer<TestKeyboardSence>();
  if (!test) return given;
  const int count = test->getQuestionCount();
  for (int i = 0; i < count; ++i) {
    const std::string word = test->getCurrentWordInfo().enText;
    const bool ok = i < right;
    for (char c : ok ? word : wrongTyped) {
      const auto [x, y] = keyAt(c);
      app.tap(x, y);
    }
    app.tap(85, 8);
    app.advance(kMarkSeconds);
    // A wrong answer is followed by its copy, which the skip button passes by.
    if (!ok) {
      app.tap(88, 84);
      app.frames(2);
    }
    given.emplace_back(word, ok);
  }
  return given;
}

// Every label's text under `node`.
void collectTexts(const engine::Node& node, std::vector<std::string>& texts) {
  for (const auto& child : node.getChildren()) {
    if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
      texts.push_back(label->getString());
    collectTexts(*child, texts);
  }
}

int csvRows(const std::string& path) {
  const std::string text = test::readFileBytes(path);
  int lines = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines - 1;  // the header
}

TEST(LearningRecordJourney, ThreeTestsOnThreeDaysShowInOrderAndExportAsTraced) {
  test::ScratchDir keep;
  const std::string carried = keep.file("settings.sqlite");
  // Unit 2 of book 1 has four words: 1, 4 and 2 right on the three days.
  const int rights[3] = {1, 4, 2};
  std::map<std::string, bool> lastAnswer;
  int traced = 0;
  std::map<std::string, int> tracedByKind;
  // The notebook's last traced box of each word (0: taken out).
  std::map<std::string, int> notebookBox;
  for (int day = 0; day < 3; ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    AppHarness app;
    ASSERT_TRUE(bootDay(app, kDay1 + day * kDay, day == 0 ? "" : carried));
    // Some cards first (the first one was shown at launch): each card is one "card" record.
    app.show(WordSence::createScene(1, 1, 2, false, false));
    app.frames(2);
    app.show(TestKeyboardSence::createScene(1, {{1, false}, {2, true}, {3, false}}, 1));
    app.frames(2);
    for (const auto& [word, right] : takeTest(app, rights[day])) lastAnswer[word] = right;
    auto rounds = app.traceEvents("record", {{"kind", "round"}});
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_TRUE(test::hasFields(rounds[0], {{"book", 1},
                                            {"units", "2"},
                                            {"source", "test"},
                                            {"questions", 4},
                                            {"right", rights[day]}}));
    EXPECT_EQ(app.countEvents("record", {{"kind", "result"}}), 4u);
    EXPECT_EQ(app.countEvents("record", {{"kind", "card"}}), 2u);
    // Leaving the test screen writes the use it counted.
    app.show(ParentSence::createScene(1));
    app.frames(2);
    EXPECT_GE(app.countEvents("record", {{"kind", "use"}}), 1u);
    for (const auto& e : app.traceEvents("notebook"))
      notebookBox[e.at("word").asString()] = e.at("box").asInt();
    int inNotebook = 0;
    for (const auto& [word, box] : notebookBox) inNotebook += box > 0;
    for (const auto& e : app.traceEvents("record")) {
      ++traced;
      ++tracedByKind[e.at("kind").asString()];
    }

    auto* parent = app.runningLayer<ParentSence>();
    ASSERT_NE(parent, nullptr);
    const BookProgress& p = parent->getProgress();
    ASSERT_EQ(p.scores.size(), static_cast<std::size_t>(day + 1));
    for (int d = 0; d <= day; ++d)
      EXPECT_DOUBLE_EQ(p.scores[static_cast<std::size_t>(d)].score, rights[d] * 25.0) << d;
    int known = 0;
    for (const auto& [word, right] : lastAnswer) known += right;
    EXPECT_EQ(p.wordsKnown, known);
    EXPECT_EQ(p.wordsSeen, static_cast<int>(lastAnswer.size()) + 2);
    EXPECT_EQ(p.inNotebook, inNotebook);

    if (day == 2) {
      if (const char* shot = std::getenv("WF_PARENT_SHOT")) {
        std::string error;
        EXPECT_TRUE(app.driver().screenshot(shot, error)) << error;
      }
      // The export holds exactly what the trace reported: a row per word written, per round
      // and per day of use.
      app.tap(85, 6);
      const std::string folder = app.writablePath() + "export/";
      EXPECT_EQ(app.countEvents("export", {{"folder", app.writablePath() + "export"}}), 1u);
      std::set<std::string> words;
      for (const auto& e : app.traceEvents("record"))
        if (e.count("word")) words.insert(e.at("word").asString());
      EXPECT_EQ(csvRows(folder + "words.csv"), static_cast<int>(lastAnswer.size()) + 2);
      EXPECT_EQ(csvRows(folder + "rounds.csv"), tracedByKind["round"]);
      EXPECT_EQ(csvRows(folder + "days.csv"), 3);
      EXPECT_EQ(csvRows(folder + "notebook.csv"), inNotebook);
      EXPECT_GT(inNotebook, 0);
      const std::string roundsCsv = test::readFileBytes(folder + "rounds.csv");
      for (int d = 0; d < 3; ++d) {
        const std::string row = "\r\n" + std::to_string(d + 1) + ",1,2,看中文写单词,单元测试,4," +
                                std::to_string(rights[d]) + ",";
        EXPECT_NE(roundsCsv.find(row), std::string::npos) << roundsCsv;
      }
    }
    app.show(MenuSence::createScene(1));
    app.frames(2);
    app.engine().director().end();
    app.frames(1);
    carryOver(app, carried);
  }
  EXPECT_EQ(tracedByKind["round"], 3);
  EXPECT_EQ(tracedByKind["result"], 12);
  EXPECT_EQ(tracedByKind["card"], 6);
  EXPECT_GT(traced, 21);
}

TEST(LearningRecordJourney, TheOftenWrongWordsShowTheirUsualMisspelling) {
  AppHarness app;
  ASSERT_TRUE(bootDay(app, kDay1, ""));
  // Three tests of unit 2 with every answer wrong: "zz" twice, "qq" once, so each word is wrong
  // three times and usually typed "zz".
  std::set<std::string> words;
  for (const char* typed : {"zz", "qq", "zz"}) {
    app.show(TestKeyboardSence::createScene(1, {{1, false}, {2, true}, {3, false}}, 1));
    app.frames(2);
    for (const auto& [word, right] : takeTest(app, 0, typed)) words.insert(word);
  }
  ASSERT_EQ(words.size(), 4u);
  app.show(ParentSence::createScene(1));
  app.frames(2);
  auto* parent = app.runningLayer<ParentSence>();
  ASSERT_NE(parent, nullptr);
  std::vector<std::string> texts;
  collectTexts(*parent, texts);
  std::string shown;
  for (const std::string& t : texts) shown += t + "\n";
  for (const std::string& word : words)
    EXPECT_NE(shown.find(word + " ×3（zz）"), std::string::npos) << word << " in:\n" << shown;
  EXPECT_EQ(shown.find("qq"), std::string::npos) << shown;
}

// The colour of the screenshot's pixel at (px %, py %) of the window.
engine::Color pixelAt(const engine::PixelImage& image, double px, double py) {
  const int x = static_cast<int>(image.width * px / 100);
  const int y = static_cast<int>(image.height * (1 - py / 100));
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

TEST(LearningRecordJourney, TheTestOptionsShowEachUnitsBestTestInStars) {
  AppHarness app;
  ASSERT_TRUE(bootDay(app, kDay1, ""));
  std::string error;
  // Unit 1: a perfect test (3 stars); unit 2: tested with no star; unit 3 never tested.
  ASSERT_TRUE(app.settings().run(
      roundStatements({1, {1}, 1, AnswerSource::Test, 5, 5, kDay1, kDay1 + 60}), error));
  ASSERT_TRUE(app.settings().run(
      roundStatements({1, {2}, 1, AnswerSource::Test, 4, 1, kDay1, kDay1 + 60}), error));
  app.show(TestOptionSence::createScene(1));
  app.frames(2);
  const std::string shot = app.writablePath() + "options.png";
  ASSERT_TRUE(app.driver().screenshot(shot, error)) << error;
  auto image = engine::decodeImageFile(shot);
  ASSERT_TRUE(image.has_value());
  // The middle star's centre of each unit's row: units 1 and 2 on the top row, 3 below.
  struct Case {
    const char* what;
    double x, y;
    bool drawn, gold;
  } cases[] = {{"unit 1", 44, 42, true, true},
               {"unit 2", 87.5, 42, true, false},
               {"unit 3", 44, 30, false, false}};
  for (const Case& c : cases) {
    const engine::Color p = pixelAt(*image, c.x, c.y);
    const bool isGold = p.r > 200 && p.g > 150 && p.b < 80;
    const bool isGrey = p.r == p.g && p.g == p.b && p.r > 150 && p.r < 190;
    EXPECT_EQ(isGold || isGrey, c.drawn) << c.what;
    EXPECT_EQ(isGold, c.gold) << c.what;
  }
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// The pixels of one row of the screenshot from x0 to x1 (window pixels, left to right) at
// py % of the height.
std::vector<engine::Color> pixelRow(const engine::PixelImage& image, int x0, int x1, double py) {
  std::vector<engine::Color> row;
  for (int x = x0; x < x1; ++x) row.push_back(pixelAt(image, 100.0 * (x + 0.5) / image.width, py));
  return row;
}

TEST(LearningRecordJourney, TheBookMenuShowsTheShareOfKnownWordsOnceTheCoverHasSettled) {
  constexpr engine::Color kTrack{215, 215, 215, 255};
  constexpr engine::Color kFill{60, 170, 80, 255};
  struct Answer {
    const char* word;
    int unit;
    bool right;
  };
  // Book 1 has 15 words.
  const struct Case {
    const char* what;
    std::vector<Answer> answers;
    int known;
  } cases[] = {
      {"nothing answered", {}, 0},
      // dog was right, then wrong: only cat, pig and red are known.
      {"three known",
       {{"cat", 1, true}, {"dog", 1, true}, {"pig", 1, true}, {"dog", 1, false}, {"red", 2, true}},
       4 - 1},
      {"one wrong", {{"hen", 1, false}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app;
    app.resources().writePicture("menu_book1.png", 200, 300, {40, 60, 200, 255});
    ASSERT_TRUE(bootDay(app, kDay1, ""));
    std::string error;
    for (const Answer& a : c.answers)
      ASSERT_TRUE(
          app.settings().run(answerStatements({1, a.unit, a.word}, a.right, "x", kDay1), error))
          << error;
    app.show(BookMenuSence::createScene(1));
    app.frames(1);
    // The bar: 96 x 8 design units centred at (50 %, 23.5 %) of the 480 x 800 window.
    const std::string shot = app.writablePath() + "menu.png";
    auto barPixels = [&]() {
      EXPECT_TRUE(app.driver().screenshot(shot, error)) << error;
      auto image = engine::decodeImageFile(shot);
      EXPECT_TRUE(image.has_value());
      return image ? pixelRow(*image, 240 - 48, 240 + 48, 23.5) : std::vector<engine::Color>{};
    };
    auto count = [](const std::vector<engine::Color>& row, engine::Color colour) {
      return std::count(row.begin(), row.end(), colour);
    };
    app.advance(0.5);
    const auto moving = barPixels();
    EXPECT_EQ(count(moving, kTrack) + count(moving, kFill), 0) << "no bar while the cover moves";
    app.advance(1.0);
    const auto settled = barPixels();
    ASSERT_EQ(settled.size(), 96u);
    EXPECT_EQ(count(settled, kTrack) + count(settled, kFill), 96) << "the whole bar is drawn";
    EXPECT_NEAR(static_cast<double>(count(settled, kFill)), 96.0 * c.known / 15, 1.0);
    // Filled from the left.
    if (c.known > 0) {
      EXPECT_EQ(settled.front(), kFill);
    }
    EXPECT_EQ(settled.back(), kTrack);
  }
}

TEST(LearningRecordJourney, AResizedWindowGetsTheParentAreaLaidOutAgain) {
  constexpr engine::Color kScoreLine{232, 96, 64, 255};
  AppHarness app;
  ASSERT_TRUE(bootDay(app, kDay1 + 2 * kDay, ""));
  std::string error;
  for (int d = 0; d < 3; ++d) {
    const double ended = kDay1 + d * kDay + 60;
    ASSERT_TRUE(app.settings().run(
        roundStatements({1, {2}, 1, AnswerSource::Test, 4, d + 1, ended - 60, ended}), error))
        << error;
  }
  app.show(ParentSence::createScene(1));
  app.frames(2);
  // The score line's pixels inside the chart's frame (14-92 % across, 55-73 % up).
  auto chartInk = [&](const engine::PixelImage& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const double px = 100.0 * (x + 0.5) / image.width;
        const double py = 100.0 * (image.height - y - 0.5) / image.height;
        if (px < 14 || px > 92 || py < 55 || py > 73) continue;
        n += pixelAt(image, px, py) == kScoreLine;
      }
    return n;
  };
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{480, 800}, Size{600, 480}, Size{360, 640}}) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    engine::InputEvent resize;
    resize.kind = engine::InputEvent::Kind::WindowResized;
    resize.size = {static_cast<float>(size.w), static_cast<float>(size.h)};
    app.engine().window().postEvent(resize);
    app.frames(2);
    // WF_PARENT_SHOT_DIR keeps the frames for a look.
    const char* keep = std::getenv("WF_PARENT_SHOT_DIR");
    const std::string shot = (keep ? std::string(keep) + "/" : app.writablePath()) + "parent-" +
                             std::to_string(size.w) + "x" + std::to_string(size.h) + ".png";
    ASSERT_TRUE(app.driver().screenshot(shot, error)) << error;
    auto image = engine::decodeImageFile(shot);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, size.w);
    ASSERT_EQ(image->height, size.h);
    // The buttons stand at their places of the new window, the chart is drawn in its frame.
    EXPECT_EQ(pixelAt(*image, 10, 6), (engine::Color{230, 90, 70, 255})) << "back";
    EXPECT_EQ(pixelAt(*image, 85, 6), (engine::Color{80, 180, 80, 255})) << "export";
    EXPECT_EQ(pixelAt(*image, 10, 92), (engine::Color{90, 160, 230, 255})) << "previous book";
    EXPECT_EQ(pixelAt(*image, 90, 92), (engine::Color{90, 160, 230, 255})) << "next book";
    EXPECT_GT(chartInk(*image), size.w / 4) << "the score line";
  }
  // The first size is the one it had: only the two changes are traced.
  const auto windows = app.traceEvents("window");
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_TRUE(test::hasFields(windows[0], {{"width", 600}, {"height", 480}}));
  EXPECT_TRUE(test::hasFields(windows[1], {{"width", 360}, {"height", 640}}));
  // Still the parent area, with what it showed.
  EXPECT_EQ(app.sceneName(), "ParentSence");
}

// What the parent area's frame shows at the export's message box: its panel, and which of its
// two buttons (open the folder at 30 %, close at 70 % or, alone, at 50 %).
struct ExportBox {
  bool panel = false, open = false, closeRight = false, closeMiddle = false;
};
ExportBox exportBoxShown(AppHarness& app) {
  auto frame = app.drawnFrame();
  if (!frame) return {};
  auto is = [&](double px, double py, engine::Color want) {
    const engine::Color c = pixelAt(*frame, px, py);
    // Under no shade: the box stands above it.
    return c.r == want.r && c.g == want.g && c.b == want.b;
  };
  return {is(50, 66, {250, 240, 210, 255}), is(30, 40, {60, 130, 220, 255}),
          is(70, 40, {70, 190, 90, 255}), is(50, 40, {70, 190, 90, 255})};
}

TEST(LearningRecordJourney, TheExportSaysWhereInAMessageBoxWhoseButtonOpensTheFolder) {
  AppHarness app;
  ASSERT_TRUE(bootDay(app, kDay1, ""));
  app.show(ParentSence::createScene(1));
  app.frames(2);
  EXPECT_FALSE(exportBoxShown(app).panel);
  app.tap(85, 6);
  app.frames(1);
  ExportBox box = exportBoxShown(app);
  EXPECT_TRUE(box.panel);
  EXPECT_TRUE(box.open);
  EXPECT_TRUE(box.closeRight);
  // The folder the files went to, as the system's opener takes it.
  const std::string folder = app.writablePath() + "export";
  ASSERT_EQ(app.countEvents("export", {{"folder", folder}}), 1u);
  for (const char* name : {"words.csv", "rounds.csv", "days.csv", "notebook.csv"})
    EXPECT_EQ(test::readFileBytes(folder + "/" + name).rfind("\xEF\xBB\xBF", 0), 0u) << name;
  // While the box shows, the page's buttons under it do nothing.
  app.tap(85, 6);
  EXPECT_EQ(app.countEvents("export"), 1u);
  app.tap(30, 40);
  EXPECT_EQ(app.countEvents("open-url", {{"url", "file://" + folder + "/"}}), 1u);
  app.tap(70, 40);
  app.frames(1);
  EXPECT_FALSE(exportBoxShown(app).panel);
  EXPECT_EQ(app.sceneName(), "ParentSence");
  // The back key closes the box before it leaves the page.
  app.tap(85, 6);
  app.frames(1);
  ASSERT_TRUE(exportBoxShown(app).panel);
  app.back();
  app.frames(1);
  EXPECT_FALSE(exportBoxShown(app).panel);
  EXPECT_EQ(app.sceneName(), "ParentSence");
}

TEST(LearningRecordJourney, ARecordThatCannotBeReadIsNotExportedAndTheLastExportStays) {
  AppHarness app;
  ASSERT_TRUE(bootDay(app, kDay1, ""));
  std::string error;
  ASSERT_TRUE(app.settings().run(
      roundStatements({1, {2}, 1, AnswerSource::Test, 4, 3, kDay1, kDay1 + 60}), error));
  app.show(ParentSence::createScene(1));
  app.frames(2);
  app.tap(85, 6);
  app.tap(70, 40);
  const std::string folder = app.writablePath() + "export/";
  const std::string rounds = test::readFileBytes(folder + "rounds.csv");
  ASSERT_NE(rounds.find("看中文写单词"), std::string::npos);
  // A table lost: the files would come out short.
  ASSERT_TRUE(app.settings().run({{"DROP TABLE record_words", {}}}, error)) << error;
  app.tap(85, 6);
  app.frames(1);
  const ExportBox box = exportBoxShown(app);
  EXPECT_TRUE(box.panel);
  EXPECT_FALSE(box.open) << "nothing to open";
  EXPECT_TRUE(box.closeMiddle);
  EXPECT_EQ(app.countEvents("export"), 1u);
  EXPECT_EQ(test::readFileBytes(folder + "rounds.csv"), rounds);
  EXPECT_TRUE(std::filesystem::exists(folder + "words.csv"));
  app.tap(50, 40);
  app.frames(1);
  EXPECT_FALSE(exportBoxShown(app).panel);
}

}  // namespace
}  // namespace wf

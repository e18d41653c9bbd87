/*
 * Drives the test option screen through the app harness and checks its layout, the ticking of
 * units, the choice of type and the ways out of it. A test boots the scene with openOptions, taps
 * at percentages of the window, and reads the screen's state through the layer's getters. What the
 * screen did is read from the harness's recorded "effect" and "replace" events, and what it passes
 * on from the static handOver of the next scene. Those events belong to one harness, so cases that
 * count them each start a new one.
 */
#include "scenes/tests/test_option_sence.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/ui/check_box.h"
#include "engine/ui/radio_button.h"
#include "spelling_fixture.h"

namespace wf {
namespace {

using test::AppHarness;

constexpr double kNow = 1780000000;
// Effects played so far with that file.
int effects(const AppHarness& app, const char* file) {
  return static_cast<int>(app.countEvents("effect", {{"file", file}}));
}
// Expected when start is accepted, when the message is closed and when the screen is left; kWrong
// is expected when start is refused.
constexpr const char* kClick = "ef_btn.mp3";
constexpr const char* kWrong = "ef_wrong.mp3";

// Gives null when booting fails, because gtest's ASSERT macros need a void function; callers must
// check the pointer before using it.
TestOptionSence* openOptions(AppHarness& app, int book) {
  if (!test::bootSpelling(
          app, [book] { return TestOptionSence::createScene(book); }, kNow))
    return nullptr;
  return app.runningLayer<TestOptionSence>();
}

class TestOptionSenceTest : public ::testing::Test {
 protected:
};

TEST_F(TestOptionSenceTest, ItemsStandWhereTheStretchedLayoutPutsThem) {
  const engine::Size window{600, 960};
  AppHarness app(window);
  TestOptionSence* options = openOptions(app, 1);
  ASSERT_NE(options, nullptr);
  test::expectPictures(*options, app, window,
                       {
                           {"test_option_bg.png", 50, 50, 1, -1},
                           {"test_option_type_title.png", 50, 78, 0.5, 0},
                           {"test_option_unit_title1.png", 50, 57, 0.5, 0},
                           {"test_option_btn.png", 50, 9, 0.5, 1},
                           {"btn_back_testoption.png", 10, 82, 0.55, 0},
                       });
  test::expectPlaced(test::childWithPicture(*options, app, "test_option_total_bg.png"), window, 50,
                     45, 0.68, 0.66, "panel");
  test::expectPlaced(test::childWithPicture(*options, app, "test_option_unitbg.png"), window, 50,
                     36, 0.92, 1, "unit area");
  const engine::Sprite* msg = options->getNoUnitMsg();
  test::expectPlaced(msg, window, 50, 50, 0.9, 0.9, "message");
  EXPECT_FALSE(msg->isVisible());
  EXPECT_EQ(msg->getLocalZOrder(), 2);

  // Type 1 (the left button) starts selected; each button is scaled by width only.
  engine::RadioButtonGroup* group = options->getTypeGroup();
  // Fatal, because the loop below fetches buttons 0 and 1 without checking them.
  ASSERT_EQ(group->getNumberOfRadioButtons(), 2u);
  EXPECT_EQ(group->getSelectedButtonIndex(), 0);
  // Percentages of the window width: 13 gives x = 78 and 58 gives x = 348 in a window 600 wide.
  const float radioX[2] = {13, 58};
  for (int t = 0; t < 2; ++t) {
    const engine::RadioButton* radio = group->getRadioButtonByIndex(t);
    EXPECT_NEAR(radio->getPositionX(), 600 * radioX[t] / 100, 0.01);
    EXPECT_NEAR(radio->getPositionY(), 960 * 0.7, 0.01);
    // 600 / 480 = 1.25 on both axes, so the window's height plays no part in the scale.
    EXPECT_NEAR(radio->getScaleX(), 600.0 / 480, 1e-4);
    EXPECT_NEAR(radio->getScaleY(), 600.0 / 480, 1e-4);
  }

  // Three units: two rows of the layout with as many rows, unit 1 alone ticked.
  ASSERT_EQ(options->getUnitBoxes().size(), 3u);
  // Unit to position in percent: two columns at 13 and 58, so unit 3 opens the second row, 12
  // lower. The later tests tap the boxes at these same points.
  const std::map<int, std::pair<double, double>> boxes = {
      {1, {13, 42}}, {2, {58, 42}}, {3, {13, 30}}};
  for (const auto& [unit, box] : options->getUnitBoxes()) {
    auto [x, y] = boxes.at(unit);
    test::expectPlaced(box, window, x, y, 1, 1, "unit " + std::to_string(unit));
    EXPECT_EQ(box->getTag(), unit);
    EXPECT_EQ(box->isSelected(), unit == 1);
  }
  EXPECT_EQ(options->getTickedUnits(), (std::map<int, bool>{{1, true}, {2, false}, {3, false}}));
}

TEST_F(TestOptionSenceTest, StartOpensTheTestWithTheBookTheTickedUnitsAndTheType) {
  // The taps are made in order before start; units and type are what the next scene must then
  // receive.
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> taps;
    std::map<int, bool> units;
    int type;
  };
  // In "only unit 2" the first tap unticks unit 1, the second ticks unit 2 and the third picks
  // type 2. Unticked units stay in the map as false.
  const Case cases[] = {
      {"at once", {}, {{1, true}, {2, false}, {3, false}}, 1},
      {"type 2", {{58, 70}}, {{1, true}, {2, false}, {3, false}}, 2},
      {"type 2 and back to 1", {{58, 70}, {13, 70}}, {{1, true}, {2, false}, {3, false}}, 1},
      {"units 1 and 3", {{13, 30}}, {{1, true}, {2, false}, {3, true}}, 1},
      {"only unit 2", {{13, 42}, {58, 42}, {58, 70}}, {{1, false}, {2, true}, {3, false}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app;
    ASSERT_NE(openOptions(app, 1), nullptr);
    for (auto [x, y] : c.taps) app.tap(x, y);
    EXPECT_TRUE(app.traceEvents("replace").empty()) << "the widgets take their own touches";
    app.tap(50, 9);
    // A fatal failure inside a helper ends only the helper, so the wrapper is needed to stop the
    // test here.
    ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "TestKeyboardSence", "fade"));
    EXPECT_EQ(TestKeyboardSence::handOver.bookIndex, 1);
    EXPECT_EQ(TestKeyboardSence::handOver.checkdUnitMap, c.units);
    EXPECT_EQ(TestKeyboardSence::handOver.type, c.type);
    // One click for the whole case: the taps on boxes and radio buttons must not play this sound.
    EXPECT_EQ(effects(app, kClick), 1);
    EXPECT_TRUE(app.untilScene("TestKeyboardSence", 2));
  }
}

TEST_F(TestOptionSenceTest, NoUnitTickedShowsTheMessageUntilItIsTouched) {
  AppHarness app;
  TestOptionSence* options = openOptions(app, 1);
  ASSERT_NE(options, nullptr);
  app.tap(13, 42);  // unit 1 off
  app.tap(50, 9);
  EXPECT_TRUE(options->getNoUnitMsg()->isVisible());
  EXPECT_EQ(effects(app, kWrong), 1);
  EXPECT_EQ(effects(app, kClick), 0);
  // While the message is up start does nothing, but the check boxes still work.
  app.tap(58, 42);
  app.tap(50, 9);
  // Still 1, so the second tap on start was ignored and not refused again.
  EXPECT_EQ(effects(app, kWrong), 1);
  EXPECT_TRUE(app.traceEvents("replace").empty());
  EXPECT_EQ(options->getTickedUnits().at(2), true);
  app.tap(50, 50);
  EXPECT_FALSE(options->getNoUnitMsg()->isVisible());
  EXPECT_EQ(effects(app, kClick), 1);
  app.tap(50, 9);
  ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "TestKeyboardSence", "fade"));
  // Unit 2 was ticked while the message was up, and that tick must reach the next scene.
  EXPECT_EQ(TestKeyboardSence::handOver.checkdUnitMap,
            (std::map<int, bool>{{1, false}, {2, true}, {3, false}}));
}

TEST_F(TestOptionSenceTest, BookWithoutUnitsHasNoBoxesAndStartAlwaysShowsTheMessage) {
  for (int book : {5, 6}) {  // no units, and a book missing from the catalogue
    SCOPED_TRACE(book);
    AppHarness app;
    TestOptionSence* options = openOptions(app, book);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->getUnitCount(), 0);
    EXPECT_TRUE(options->getUnitBoxes().empty());
    // Unit 1 counts as ticked even with no boxes, so a ticked entry in this map is not enough for
    // start to go ahead.
    EXPECT_EQ(options->getTickedUnits(), (std::map<int, bool>{{1, true}}));
    app.tap(50, 9);
    EXPECT_TRUE(options->getNoUnitMsg()->isVisible());
    EXPECT_TRUE(app.traceEvents("replace").empty());
  }
}

TEST_F(TestOptionSenceTest, BackKeyAndBackButtonReturnToTheBookMenuAlsoWithTheMessage) {
  struct Case {
    bool message;
    bool key;
  };
  for (const Case c :
       {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    // Two digits, message then key: "10" is the back button with the message up.
    SCOPED_TRACE(std::to_string(c.message) + std::to_string(c.key));
    AppHarness app;
    TestOptionSence* options = openOptions(app, 1);
    ASSERT_NE(options, nullptr);
    if (c.message) {
      app.tap(13, 42);
      app.tap(50, 9);
      ASSERT_TRUE(options->getNoUnitMsg()->isVisible());
    }
    BookMenuSence::handOver.bookIndex = 7;  // so that the switch is seen to write it
    if (c.key)
      app.back();
    else
      app.tap(10, 82);
    ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "BookMenuSence", "fade"));
    // The refused start plays the other sound, so this click comes from going back, which leaves
    // at once even with the message up.
    EXPECT_EQ(effects(app, kClick), 1);
    EXPECT_TRUE(app.untilScene("BookMenuSence", 2));
    EXPECT_EQ(BookMenuSence::handOver.bookIndex, 1);
  }
}

}  // namespace
}  // namespace wf

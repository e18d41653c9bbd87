/*
 * Builds list rows, their labels and a list view on a booted engine and checks sizes, positions
 * and text settings. The fixture supplies the normal and the light row picture, which the rows
 * name by file. Expected positions are shares of the row or the window, worked out from the sizes
 * each test passes in.
 */
#include "app/list_rows.h"

#include <gtest/gtest.h>

#include "app/placement.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "support/engine_harness.h"

namespace wf {
namespace {

// A 480 x 800 engine with a 100 x 30 row picture.
class ListRowsTest : public testing::Test {
 protected:
  // The pictures are written before the boot, so they exist when the engine starts. A failed
  // ASSERT here keeps the test body from running without an engine.
  void SetUp() override {
    harness.resources().writePicture("row.png", 100, 30, {200, 40, 40, 255});
    harness.resources().writePicture("row_light.png", 100, 30, {40, 200, 40, 255});
    ASSERT_TRUE(harness.bootEngine());
  }
  test::EngineHarness harness;
};

TEST_F(ListRowsTest, RowTakesTheGivenSizeOrThePicturesOwn) {
  struct Case {
    std::optional<engine::Size> size;
    engine::Size expected;
  };
  // Without a size the row takes the picture's 100 x 30; a given size replaces it.
  const Case cases[] = {{std::nullopt, {100, 30}}, {engine::Size{400, 60}, {400, 60}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.width);
    auto row = makeListRow(&harness.engine().sceneServices(), {"row.png", "row_light.png"}, c.size);
    EXPECT_EQ(row->getContentSize().width, c.expected.width);
    EXPECT_EQ(row->getContentSize().height, c.expected.height);
    // Must hold before front() is called, which is undefined on an empty list. The only child is
    // the button, centred in the row.
    ASSERT_EQ(row->getChildren().size(), 1u);
    const engine::Node& button = *row->getChildren().front();
    EXPECT_EQ(button.getPositionX(), c.expected.width / 2);
    EXPECT_EQ(button.getPositionY(), c.expected.height / 2);
  }
}

TEST_F(ListRowsTest, LabelsSitOnTheMiddleLineAtTheirShareOfTheWidth) {
  auto row = makeListRow(&harness.engine().sceneServices(), {"row.png", "row_light.png"},
                         engine::Size{400, 60});
  const engine::Color gold{254, 194, 0, 255};
  engine::Label* left = addRowLabel(*row, "Unit 1", {48, 0.05f, gold});
  engine::Label* right = addRowLabel(*row, "12", {40, 0.88f});
  ASSERT_TRUE(left && right);
  // The share is of the 400 wide row: 0.05 gives 20 and 0.88 gives 352. Half of the height of 60
  // gives y 30.
  EXPECT_FLOAT_EQ(left->getPositionX(), 20);
  EXPECT_FLOAT_EQ(right->getPositionX(), 352);
  EXPECT_FLOAT_EQ(left->getPositionY(), 30);
  // With the anchor at the left edge, a longer text grows to the right and its start stays in
  // place.
  EXPECT_EQ(left->getAnchorPoint().x, 0);
  EXPECT_EQ(left->getAnchorPoint().y, 0.5f);
  EXPECT_EQ(left->getScaleX(), 0.5f);
  EXPECT_EQ(left->getScaleY(), 0.5f);
  EXPECT_EQ(left->getSystemFontSize(), 48);
  EXPECT_EQ(left->getString(), "Unit 1");
  EXPECT_EQ(left->getTextColor().g, gold.g);
  // White where no colour is given.
  EXPECT_EQ(right->getTextColor().b, engine::kWhite.b);
}

TEST_F(ListRowsTest, ListIsPlacedAtItsCentreAndTakesTextRows) {
  auto scene = engine::Scene::create();
  const Placement placement({480, 800});
  engine::ListView* list = addListView(*scene, placement, {{400, 480}, 50, 25});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getParent(), scene.get());
  EXPECT_FLOAT_EQ(list->getPositionX(), 240);
  // 25 is a percentage of the window height, 25 % of 800, as 50 % of 480 gives x 240.
  EXPECT_FLOAT_EQ(list->getPositionY(), 200);
  EXPECT_EQ(list->getAnchorPoint().x, 0.5f);
  EXPECT_EQ(list->getContentSize().width, 400);
  addTextRow(*list, {{"row.png", "row_light.png"}, {400, 60}, {40, 0.06f, engine::kBlack}},
             "apple  苹果");
  addTextRow(*list, {{"row.png", "row_light.png"}, {400, 60}, {40, 0.06f, engine::kBlack}}, "b");
  ASSERT_EQ(list->getItems().size(), 2u);
  EXPECT_EQ(list->getItems()[0]->getContentSize().height, 60);
}

}  // namespace
}  // namespace wf

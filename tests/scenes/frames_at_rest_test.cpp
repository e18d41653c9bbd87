// Screens with the shipped content at rest: they draw no frame while nothing changes, and their
// labels copied from textures look as the labels drawn through the triangles do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content/book_id.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/storage/zip_extract.h"
#include "progress/schema.h"
#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/menu/menu_sence.h"
#include "scenes/reader/book_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/tests/test_keyboard_sence.h"
#include "scenes/tests/test_option_sence.h"
#include "scenes/words/book_word_list_sence.h"
#include "scenes/words/unit_word_list_sence.h"
#include "scenes/words/word_list_sence.h"
#include "scenes/words/word_sence.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;

// A spelling test answered with nothing, question after question, its copy steps skipped,
// until its result shows.
void answerEveryQuestionWithNothing(AppHarness& app) {
  for (int asked = 0; asked < 100; ++asked) {
    auto* test = app.runningLayer<TestKeyboardSence>();
    ASSERT_NE(test, nullptr);
    if (test->getWrongList() != nullptr) return;
    app.tap(85, 8);
    app.advance(2.7);
    app.tap(88, 84);
    app.advance(0.2);
  }
  FAIL() << "no result after 100 answers";
}

struct Screen {
  const char* name;
  std::function<std::unique_ptr<engine::Scene>()> make;
  // What a child does on the screen before it rests.
  std::function<void(AppHarness&)> reach = {};
  // App time until it rests: pictures arrive, entrances end; what turns and pulses for ever
  // comes to rest after Director::kSettleSeconds without a touch.
  double untilRest = 6;
};

const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = {
      // The shelf stands still under the dialog at once.
      {"shelf under the consent dialog", [] { return MenuSence::createScene(1); }},
      {"book menu", [] { return BookMenuSence::createScene(1); }, {}, 21},
      {"word list", [] { return WordListSence::createScene(1, 2); }},
      {"unit word list", [] { return UnitWordListSence::createScene(1, 2); }},
      {"whole-book word list", [] { return BookWordListSence::createScene(1); }},
      {"catalogue", [] { return CatalogSence::createScene(1); }},
      {"word card", [] { return WordSence::createScene(1, 2, 2, false, false); }},
      {"comment form", [] { return CommentSence::createScene(1); }},
      {"account update form", [] { return AccountUpdateSence::createScene(1); }},
      {"account deletion form", [] { return DelAccountSence::createScene(1); }},
      {"test options", [] { return TestOptionSence::createScene(1); }},
      {"reader page", [] { return BookSence::createScene(1, 3, false); }},
      {"spelling test's result",
       [] {
         return TestKeyboardSence::createScene(1, {{1, true}}, 1);
       },
       answerEveryQuestionWithNothing},
  };
  return all;
}

// The shipped app with its stored tables and book 1's textbook package unpacked where the
// installer leaves it, so the catalogue has its rows and the reader its pages.
bool bootWithBook1(AppHarness& app) {
  if (!test::bootShipped(app)) return false;
  // The tables a test's answers and the learning record go to, as the app's start makes them.
  std::string schemaError;
  app.settings().migrate(progressSchema(), schemaError);
  EXPECT_EQ(schemaError, "");
  const std::string id = std::to_string(bookIdOf(app.engine().configuration(), 1).value);
  std::string error;
  const bool unpacked =
      engine::extractArchive(std::string(WF_TEST_BINARY_DIR) + "/server/book_kb/" + id + ".zip",
                             app.writablePath() + id + "/", nullptr, error);
  EXPECT_TRUE(unpacked) << error;
  return unpacked;
}

// Shows the screen and does what reaches its resting state.
void open(AppHarness& app, const Screen& screen) {
  test::showNow(app, screen.make());
  if (screen.reach) screen.reach(app);
}

bool visibleInTree(const engine::Node* n) {
  for (; n != nullptr; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

// The output rectangles of every label that shows, grown by a pixel for the triangles' edges.
std::vector<engine::Rect> labelBoxes(engine::Scene& scene, int* drawnThroughTextures) {
  std::vector<engine::Rect> boxes;
  scene.forEachInDrawOrder([&](engine::Node* n) {
    auto* label = dynamic_cast<engine::Label*>(n);
    if (label == nullptr || !visibleInTree(label)) return;
    *drawnThroughTextures += label->textureDrawCount() > 0 ? 1 : 0;
    engine::Rect r = label->nodeToWorldTransform().applyToRect({{0, 0}, label->getContentSize()});
    boxes.push_back({{r.minX() - 1, r.minY() - 1}, {r.size.width + 2, r.size.height + 2}});
  });
  return boxes;
}

engine::PixelImage drawNow(AppHarness& app, bool labelsThroughTextures) {
  app.engine().director().setLabelsThroughTextures(labelsThroughTextures);
  app.engine().director().drawScene();
  auto image = app.engine().window().renderer().readPixels();
  EXPECT_TRUE(image.has_value());
  return image.value_or(engine::PixelImage{});
}

TEST(FramesAtRestTest, AScreenAtRestDrawsNoFrameUntilSomethingChanges) {
  for (const Screen& screen : screens()) {
    SCOPED_TRACE(screen.name);
    AppHarness app;
    ASSERT_TRUE(bootWithBook1(app));
    ASSERT_NO_FATAL_FAILURE(open(app, screen));
    // Pictures arrive, the entrance and the word card's recording end.
    app.advance(screen.untilRest);
    const std::uint64_t drawn = app.engine().director().drawnFrames();
    app.advance(3);
    EXPECT_EQ(app.engine().director().drawnFrames(), drawn) << "frames drawn at rest";
    // A touch on nothing still draws one frame: input may change anything.
    app.tap(50, 99.9);
    EXPECT_GT(app.engine().director().drawnFrames(), drawn);
  }
}

// How the copied frame differs from the direct one: the largest difference in any channel, and
// the pixels that differ outside every label.
struct Difference {
  int worst = 0;
  int differing = 0;
  int outsideLabels = 0;
};

Difference compare(const engine::PixelImage& direct, const engine::PixelImage& copied,
                   const std::vector<engine::Rect>& labels) {
  Difference d;
  for (int y = 0; y < direct.height; ++y) {
    for (int x = 0; x < direct.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * direct.width + x) * 4;
      int most = 0;
      for (std::size_t c = 0; c < 4; ++c)
        most = std::max(most, std::abs(direct.rgba[i + c] - copied.rgba[i + c]));
      if (most == 0) continue;
      ++d.differing;
      d.worst = std::max(d.worst, most);
      // Rows run from the top; the scene's y runs up.
      const engine::Vec2 centre{static_cast<float>(x) + 0.5f,
                                static_cast<float>(direct.height - 1 - y) + 0.5f};
      bool inLabel = false;
      for (const engine::Rect& box : labels) inLabel = inLabel || box.contains(centre);
      d.outsideLabels += inLabel ? 0 : 1;
    }
  }
  return d;
}

TEST(FramesAtRestTest, LabelsFromTexturesMatchLabelsDrawnDirectly) {
  for (const Screen& screen : screens()) {
    SCOPED_TRACE(screen.name);
    AppHarness app;
    ASSERT_TRUE(bootWithBook1(app));
    ASSERT_NO_FATAL_FAILURE(open(app, screen));
    app.advance(6);
    const engine::PixelImage direct = drawNow(app, false);
    // The first frame draws the textures and copies them; the second only copies.
    for (const char* frame : {"first", "second"}) {
      SCOPED_TRACE(frame);
      const engine::PixelImage copied = drawNow(app, true);
      ASSERT_EQ(direct.width, copied.width);
      ASSERT_EQ(direct.height, copied.height);
      ASSERT_EQ(direct.rgba.size(), copied.rgba.size());
      int throughTextures = 0;
      const std::vector<engine::Rect> boxes =
          labelBoxes(*app.engine().director().getRunningScene(), &throughTextures);
      if (!boxes.empty()) {
        EXPECT_GT(throughTextures, 0) << "no label was copied from a texture";
      }
      const Difference d = compare(direct, copied, boxes);
      EXPECT_LE(d.worst, 2) << d.differing << " pixels differ";
      EXPECT_EQ(d.outsideLabels, 0) << "pixels outside every label differ";
    }
  }
}

}  // namespace
}  // namespace wf

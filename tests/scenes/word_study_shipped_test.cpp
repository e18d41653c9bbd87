// The word screens with the shipped content: what a user touches never overlaps.
#include <gtest/gtest.h>

#include "engine/scene/sprite.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;

struct Named {
  const char* what;
  const engine::Node* node;
};

void expectApart(const std::vector<Named>& items, const std::string& where) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_NE(items[i].node, nullptr) << where << ": " << items[i].what;
    const engine::Rect a = items[i].node->getBoundingBox();
    EXPECT_GT(a.size.width, 0) << where << ": " << items[i].what << " has a picture";
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      EXPECT_FALSE(a.intersects(items[j].node->getBoundingBox()))
          << where << ": " << items[i].what << " and " << items[j].what;
    }
  }
}

TEST(WordStudyShippedTest, TheCardsButtonsLieClearOfEachOther) {
  for (bool run : {false, true}) {
    AppHarness app;
    ASSERT_TRUE(test::bootShipped(app));
    test::showNow(app, WordSence::createScene(1, 2, 2, false, run));
    auto* card = app.runningLayer<WordSence>();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isPictureMissing());
    expectApart({{"back", card->getBackBtn()},
                 {run ? "cancel" : "play all", run ? card->getCancelBtn() : card->getPlayAllBtn()},
                 {"previous", card->getPrevBtn()},
                 {"next", card->getNextBtn()},
                 {"picture", card->getWordPicture()}},
                run ? "run" : "browsing");
  }
}

TEST(WordStudyShippedTest, ArrowsBallsAndBackOfBothListsLieClearOfEachOther) {
  // Books of 4, 6, 8 and 10 units, on a middle unit so both arrows show.
  for (int book : {1, 2, 5, 7}) {
    for (int twin = 0; twin < 2; ++twin) {
      AppHarness app;
      ASSERT_TRUE(test::bootShipped(app));
      test::showNow(app, twin == 0 ? WordListSence::createScene(book, 2)
                                   : UnitWordListSence::createScene(book, 2));
      const UnitListBody* body = twin == 0 ? &app.runningLayer<WordListSence>()->getBody()
                                           : &app.runningLayer<UnitWordListSence>()->getBody();
      std::vector<Named> items = {{"back", body->getBackBtn()},
                                  {"previous", body->getPrevBtn()},
                                  {"next", body->getNextBtn()}};
      for (const engine::Sprite* ball : body->getPageBalls()) items.push_back({"a ball", ball});
      expectApart(items, std::string(twin == 0 ? "word list" : "unit word list") + " of book " +
                             std::to_string(book));
    }
  }
}

}  // namespace
}  // namespace wf

/*
 * Turns the package's content dictionary into a scrolling list and a tap on a row into a page of
 * the reader. createScene leaves the book index in the static handOver, build reads it to load the
 * dictionary, and both ways out read it again to stay in the same book. While adding rows, build
 * also fills rowPages, which selectedItemEvent needs to get from the tapped row to its page.
 */
#include "scenes/reader/catalog_sence.h"

#include "app/list_rows.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/book_dictionary.h"
#include "content/content_keys.h"
#include "content/package_dictionary.h"
#include "engine/engine.h"
#include "engine/scene/sprite.h"
#include "engine/ui/list_view.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/reader/book_sence.h"

namespace wf {

namespace {

constexpr engine::Size kListSize{400, 480};
constexpr engine::Size kRowSize{400, 60};
constexpr engine::Color kRowTextColor{254, 194, 0, 255};

}  // namespace

CatalogSence::HandOver CatalogSence::handOver;

std::unique_ptr<engine::Scene> CatalogSence::createScene(int bookIndex) {
  // Set before the scene is made, because build takes no arguments and finds the book here.
  handOver.bookIndex = bookIndex;
  return makeScene();
}

bool CatalogSence::build() {
  stopMusicIfPlaying(engine());
  const Placement layout = placement();
  bookId = bookIdOf(*configuration, handOver.bookIndex);
  dictMap = loadBookDictionary(engine().fileUtils().writablePath(), bookId);

  addPicture(*this, layout, "catalogbg.png", 50, 50, 1, -1);
  addPicture(*this, layout, "catalog_listbg.png", 50, 50, 0.7f);
  list = addListView(*this, layout, {kListSize, 48.7f, 50.1f},
                     [this](engine::ListView* sender, engine::ListViewEventType type) {
                       selectedItemEvent(sender, type);
                     });

  // Bounded: a dictionary may claim any number of rows and any font size.
  int nameSize = catalogFontSize(dictMap, kCatalogNameFontSizeKey);
  int pageSize = catalogFontSize(dictMap, kCatalogPageNoFontSizeKey);
  int rows = catalogRowCount(dictMap);
  // Rows count from 1, like the dictionary keys built from i; with no rows the list simply stays
  // empty.
  for (int i = 1; i <= rows; ++i) {
    auto row = makeListRow(list->findServices(),
                           {"catalog_listitembg.png", "catalog_listitembg_light.png"}, kRowSize);
    std::string title = dictMap[catalogNameKey(i)].asString();
    int page = dictMap[catalogPageNoKey(i)].asInt();
    rowPages[i] = page;
    // Both labels use twice the dictionary's size: 20 gives 40.
    addRowLabel(*row, std::to_string(page),
                {2.0f * static_cast<float>(pageSize), 0.88f, kRowTextColor});
    addRowLabel(*row, title, {2.0f * static_cast<float>(nameSize), 0.05f, kRowTextColor});
    list->pushBackCustomItem(std::move(row));
  }

  backBtn = addPicture(*this, layout, "btn_back_catalog.png", 10, 6, 0.65f);
  return true;
}

void CatalogSence::selectedItemEvent(engine::ListView* sender, engine::ListViewEventType type) {
  // Other list events are dropped, so a tap opens the page once, when the selection ends.
  if (type != engine::ListViewEventType::OnSelectedItemEnd || !sender) return;
  playClickSound();
  // The list counts from 0 and rowPages from 1: the second row has index 1 and finds its page
  // under 2.
  int page = rowPages[sender->getCurSelectedIndex() + 1];
  fadeTo(BookSence::createScene(handOver.bookIndex, page, false));
}

bool CatalogSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (isTouchHit(backBtn, touch->getLocation())) keyback();
  return true;
}

void CatalogSence::keyback() {
  backTo(BookMenuSence::createScene(handOver.bookIndex));
}

}  // namespace wf

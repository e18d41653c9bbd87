#include "scenes/reader/catalog_sence.h"

#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/book_dictionary.h"
#include "content/content_keys.h"
#include "content/package_dictionary.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/list_view.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/reader/book_sence.h"

namespace wf {

namespace {

constexpr engine::Size kListSize{400, 480};
constexpr engine::Size kRowSize{400, 60};
constexpr engine::Color kRowTextColor{254, 194, 0, 255};

// A row label: anchored at its left middle, at x percent of the row's width.
void addRowLabel(engine::Node& row, const std::string& text, float fontSize, float xFraction) {
  auto label = engine::Label::createWithSystemFont(text, "Arial", fontSize);
  label->setTextColor(kRowTextColor);
  label->setAnchorPoint({0, 0.5f});
  label->setScale(0.5f, 0.5f);
  engine::Size size = row.getContentSize();
  label->setPosition({size.width * xFraction, size.height / 2});
  row.addChild(std::move(label));
}

}  // namespace

int CatalogSence::bookIndex = 1;

std::unique_ptr<engine::Scene> CatalogSence::createScene(int bookIndex) {
  CatalogSence::bookIndex = bookIndex;
  return makeScene();
}

bool CatalogSence::build() {
  stopMusicIfPlaying(engine());
  const Placement layout = placement();
  bookId = bookIdOf(*configuration, bookIndex);
  dictMap = loadBookDictionary(engine(), bookId);

  addPicture(*this, layout, "catalogbg.png", 50, 50, 1, -1);
  addPicture(*this, layout, "catalog_listbg.png", 50, 50, 0.7f);
  auto listView = engine::ListView::create();
  listView->setDirection(engine::ListView::Direction::Vertical);
  listView->setBounceEnabled(true);
  listView->setContentSize(kListSize);
  listView->setAnchorPoint({0.5f, 0.5f});
  listView->setScrollBarPositionFromCorner({7, 7});
  layout.place(listView.get(), 48.7f, 50.1f);
  listView->addEventListener([this](engine::ListView* sender, engine::ListViewEventType type) {
    selectedItemEvent(sender, type);
  });
  listView->addScrollViewEventListener([](engine::ListView*, engine::ScrollViewEventType) {});
  list = addChild(std::move(listView));

  // Bounded: a dictionary may claim any number of rows and any font size.
  int nameSize = catalogFontSize(dictMap, kCatalogNameFontSizeKey);
  int pageSize = catalogFontSize(dictMap, kCatalogPageNoFontSizeKey);
  int rows = catalogRowCount(dictMap);
  for (int i = 1; i <= rows; ++i) {
    auto button = engine::Button::create("catalog_listitembg.png", "catalog_listitembg_light.png");
    button->setScale9Enabled(true);
    button->setContentSize(kRowSize);
    auto row = engine::Container::create();
    row->setContentSize(button->getContentSize());
    button->setPosition({kRowSize.width / 2, kRowSize.height / 2});
    row->addChild(std::move(button));
    std::string title = dictMap[catalogNameKey(i)].asString();
    int page = dictMap[catalogPageNoKey(i)].asInt();
    rowPages[i] = page;
    addRowLabel(*row, std::to_string(page), 2.0f * static_cast<float>(pageSize), 0.88f);
    addRowLabel(*row, title, 2.0f * static_cast<float>(nameSize), 0.05f);
    list->pushBackCustomItem(std::move(row));
  }

  backBtn = addPicture(*this, layout, "btn_back_catalog.png", 10, 6, 0.65f);
  return true;
}

void CatalogSence::selectedItemEvent(engine::ListView* sender, engine::ListViewEventType type) {
  if (type != engine::ListViewEventType::OnSelectedItemEnd || !sender) return;
  playClickSound();
  int page = rowPages[sender->getCurSelectedIndex() + 1];
  fadeTo(BookSence::createScene(bookIndex, page, false));
}

bool CatalogSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (isTouchHit(backBtn, touch->getLocation())) keyback();
  return true;
}

void CatalogSence::keyback() {
  backTo(BookMenuSence::createScene(bookIndex));
}

}  // namespace wf

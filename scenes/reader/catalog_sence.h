#pragma once

#include <map>
#include <memory>

#include "app/screen.h"
#include "content/book_id.h"
#include "engine/base/value.h"

namespace wf::engine {
class ListView;
class Sprite;
enum class ListViewEventType;
enum class ScrollViewEventType;
}  // namespace wf::engine

namespace wf {

// The table of contents of a book's textbook: one row per unit with its first page, from the
// installed package's content dictionary. A row opens the page reader there; back goes to the
// book menu.
class CatalogSence : public ScreenOf<CatalogSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "CatalogSence", .updateInterval = 1};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;
  void update(float) override {}

  void selectedItemEvent(engine::ListView* sender, engine::ListViewEventType type);

  // What tests look at.
  engine::ListView* getList() const { return list; }
  const std::map<int, int>& getRowPages() const { return rowPages; }
  engine::Sprite* getBackBtn() const { return backBtn; }

 protected:
  bool build() override;

 private:
  BookId bookId;
  engine::ValueMap dictMap;
  std::map<int, int> rowPages;
  engine::ListView* list = nullptr;
  engine::Sprite* backBtn = nullptr;
};

}  // namespace wf

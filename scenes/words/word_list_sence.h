#pragma once

#include <memory>

#include "app/screen.h"
#include "scenes/words/unit_list_body.h"

namespace wf {

// The words of one unit as rows "English / Chinese"; each unit is a page, reached by the arrows
// and the page balls through a flip. A row opens the word card. The unit shown is stored for
// the book menu at every build. Back goes to the book menu.
class WordListSence : public ScreenOf<WordListSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "WordListSence"};
  static const UnitListStyle kStyle;
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
    int unitNo = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex, int unitNo);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;
  void selectedItemEvent(engine::ListView* sender, engine::ListViewEventType type);

  const UnitListBody& getBody() const { return body; }

 protected:
  bool build() override;

 private:
  UnitListBody body{kStyle};
};

}  // namespace wf

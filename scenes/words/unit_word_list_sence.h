#pragma once

#include <memory>

#include "app/screen.h"
#include "scenes/words/unit_list_body.h"

namespace wf {

// The listening twin of the word list: the same unit pages, arrows and balls in its own look,
// turning through an angular flip; a row plays its word's recording at once. It stores its own
// unit for the book menu. Back goes to the book menu.
class UnitWordListSence : public ScreenOf<UnitWordListSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "UnitWordListSence"};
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
  engine::Sprite* getSpeedBtn() const { return speedBtn; }

 protected:
  bool build() override;

 private:
  UnitListBody body{kStyle};
  engine::Sprite* speedBtn = nullptr;
  PlayingRow playing;
};

}  // namespace wf

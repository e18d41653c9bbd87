#pragma once

#include <memory>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// BookMenuSence.
class UnitWordListSence : public ScreenOf<UnitWordListSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "UnitWordListSence"};
  static int bookIndex;
  static int unitNo;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex, int unitNo);
  void keyback() override;
};

}  // namespace wf

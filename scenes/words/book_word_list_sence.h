#pragma once

#include <memory>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// BookMenuSence.
class BookWordListSence : public ScreenOf<BookWordListSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "BookWordListSence"};
  static int bookIndex;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  void keyback() override;
};

}  // namespace wf

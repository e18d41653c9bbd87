#pragma once

#include <memory>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// CatalogSence.
class BookSence : public ScreenOf<BookSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "BookSence"};
  static int bookIndex;
  static int pageNo;
  static bool isAutoPlay;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex, int pageNo, bool isAutoPlay);
  void keyback() override;
};

}  // namespace wf

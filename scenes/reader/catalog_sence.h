#pragma once

#include <memory>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// BookMenuSence.
class CatalogSence : public ScreenOf<CatalogSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "CatalogSence"};
  static int bookIndex;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  void keyback() override;
};

}  // namespace wf

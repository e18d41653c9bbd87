#pragma once

#include <memory>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to MenuSence.
class AccountUpdateSence : public ScreenOf<AccountUpdateSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "AccountUpdateSence"};
  static int bookIndex;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  void keyback() override;
};

}  // namespace wf

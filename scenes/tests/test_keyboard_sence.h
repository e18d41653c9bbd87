#pragma once

#include <map>
#include <memory>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// TestOptionSence.
class TestKeyboardSence : public ScreenOf<TestKeyboardSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "TestKeyboardSence"};
  static int bookIndex;
  static std::map<int, bool> checkdUnitMap;
  static int type;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex,
                                                    const std::map<int, bool>& checkdUnitMap,
                                                    int type);
  void keyback() override;
};

}  // namespace wf

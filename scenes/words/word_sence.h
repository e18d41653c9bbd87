#pragma once

#include <memory>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// WordListSence.
class WordSence : public ScreenOf<WordSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "WordSence"};
  static int bookIndex;
  static int unit;
  static int index;
  static bool isAutoPlayUnit;
  static bool isAutoPlayAll;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex, int unit, int index,
                                                    bool isAutoPlayUnit, bool isAutoPlayAll);
  void keyback() override;
};

}  // namespace wf

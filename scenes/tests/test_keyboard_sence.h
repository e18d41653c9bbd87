#pragma once

#include <map>
#include <memory>

#include "app/sence_layer.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// TestOptionSence.
class TestKeyboardSence : public SenceLayer {
 public:
  static int bookIndex;
  static std::map<int, bool> checkdUnitMap;
  static int type;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex,
                                                    const std::map<int, bool>& checkdUnitMap,
                                                    int type);
  static std::unique_ptr<TestKeyboardSence> create();
  bool init() override;
  void keyback() override;
};

}  // namespace wf

#pragma once

#include <memory>

#include "app/sence_layer.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// BookMenuSence.
class BookWordListSence : public SenceLayer {
 public:
  static int bookIndex;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  static std::unique_ptr<BookWordListSence> create();
  bool init() override;
  void keyback() override;
};

}  // namespace wf

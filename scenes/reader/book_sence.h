#pragma once

#include <memory>

#include "app/sence_layer.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to
// CatalogSence.
class BookSence : public SenceLayer {
 public:
  static int bookIndex;
  static int pageNo;
  static bool isAutoPlay;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex, int pageNo, bool isAutoPlay);
  static std::unique_ptr<BookSence> create();
  bool init() override;
  void keyback() override;
};

}  // namespace wf

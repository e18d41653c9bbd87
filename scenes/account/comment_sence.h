#pragma once

#include <memory>
#include <string>

#include "app/sence_layer.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to MenuSence.
class CommentSence : public SenceLayer {
 public:
  static int bookIndex;
  // The app's package identifier, sent with the feedback.
  static std::string packge;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  static std::unique_ptr<CommentSence> create();
  bool init() override;
  void keyback() override;
};

}  // namespace wf

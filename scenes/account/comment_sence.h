#pragma once

#include <memory>
#include <string>

#include "app/screen.h"

namespace wf {

// Not built yet: an empty screen with its hand-over statics; the back key goes back to MenuSence.
class CommentSence : public ScreenOf<CommentSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "CommentSence"};
  static int bookIndex;
  // The app's package identifier, sent with the feedback.
  static std::string packge;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  void keyback() override;
};

}  // namespace wf

#pragma once

#include <memory>
#include <string>

#include "scenes/account/account_form.h"

namespace wf {

// The feedback form: a free text posted to the account web service with the package id and
// the user id; the result dialog then covers the form and only leads back to the menu.
class CommentSence : public TextForm<CommentSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "CommentSence", .childUse = false};
  static constexpr const char* kDialogPicture = "comment_dialog_bg.png";
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
  };
  static HandOver handOver;
  // The app's package identifier, sent with every account request.
  static std::string packge;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  void commitRequest() override;

 protected:
  bool build() override;

 private:
  char textBuf[256] = {};
};

}  // namespace wf

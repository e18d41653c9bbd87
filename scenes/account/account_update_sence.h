#pragma once

#include <memory>

#include "scenes/account/account_form.h"

namespace wf {

// The account-update request: an explanatory text and a free text, which starts as the text
// sent last ("user_comment"), posted to the account web service like the feedback form.
class AccountUpdateSence : public TextForm<AccountUpdateSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "AccountUpdateSence", .childUse = false};
  static constexpr const char* kDialogPicture = "comment_update_dialog_bg.png";
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  void commitRequest() override;

 protected:
  bool build() override;
};

}  // namespace wf

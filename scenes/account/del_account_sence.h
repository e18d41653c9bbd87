#pragma once

#include <memory>

#include "scenes/account/account_form.h"

namespace wf {

// The account-deletion request: an explanatory text and one press that posts the request to
// the account web service and empties the stored "user_comment". Its click sounds follow
// GameUtil::isSoundOpen.
class DelAccountSence : public AccountForm<DelAccountSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "DelAccountSence"};
  static constexpr const char* kDialogPicture = "del_account_dialog_bg.png";
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  void commitRequest() override;

 protected:
  bool build() override;
  void playFormClick() const override;
};

}  // namespace wf

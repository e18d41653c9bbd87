#pragma once

#include <memory>

#include "scenes/account/account_form.h"
#include "scenes/menu/parent_gate_dialog.h"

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
  // Deleting an account cannot be undone: a press of send (or a confirmation's 确定) opens the
  // parent gate, and the request goes out only once the gate is passed.
  void askParentThenSend();
  void beginSend() override { askParentThenSend(); }
  // The back key closes the gate when it is up; otherwise it leaves the form.
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
  const ParentGateDialog& getParentGate() const { return parentGate; }

 protected:
  bool build() override;
  void playFormClick() const override;

 private:
  ParentGateDialog parentGate;
};

}  // namespace wf

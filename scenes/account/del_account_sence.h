#pragma once

#include <memory>

#include "scenes/account/account_form.h"
#include "scenes/menu/parent_gate_dialog.h"

namespace wf {

// The account-deletion request: an explanatory text and a send button that asks first; only
// 确定 in that question posts the request to the account web service and empties the stored
// "user_comment". Its click sounds follow GameUtil::isSoundOpen.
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

  // 确定 in the question: it closes and the parent gate opens; the deletion is sent only once
  // the gate is passed (an account deleted cannot be brought back).
  void confirmDeletion();
  // The back key closes the parent gate when it is up; otherwise it leaves the form.
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
  const ParentGateDialog& getParentGate() const { return parentGate; }
  // 取消 in the question: it closes and nothing is posted.
  void cancelDeletion();
  engine::Container* getConfirmDialog() const { return confirmDialog; }

 protected:
  bool build() override;
  void playFormClick() const override;
  void onSendPressed() override;
  bool coveredByDialog() const override;

 private:
  void addConfirmDialog();
  // Erases the learning record and notebook on the device, says so in the result and gives the
  // device a new user id; traced "erase" {rows} once the rows are gone.
  void eraseOnDevice();
  engine::Container* confirmDialog = nullptr;
  ParentGateDialog parentGate;
};

}  // namespace wf

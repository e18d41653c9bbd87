#pragma once

#include <string>
#include <vector>

#include "engine/net/transfer_limits.h"
#include "support/app_harness.h"

namespace wf::test {

// Where the forms put their buttons on the window, in percent.
struct FormSpots {
  double sendX, sendY;
  double leaveX, leaveY;
  double boxX, boxY;  // 0, 0 for the deletion form, which has no text field
};
inline constexpr FormSpots kCommentSpots{30, 37, 70, 37, 50, 55};
inline constexpr FormSpots kUpdateSpots{30, 10, 70, 10, 50, 43.5};
inline constexpr FormSpots kDeleteSpots{30, 13, 70, 13, 0, 0};
// The result dialog's back button, the same in every form.
inline constexpr double kDialogBackX = 50, kDialogBackY = 40;
// The deletion form's question: its two answers.
inline constexpr double kConfirmCancelX = 32, kConfirmOkX = 68, kConfirmY = 42;
inline constexpr const char* kSendingText = "正在发送…";
inline constexpr const char* kNotSentText = "未能发送，联网后会自动发送";

// Presses the form's send button; on the deletion form also answers 确定 to its question and
// passes the parent gate that follows. Gives the gate's digit keys pressed (each clicks as the
// form does), 0 on the other forms.
int pressSend(AppHarness& app, const FormSpots& form);
// The text of the result dialog's status line, empty while it is hidden.
std::string dialogStatus(const engine::Node* dialog);
// Whether the result dialog shows its middle picture.
bool dialogPictureShown(const engine::Node* dialog);
// The rows of the app's outbox table, oldest first, as "postid|route|body".
std::vector<std::string> outboxRows(AppHarness& app);

// The three forms' pictures and catalogue texts, sized like the shipped ones so that taps at
// the layout's positions land on real bounding boxes.
void writeAccountFormsFixture(FixtureResources& res);

// Hand-over statics and switches of the forms, as a new process has them.

// Boots the engine on the fixture with the user id stored (none when empty), the account
// service at `accountUrl` and the transfers bounded by `limits`; false on failure.
bool bootForForms(AppHarness& app, const std::string& userId, const std::string& accountUrl,
                  engine::TransferLimits limits = {});

// Taps the text field and types the text; line breaks in it go in as the return key.
bool typeInto(AppHarness& app, const FormSpots& form, const std::string& text);

}  // namespace wf::test

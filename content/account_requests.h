#pragma once

#include <string>

namespace wf {

// The three posts to the account web service and the button rules their forms share.
inline constexpr const char* kAddCommentPath = "/app/addComment.php";
inline constexpr const char* kAccountUpdatePath = "/app/accountUpdate.php";
inline constexpr const char* kDelAccountPath = "/app/delAccount.php";

// "packge=...&comment=...&userid=...", each value form-encoded: feedback and account update.
std::string commentRequestBody(const std::string& packge, const std::string& comment,
                               const std::string& userId);
// "packge=...&userid=...": account deletion, which carries no comment field.
std::string deleteRequestBody(const std::string& packge, const std::string& userId);

// The tags of a form's buttons: send, leave (cancel or back), and the result dialog's back.
inline constexpr int kSendTag = 1;
inline constexpr int kLeaveTag = 2;
inline constexpr int kDialogBackTag = 3;

enum class FormButtonAction { Ignore, Send, Leave };

// What a touch on a form button does. Only a touch lifted on the button acts; send and leave
// act while the result dialog is hidden, the dialog's back only while it is shown.
FormButtonAction formButtonAction(int tag, bool touchEnded, bool dialogShown);

}  // namespace wf

#pragma once

#include <string>

namespace wf {

// The three posts to the account web service and the button rules their forms share.
inline constexpr const char* kAddCommentPath = "/app/addComment.php";
inline constexpr const char* kAccountUpdatePath = "/app/accountUpdate.php";
inline constexpr const char* kDelAccountPath = "/app/delAccount.php";

// "packge=...&comment=...&userid=...&postid=...", each value form-encoded: feedback and account
// update. The postid, last, names the request so that the service stores a retry only once.
std::string commentRequestBody(const std::string& packge, const std::string& comment,
                               const std::string& userId, const std::string& postid);
// "packge=...&userid=...&postid=...": account deletion, which carries no comment field.
std::string deleteRequestBody(const std::string& packge, const std::string& userId,
                              const std::string& postid);

// What the result dialog shows in place of its picture while the post is out, and once it
// was not acknowledged in time.
inline constexpr const char* kSendingText = "正在发送…";
inline constexpr const char* kNotSentText = "未能发送，联网后会自动发送";
// The question asked before an account deletion is posted.
inline constexpr const char* kDeleteConfirmText = "确定要注销账号吗？";
// The deletion's result: what it also removed from the device.
inline constexpr const char* kErasedText = "本机的学习记录和错题本已删除";

// The tags of a form's buttons: send, leave (cancel or back), and the result dialog's back.
inline constexpr int kSendTag = 1;
inline constexpr int kLeaveTag = 2;
inline constexpr int kDialogBackTag = 3;

enum class FormButtonAction { Ignore, Send, Leave };

// What a touch on a form button does. Only a touch lifted on the button acts; send and leave
// act while the result dialog is hidden, the dialog's back only while it is shown.
FormButtonAction formButtonAction(int tag, bool touchEnded, bool dialogShown);

}  // namespace wf

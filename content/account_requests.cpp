/*
 * Builds the form bodies of the account posts and turns a touch on a form button into an action;
 * nothing here sends or stores anything, so the caller must post the body and carry out the
 * action.
 */
#include "content/account_requests.h"

#include "engine/base/form_encoding.h"

namespace wf {

std::string commentRequestBody(const std::string& packge, const std::string& comment,
                               const std::string& userId, const std::string& postid) {
  return engine::formBody(
      {{"packge", packge}, {"comment", comment}, {"userid", userId}, {"postid", postid}});
}

std::string deleteRequestBody(const std::string& packge, const std::string& userId,
                              const std::string& postid) {
  return engine::formBody({{"packge", packge}, {"userid", userId}, {"postid", postid}});
}

FormButtonAction formButtonAction(int tag, bool touchEnded, bool dialogShown) {
  if (!touchEnded) return FormButtonAction::Ignore;
  switch (tag) {
    case kSendTag:
      return dialogShown ? FormButtonAction::Ignore : FormButtonAction::Send;
    case kLeaveTag:
      return dialogShown ? FormButtonAction::Ignore : FormButtonAction::Leave;
    // Back in the dialog yields the same Leave as the form's own leave button, which is ignored
    // while the dialog covers it.
    case kDialogBackTag:
      return dialogShown ? FormButtonAction::Leave : FormButtonAction::Ignore;
    default:
      return FormButtonAction::Ignore;
  }
}

}  // namespace wf

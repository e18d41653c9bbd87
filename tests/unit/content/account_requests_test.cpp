/*
 * Checks the text sent to the account service and the rule that turns a touched button into an
 * action. The request bodies are compared as whole strings, so field names, field order and
 * percent-encoding are all fixed here. Addresses and button actions run from tables of cases.
 */
#include "content/account_requests.h"

#include <gtest/gtest.h>

#include "content/service_url.h"

namespace wf {
namespace {

TEST(AccountRequestsTest, BodiesCarryTheirFieldsInOrderWithEncodedValues) {
  const std::string id = "0123456789abcdef0123456789abcdef";
  // Sent raw, this comment would split into extra fields at & and =. Encoded, & becomes %26, =
  // %3D, + %2B, % %25, and the space %20 rather than a plus.
  EXPECT_EQ(commentRequestBody("com.marowind.larkspur", "a&b=c+d%e f", "1700000000", id),
            "packge=com.marowind.larkspur&comment=a%26b%3Dc%2Bd%25e%20f&userid=1700000000"
            "&postid=" +
                id);
  // Empty values keep their names and equals signs, so the body still has all four fields.
  EXPECT_EQ(commentRequestBody("p", "", "", ""), "packge=p&comment=&userid=&postid=");
  EXPECT_EQ(deleteRequestBody("com.marowind.larkspur", "42", id),
            "packge=com.marowind.larkspur&userid=42&postid=" + id);
}

TEST(AccountRequestsTest, PathsAreAppendedToTheBaseUnchanged) {
  struct Case {
    const char* base;
    const char* path;
    const char* url;
  };
  // Slashes at the end of the base are dropped before the path is added, however many there are,
  // while a folder such as /base is kept.
  const Case cases[] = {
      {"http://127.0.0.1:8737", kAddCommentPath, "http://127.0.0.1:8737/app/addComment.php"},
      {"https://h.example/", kAccountUpdatePath, "https://h.example/app/accountUpdate.php"},
      {"http://h//", kDelAccountPath, "http://h/app/delAccount.php"},
      {"http://h/base", kDelAccountPath, "http://h/base/app/delAccount.php"},
      {"", kAddCommentPath, "/app/addComment.php"},
  };
  for (const Case& c : cases) EXPECT_EQ(serviceUrl(c.base, c.path), c.url) << c.base;
}

TEST(AccountRequestsTest, ButtonsActOnlyOnALiftedTouchAndByTheDialogState) {
  using A = FormButtonAction;
  struct Case {
    int tag;
    bool ended;
    bool dialogShown;
    A action;
  };
  // Send and leave act only while the dialog is hidden, the dialog's back button only while it is
  // shown, and none of them before the touch has ended.
  const Case cases[] = {
      {kSendTag, true, false, A::Send},
      {kSendTag, true, true, A::Ignore},
      {kLeaveTag, true, false, A::Leave},
      {kLeaveTag, true, true, A::Ignore},
      {kDialogBackTag, true, true, A::Leave},
      {kDialogBackTag, true, false, A::Ignore},
      {kSendTag, false, false, A::Ignore},
      {kDialogBackTag, false, true, A::Ignore},
      {0, true, false, A::Ignore},
      {4, true, true, A::Ignore},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formButtonAction(c.tag, c.ended, c.dialogShown), c.action)
        << c.tag << " ended " << c.ended << " dialog " << c.dialogShown;
  }
}

}  // namespace
}  // namespace wf

#include <gtest/gtest.h>

#include <csignal>

#include "engine/ui/container.h"

#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "support/account_forms.h"
#include "support/local_server.h"
#include "support/parent_gate.h"
#include "support/scripted_peer.h"

namespace wf {
namespace {

using test::AppHarness;

// Runs frames until the background work of the app is over (the posts are answered).
bool settle(AppHarness& app) {
  for (int i = 0; i < 20000 && app.engine().queue().workInFlight(); ++i) app.frames(1);
  app.frames(1);
  return !app.engine().queue().workInFlight();
}

// Opens the form, types the text (a form with a text field), presses send, waits until the post
// has been answered and goes back to the menu.
void sendThrough(AppHarness& app, std::unique_ptr<engine::Scene> form, const std::string& name,
                 const test::FormSpots& spots, const std::string& text) {
  SCOPED_TRACE(name);
  app.show(std::move(form));
  ASSERT_TRUE(app.untilScene(name, 1));
  if (!text.empty()) {
    ASSERT_TRUE(test::typeInto(app, spots, text));
  }
  app.tap(spots.sendX, spots.sendY);
  // The deletion form asks a parent first.
  if (name == "DelAccountSence") test::passParentGate(app);
  ASSERT_TRUE(settle(app));
  app.back();
  ASSERT_TRUE(app.untilScene("MenuSence", 2));
}

class AccountPostsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.start(content.path(), error)) << error;
    ASSERT_TRUE(test::bootForForms(app, "1700000000", server.base()));
  }
  test::ScratchDir content;
  test::LocalServer server;
  AppHarness app;
};

TEST_F(AccountPostsTest, TheThreeFormsPostWhatWasTypedAndTheServerStoresItIntact) {
  const std::string hard = "a&b=c+d%e f 100%\n第二行：你好，世界\nend";
  sendThrough(app, CommentSence::createScene(1), "CommentSence", test::kCommentSpots, hard);
  sendThrough(app, AccountUpdateSence::createScene(1), "AccountUpdateSence", test::kUpdateSpots,
              " 更新 = yes&");
  sendThrough(app, DelAccountSence::createScene(1), "DelAccountSence", test::kDeleteSpots, "");

  const std::string packge = "com.marowind.larkspur";
  EXPECT_EQ(server.storedRequests(),
            (std::vector<std::string>{
                "addComment|" + packge + "|1700000000|" + hard + "|received",
                "accountUpdate|" + packge + "|1700000000|" + hard + " 更新 = yes&|received",
                "delAccount|" + packge + "|1700000000|<none>|pending",
            }));
  EXPECT_EQ(app.settings().getString("user_comment", "?"), "");
}

TEST_F(AccountPostsTest, AnUnreachableServiceStillShowsTheDialogAndStoresTheText) {
  // The server stops: nothing listens on its port any more.
  ASSERT_EQ(server.stop(SIGTERM), 0);
  app.show(CommentSence::createScene(4));
  ASSERT_TRUE(app.untilScene("CommentSence", 1));
  ASSERT_TRUE(test::typeInto(app, test::kCommentSpots, "still here"));
  app.tap(test::kCommentSpots.sendX, test::kCommentSpots.sendY);
  auto* form = app.runningLayer<CommentSence>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->getResultDialog()->isVisible());
  EXPECT_EQ(app.settings().getString("user_comment", "?"), "still here");
  ASSERT_TRUE(settle(app));
  // The app goes on: the dialog's back button leads to the menu.
  app.tap(test::kDialogBackX, test::kDialogBackY);
  EXPECT_TRUE(app.untilScene("MenuSence", 2));
  EXPECT_EQ(app.traceEvents("http").size(), 1u);
}

TEST(AccountPostsStall, AServiceThatNeverAnswersHoldsNoInputAndTheLimitEndsTheWait) {
  test::ScriptedPeer peer(
      [](const std::string&, test::PeerConnection& connection) { connection.stall(60); });
  AppHarness app;
  ASSERT_TRUE(test::bootForForms(app, "7", peer.url(""), engine::TransferLimits{1, 1}));
  app.show(CommentSence::createScene(2));
  ASSERT_TRUE(app.untilScene("CommentSence", 1));
  ASSERT_TRUE(test::typeInto(app, test::kCommentSpots, "anyone there?"));
  app.tap(test::kCommentSpots.sendX, test::kCommentSpots.sendY);
  EXPECT_TRUE(app.runningLayer<CommentSence>()->getResultDialog()->isVisible());
  EXPECT_EQ(app.settings().getString("user_comment", "?"), "anyone there?");

  // The post hangs: app time holds, but the back key is taken at once.
  ASSERT_TRUE(app.engine().queue().workInFlight());
  const double heldAt = app.engine().appTime();
  app.back();
  EXPECT_TRUE(app.engine().queue().workInFlight());
  EXPECT_EQ(app.engine().appTime(), heldAt);
  auto replaces = app.traceEvents("replace");
  ASSERT_FALSE(replaces.empty());
  EXPECT_TRUE(test::hasFields(replaces.back(), {{"name", "MenuSence"}}));
  // The no-progress limit ends the transfer and time, with the fade, goes on.
  EXPECT_TRUE(app.untilScene("MenuSence", 3));
  EXPECT_FALSE(app.engine().queue().workInFlight());

  std::vector<std::string> heads = peer.requests();
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].rfind("POST /app/addComment.php ", 0), 0u) << heads[0];
  EXPECT_EQ(test::ScriptedPeer::header(heads[0], "Content-Type"),
            "application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace wf

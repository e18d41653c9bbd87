#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>
#include <optional>
#include <regex>

#include "engine/engine.h"
#include "engine/net/outbox.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/container.h"

#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "support/account_forms.h"
#include "support/http_request.h"
#include "support/local_server.h"
#include "support/raw_http.h"
#include "support/scripted_peer.h"

namespace wf {
namespace {

using test::AppHarness;

// Runs frames until the background work of the app is over (the posts are answered).
// What an answer starts (the outbox's next post) is waited for too.
bool settle(AppHarness& app) {
  for (int i = 0; i < 20000; ++i) {
    if (!app.engine().queue().workInFlight() && app.engine().queue().empty()) return true;
    app.frames(1);
  }
  return false;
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
  test::pressSend(app, spots);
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
  // Each acknowledged: stored with the postid it was sent with, and gone from the outbox.
  std::vector<std::string> sent;
  for (const auto& event : app.traceEvents("outbox", {{"queued", false}}))
    sent.push_back(event.at("postid").asString());
  EXPECT_EQ(server.storedPostIds(), sent);
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_TRUE(test::outboxRows(app).empty());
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
  EXPECT_EQ(test::dialogStatus(form->getResultDialog()), test::kNotSentText);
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
  engine::Container* dialog = app.runningLayer<CommentSence>()->getResultDialog();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(test::dialogStatus(dialog), test::kSendingText);
  EXPECT_FALSE(test::dialogPictureShown(dialog));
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

// The postid a post of this run carried: the last field of its body.
std::string postidOf(const std::string& body) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(body, m, std::regex("&postid=([0-9a-f]{32})$"))) << body;
  return m.size() > 1 ? m[1].str() : "";
}

// Sends a feedback text to `accountUrl`, which does not acknowledge it: the form says so and the
// post stays in the outbox. Gives the post's postid.
std::string sendUnacknowledged(AppHarness& app, const std::string& accountUrl,
                               const std::string& text) {
  if (!test::bootForForms(app, "5", accountUrl, engine::TransferLimits{2, 2, 2})) return "";
  app.show(CommentSence::createScene(1));
  EXPECT_TRUE(app.untilScene("CommentSence", 1));
  EXPECT_TRUE(test::typeInto(app, test::kCommentSpots, text));
  app.tap(test::kCommentSpots.sendX, test::kCommentSpots.sendY);
  engine::Container* dialog = app.runningLayer<CommentSence>()->getResultDialog();
  EXPECT_TRUE(settle(app));
  EXPECT_EQ(test::dialogStatus(dialog), test::kNotSentText);
  EXPECT_FALSE(test::dialogPictureShown(dialog));
  std::string postid = postidOf(app.traceEvents("http").back().at("body").asString());
  std::vector<std::string> rows = test::outboxRows(app);
  EXPECT_EQ(rows.size(), 1u);
  if (!rows.empty()) {
    EXPECT_EQ(rows[0].rfind(postid + "|", 0), 0u) << rows[0];
  }
  return postid;
}

// The next start of the app on the same writable root, with the service reachable: the start
// sends what waits in the outbox.
bool startAgain(AppHarness& app, const std::string& accountUrl) {
  if (!app.bootEngine()) return false;
  app.engine().setServiceUrls("", accountUrl);
  app.startApp();
  return settle(app);
}

// A peer in front of the local server standing for the network: while off it takes each post
// and closes without an answer; while forwarding it hands the post on to the server first (the
// answer is lost on the way back); while relaying it passes the server's answer back too.
class NetworkPeer {
 public:
  enum class Mode { Off, ForwardAndDrop, Relay };
  explicit NetworkPeer(const test::LocalServer& server)
      : peer_([this, &server](const std::string& head, test::PeerConnection& connection) {
          std::size_t split = head.find("\r\n\r\n");
          if (split == std::string::npos) return;
          std::string body = head.substr(split + 4);
          std::size_t length = std::stoul(test::ScriptedPeer::header(head, "Content-Length"));
          if (!connection.receive(body, length, 5) || mode_ == Mode::Off) return;
          std::string path = head.substr(5, head.find(' ', 5) - 5);
          test::HttpReply reply = test::httpRequest(server.base() + path, &body);
          if (mode_ == Mode::Relay)
            connection.send(
                test::ScriptedPeer::answer(static_cast<int>(reply.status), {}, reply.body));
        }) {}
  void setMode(Mode mode) { mode_ = mode; }
  std::string url() const { return peer_.url(""); }

 private:
  std::atomic<Mode> mode_{Mode::Off};
  test::ScriptedPeer peer_;
};

TEST(AccountOutbox, APostNoServiceTookIsSentAtTheNextStartAndStoredOnce) {
  test::ScratchDir content;
  std::string error;
  struct Case {
    const char* what;
    bool listening;  // false: nothing listens on the port until the server comes
  };
  const Case cases[] = {{"nothing listens", false}, {"the peer never answers", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int port = test::freeLoopbackPort();
    ASSERT_GT(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    AppHarness app;
    std::string postid;
    {
      std::optional<test::ScriptedPeer> silent;
      if (c.listening) {
        silent.emplace(
            [](const std::string&, test::PeerConnection& connection) { connection.stall(30); },
            port);
      }
      postid = sendUnacknowledged(app, url, c.what);
      ASSERT_FALSE(postid.empty());
    }
    // The service comes back where it was.
    test::LocalServer server;
    ASSERT_TRUE(server.start(content.path(), error, "", port)) << error;
    EXPECT_TRUE(server.storedPostIds().empty());

    ASSERT_TRUE(startAgain(app, url));
    EXPECT_EQ(server.storedPostIds(), std::vector<std::string>{postid});
    EXPECT_EQ(server.storedRequests(),
              std::vector<std::string>{std::string("addComment|com.marowind.larkspur|5|") + c.what +
                                       "|received"});
    EXPECT_TRUE(test::outboxRows(app).empty());
    EXPECT_EQ(app.countEvents("outbox", {{"postid", postid}, {"queued", false}}), 1u);
    // A start with nothing waiting sends nothing.
    ASSERT_TRUE(startAgain(app, url));
    EXPECT_EQ(app.countEvents("http"), 0u);
    EXPECT_EQ(server.storedPostIds(), std::vector<std::string>{postid});
  }
}

TEST(AccountOutbox, AnAcknowledgementLostOnTheWayLeavesOneRowAfterTheRetry) {
  test::ScratchDir content;
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(content.path(), error)) << error;
  NetworkPeer network(server);
  network.setMode(NetworkPeer::Mode::ForwardAndDrop);
  AppHarness app;
  const std::string postid = sendUnacknowledged(app, network.url(), "lost answer");
  ASSERT_FALSE(postid.empty());
  // The service has it, the app does not know.
  EXPECT_EQ(server.storedPostIds(), std::vector<std::string>{postid});

  network.setMode(NetworkPeer::Mode::Relay);
  ASSERT_TRUE(startAgain(app, network.url()));
  auto http = app.traceEvents("http");
  ASSERT_EQ(http.size(), 1u);
  EXPECT_EQ(postidOf(http[0].at("body").asString()), postid);
  EXPECT_EQ(server.storedPostIds(), std::vector<std::string>{postid});
  EXPECT_TRUE(test::outboxRows(app).empty());
}

TEST(AccountOutbox, ANewPostGoesOutAfterWhatWaitedBeforeIt) {
  test::ScratchDir content;
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(content.path(), error)) << error;
  NetworkPeer network(server);
  AppHarness app;
  const std::string first = sendUnacknowledged(app, network.url(), "first");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(server.storedPostIds().empty());
  app.back();
  ASSERT_TRUE(app.untilScene("MenuSence", 2));
  // The network is back in the same run: the post that waited goes first, then the new one.
  network.setMode(NetworkPeer::Mode::Relay);
  app.show(AccountUpdateSence::createScene(1));
  ASSERT_TRUE(app.untilScene("AccountUpdateSence", 1));
  ASSERT_TRUE(test::typeInto(app, test::kUpdateSpots, " second"));
  app.tap(test::kUpdateSpots.sendX, test::kUpdateSpots.sendY);
  ASSERT_TRUE(settle(app));
  engine::Container* dialog = app.runningLayer<AccountUpdateSence>()->getResultDialog();
  EXPECT_EQ(test::dialogStatus(dialog), "");
  EXPECT_TRUE(test::dialogPictureShown(dialog));
  std::vector<std::string> ids = server.storedPostIds();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], first);
  EXPECT_TRUE(test::outboxRows(app).empty());
}

// A feedback post as the form makes it, sent through the engine's outbox.
std::string feedbackPost(AppHarness& app, const std::string& text) {
  const std::string postid = engine::newPostId();
  app.engine().outbox().send(
      {postid, "/app/addComment.php",
       "packge=com.marowind.larkspur&comment=" + text + "&userid=5&postid=" + postid},
      app.engine().wallTime(), {});
  return postid;
}

// Made while nothing listens, the posts wait; at the next start they reach the service in the
// order they were made, one at a time, each at the account address of that start.
TEST(AccountOutbox, WaitingPostsReachTheServiceOldestFirstAtTheAddressOfTheRun) {
  test::ScratchDir content;
  std::string error;
  const int gone = test::freeLoopbackPort();
  ASSERT_GT(gone, 0);
  AppHarness app;
  ASSERT_TRUE(test::bootForForms(app, "5", "http://127.0.0.1:" + std::to_string(gone),
                                 engine::TransferLimits{2, 2, 2}));
  std::vector<std::string> made;
  for (const char* text : {"first", "second", "third", "fourth"}) {
    made.push_back(feedbackPost(app, text));
    ASSERT_TRUE(settle(app));
  }
  EXPECT_EQ(test::outboxRows(app).size(), 4u);
  // Each new post tried what waited first: the oldest, never one after it.
  for (const auto& http : app.traceEvents("http"))
    EXPECT_NE(http.at("body").asString().find("&postid=" + made[0]), std::string::npos);

  // The service lives elsewhere now: the posts follow the address, not the one they were made at.
  test::LocalServer server;
  ASSERT_TRUE(server.start(content.path(), error)) << error;
  ASSERT_TRUE(startAgain(app, server.base()));
  EXPECT_EQ(server.storedPostIds(), made);
  for (const auto& http : app.traceEvents("http"))
    EXPECT_EQ(http.at("url").asString(), server.base() + "/app/addComment.php");
  EXPECT_TRUE(test::outboxRows(app).empty());
}

// A post the service refuses holds up nothing after it, and after three refusals it is kept
// aside and sent no more.
TEST(AccountOutbox, ARefusedPostNeverBlocksTheOthersAndIsHeldAfterThreeRefusals) {
  std::mutex lock;
  std::vector<std::string> received;
  test::ScriptedPeer service([&](const std::string& head, test::PeerConnection& connection) {
    const std::size_t split = head.find("\r\n\r\n");
    if (split == std::string::npos) return;
    std::string body = head.substr(split + 4);
    const std::size_t length = std::stoul(test::ScriptedPeer::header(head, "Content-Length"));
    if (!connection.receive(body, length, 5)) return;
    {
      std::lock_guard guard(lock);
      received.push_back(body);
    }
    const bool bad = body.find("comment=bad") != std::string::npos;
    connection.send(test::ScriptedPeer::answer(bad ? 400 : 200, {}, bad ? "refused" : "ok"));
  });
  AppHarness app;
  ASSERT_TRUE(test::bootForForms(app, "5", service.url(""), engine::TransferLimits{2, 2, 2}));
  const std::string bad = feedbackPost(app, "bad");
  ASSERT_TRUE(settle(app));
  const std::string good = feedbackPost(app, "good");
  ASSERT_TRUE(settle(app));
  // The refused one went first both times; the good one was taken behind it.
  EXPECT_EQ(app.countEvents("outbox", {{"postid", good}, {"queued", false}}), 1u);
  EXPECT_EQ(test::outboxRows(app).size(), 1u);
  auto sendsOf = [&](const std::string& postid) {
    std::lock_guard guard(lock);
    return std::count_if(received.begin(), received.end(), [&](const std::string& b) {
      return b.find("&postid=" + postid) != std::string::npos;
    });
  };
  EXPECT_EQ(sendsOf(bad), 2);
  // The third refusal holds it; later starts send it no more, and it stays stored.
  ASSERT_TRUE(startAgain(app, service.url("")));
  EXPECT_EQ(app.countEvents("outbox", {{"postid", bad}, {"held", true}}), 1u);
  ASSERT_TRUE(startAgain(app, service.url("")));
  EXPECT_EQ(sendsOf(bad), 3);
  EXPECT_EQ(app.countEvents("http"), 0u);
  EXPECT_EQ(test::outboxRows(app).size(), 1u);
  EXPECT_EQ(sendsOf(good), 1);
}

// No more than 500 posts wait: the oldest go, each drop traced.
TEST(AccountOutbox, AtMostFiveHundredPostsWaitAndTheOldestGoFirst) {
  const int gone = test::freeLoopbackPort();
  ASSERT_GT(gone, 0);
  AppHarness app;
  ASSERT_TRUE(test::bootForForms(app, "5", "http://127.0.0.1:" + std::to_string(gone),
                                 engine::TransferLimits{2, 2, 2}));
  std::vector<engine::SqlStatement> rows;
  for (int i = 0; i < 504; ++i) {
    rows.push_back(
        {"INSERT INTO outbox (postid, url, body, queued, route) VALUES (?, '', ?, ?, ?)",
         {engine::SqlValue("old" + std::to_string(i)), engine::SqlValue("x"),
          engine::SqlValue(static_cast<double>(i)), engine::SqlValue("/app/addComment.php")}});
  }
  std::string error;
  ASSERT_TRUE(app.settings().run(rows, error)) << error;
  const std::string newest = feedbackPost(app, "newest");
  ASSERT_TRUE(settle(app));
  const std::vector<std::string> kept = test::outboxRows(app);
  ASSERT_EQ(kept.size(), 500u);
  EXPECT_EQ(kept.front().rfind("old5|", 0), 0u) << kept.front();
  EXPECT_EQ(kept.back().rfind(newest + "|", 0), 0u);
  const auto dropped = app.traceEvents("outbox", {{"dropped", true}});
  ASSERT_EQ(dropped.size(), 5u);
  EXPECT_EQ(dropped.front().at("postid").asString(), "old0");
}

// A post an earlier version stored with its whole address keeps its path as its route.
TEST(AccountOutbox, APostStoredWithAWholeAddressGoesToTheAddressOfTheRun) {
  test::ScratchDir content;
  std::string error;
  test::LocalServer server;
  ASSERT_TRUE(server.start(content.path(), error)) << error;
  AppHarness app;
  ASSERT_TRUE(test::bootForForms(app, "5", server.base()));
  ASSERT_TRUE(app.settings().run(
      {{"DROP TABLE outbox", {}},
       {"CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
        "postid TEXT NOT NULL UNIQUE, url TEXT NOT NULL, "
        "body TEXT NOT NULL, queued REAL NOT NULL)",
        {}},
       {"INSERT INTO outbox (postid, url, body, queued) VALUES (?, ?, "
        "?, 1)",
        {std::string(32, 'a'), std::string("http://old.example:1/app/addComment.php"),
         std::string("packge=com.marowind.larkspur&comment=old&userid=5"
                     "&postid=") +
             std::string(32, 'a')}}},
      error))
      << error;
  ASSERT_TRUE(startAgain(app, server.base()));
  EXPECT_EQ(server.storedPostIds(), std::vector<std::string>{std::string(32, 'a')});
  EXPECT_TRUE(test::outboxRows(app).empty());
}

}  // namespace
}  // namespace wf

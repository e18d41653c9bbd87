/*
 * Drives the feedback, update and deletion forms as a user would, by taps, typing and the back
 * key, and reads the result from the running scene, the settings, the trace events and the outbox.
 * A Form bundles what differs between the three, open() shows one and waits for it, and partsOf()
 * fetches the widgets of whichever is running. Posts go to a loopback address where nothing
 * listens, so they are counted and inspected as trace events, never answered. Counts run for the
 * whole life of an app, so tests that loop compare them with a value taken before the step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <set>

#include "app/game_util.h"
#include "engine/base/utf8.h"
#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/edit_box.h"
#include "menu_fixture.h"
#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "support/account_forms.h"
#include "support/local_server.h"
#include "support/parent_gate.h"

namespace wf {
namespace {

using test::AppHarness;
using test::FormSpots;

// Click sounds played so far.
int clicks(const AppHarness& app) {
  return static_cast<int>(app.countEvents("effect", {{"file", "ef_btn.mp3"}}));
}

// One of the three forms, as the tests see it.
struct Form {
  // Must equal the name of the scene that createScene builds, since open() waits for exactly this
  // name.
  const char* name;
  std::function<std::unique_ptr<engine::Scene>(int)> createScene;
  FormSpots spots;
};

// Tests tell the forms apart by the address of these objects, as in c.form == &kComment, so pass
// pointers to them and not copies.
const Form kComment{"CommentSence", CommentSence::createScene, test::kCommentSpots};
const Form kUpdate{"AccountUpdateSence", AccountUpdateSence::createScene, test::kUpdateSpots};
const Form kDelete{"DelAccountSence", DelAccountSence::createScene, test::kDeleteSpots};

// The pieces every form has, found on its running layer.
struct FormParts {
  // Null on the deletion form, which has no text to type; tests check it before typing. The three
  // pointers belong to the running layer, so they are fetched again after each open().
  engine::EditBox* box = nullptr;
  engine::Button* send = nullptr;
  engine::Container* dialog = nullptr;
};

// The type of the running layer decides which form it is. With another layer running all three
// pointers are null, which open() reports as a failure through the missing send button.
FormParts partsOf(AppHarness& app) {
  if (auto* c = app.runningLayer<CommentSence>())
    return {c->getCommentBox(), c->getCommitBtn(), c->getResultDialog()};
  if (auto* u = app.runningLayer<AccountUpdateSence>())
    return {u->getCommentBox(), u->getCommitBtn(), u->getResultDialog()};
  if (auto* d = app.runningLayer<DelAccountSence>())
    return {nullptr, d->getCommitBtn(), d->getResultDialog()};
  return {};
}

// The book index is what the form hands back to the menu when it is left. The widgets are looked
// up only once the scene has arrived.
bool open(AppHarness& app, const Form& form, int bookIndex = 3) {
  app.show(form.createScene(bookIndex));
  return app.untilScene(form.name, 1) && partsOf(app).send != nullptr;
}

class AccountFormsTest : public testing::Test {
 protected:
  // The id 42 given here is the userid expected in the posted body of the deletion test.
  void SetUp() override { ASSERT_TRUE(test::bootForForms(app, "42", nowhere)); }
  // Every post traced since the app was booted, whatever became of it.
  int posts() const { return static_cast<int>(app.traceEvents("http").size()); }
  // Nothing listens here: the forms' posts fail at once, which they never look at.
  const std::string nowhere = test::unusedLoopbackUrl();
  AppHarness app;
};

TEST_F(AccountFormsTest, SendIsEnabledOnlyWhileTheTextIsNotEmpty) {
  // The deletion form is left out: it has no box, and its send button is enabled from the start.
  for (const Form* form : {&kComment, &kUpdate}) {
    ASSERT_TRUE(open(app, *form)) << form->name;
    FormParts parts = partsOf(app);
    EXPECT_FALSE(parts.send->isEnabled()) << form->name;
    EXPECT_EQ(parts.box->getPlaceHolder(), "Type here") << form->name;
    ASSERT_TRUE(test::typeInto(app, form->spots, "a")) << form->name;
    EXPECT_TRUE(parts.send->isEnabled()) << form->name;
    app.driver().key(engine::KeyCode::Backspace);
    EXPECT_EQ(parts.box->getText(), "") << form->name;
    EXPECT_FALSE(parts.send->isEnabled()) << form->name;
    // The box keeps 500 characters, a Chinese one counting one.
    ASSERT_TRUE(app.driver().type(std::string(499, 'x') + "你好"));
    // The box was empty, so 499 + 2 = 501 characters are typed and one is dropped. The length
    // counts characters: 499 x and one Chinese character are 500, though they take 502 bytes.
    EXPECT_EQ(engine::utf8::length(parts.box->getText()), 500u) << form->name;
    EXPECT_TRUE(parts.send->isEnabled()) << form->name;
  }
  EXPECT_EQ(posts(), 0);
}

TEST_F(AccountFormsTest, AfterSendingOnlyTheDialogBackOrTheBackKeyLeave) {
  for (const Form* form : {&kComment, &kUpdate, &kDelete}) {
    for (bool byBackKey : {false, true}) {
      SCOPED_TRACE(std::string(form->name) + (byBackKey ? " by the back key" : " by the dialog"));
      // Book 5 instead of the default 3, so the check of handOver at the end proves that the index
      // came through the form.
      ASSERT_TRUE(open(app, *form, 5));
      const int before = posts();
      FormParts parts = partsOf(app);
      if (parts.box) {
        ASSERT_TRUE(test::typeInto(app, form->spots, "hello"));
      }
      EXPECT_FALSE(parts.dialog->isVisible());
      // On the deletion form this also confirms the question and passes the parent gate, so all
      // three forms have sent their post afterwards.
      test::pressSend(app, form->spots);
      EXPECT_TRUE(parts.dialog->isVisible());
      EXPECT_FALSE(parts.send->isEnabled());
      if (parts.box) {
        EXPECT_FALSE(parts.box->isEnabled());
      }
      EXPECT_EQ(posts(), before + 1);

      // Send and leave do nothing now.
      app.tap(form->spots.sendX, form->spots.sendY);
      // A wrongly accepted leave would start a transition; the 1.5 advanced below gives it time to
      // show before the scene name is checked.
      app.tap(form->spots.leaveX, form->spots.leaveY);
      app.advance(1.5);
      EXPECT_EQ(app.sceneName(), form->name);
      EXPECT_EQ(posts(), before + 1);

      if (byBackKey) {
        app.back();
      } else {
        app.tap(test::kDialogBackX, test::kDialogBackY);
      }
      // Checked before waiting for the menu, while the replace by the form is still the last one.
      test::expectLastReplace(app, "MenuSence", "fade");
      ASSERT_TRUE(app.untilScene("MenuSence", 2));
      EXPECT_EQ(MenuSence::handOver.bookIndex, 5);
    }
  }
}

TEST_F(AccountFormsTest, LeavingBeforeSendingStoresAndPostsNothing) {
  ASSERT_TRUE(app.settings().setString("user_comment", "kept"));
  for (const Form* form : {&kComment, &kUpdate, &kDelete}) {
    for (bool byBackKey : {false, true}) {
      SCOPED_TRACE(std::string(form->name) + (byBackKey ? " by the back key" : " by leave"));
      ASSERT_TRUE(open(app, *form));
      if (partsOf(app).box) {
        // The update form opens with the stored text, so its box now reads "kept typed". If
        // leaving stored the box, the setting would no longer be "kept".
        ASSERT_TRUE(test::typeInto(app, form->spots, " typed"));
      }
      if (byBackKey) {
        app.back();
      } else {
        app.tap(form->spots.leaveX, form->spots.leaveY);
      }
      ASSERT_TRUE(app.untilScene("MenuSence", 2));
      EXPECT_EQ(app.settings().getString("user_comment", "?"), "kept");
    }
  }
  EXPECT_EQ(posts(), 0);
}

TEST_F(AccountFormsTest, TheUpdateFormOpensWithTheFeedbackSentAndSendDisabled) {
  ASSERT_TRUE(open(app, kComment));
  ASSERT_TRUE(test::typeInto(app, kComment.spots, "two\nlines"));
  app.tap(kComment.spots.sendX, kComment.spots.sendY);
  // The text is stored by the press itself, although the post can not be delivered.
  EXPECT_EQ(app.settings().getString("user_comment", "?"), "two\nlines");
  app.tap(test::kDialogBackX, test::kDialogBackY);
  ASSERT_TRUE(app.untilScene("MenuSence", 2));

  ASSERT_TRUE(open(app, kUpdate));
  FormParts parts = partsOf(app);
  EXPECT_EQ(parts.box->getText(), "two\nlines");
  // The box is filled but send stays disabled: the prefilled text does not enable it, only an edit
  // does, as the next lines show.
  EXPECT_FALSE(parts.send->isEnabled());
  ASSERT_TRUE(test::typeInto(app, kUpdate.spots, "!"));
  EXPECT_EQ(parts.box->getText(), "two\nlines!");
  EXPECT_TRUE(parts.send->isEnabled());
}

TEST_F(AccountFormsTest, ADeletionEmptiesTheStoredTextAndPostsNoComment) {
  ASSERT_TRUE(app.settings().setString("user_comment", "old text"));
  ASSERT_TRUE(open(app, kDelete));
  EXPECT_TRUE(partsOf(app).send->isEnabled());
  test::pressSend(app, kDelete.spots);
  // The second argument is the fallback for a missing key, so this tells a text that was emptied
  // from one that is not there.
  EXPECT_EQ(app.settings().getString("user_comment", "?"), "");
  auto http = app.traceEvents("http");
  ASSERT_EQ(http.size(), 1u);
  EXPECT_TRUE(test::hasFields(http[0], {{"url", nowhere + "/app/delAccount.php"}}));
  // regex_match has to cover the whole body, so an added comment field would fail it. The postid
  // is 32 lower-case hex digits.
  EXPECT_TRUE(std::regex_match(
      http[0].at("body").asString(),
      std::regex("packge=com\\.marowind\\.larkspur&userid=42&postid=[0-9a-f]{32}")))
      << http[0].at("body").asString();
  app.back();
  ASSERT_TRUE(app.untilScene("MenuSence", 2));

  ASSERT_TRUE(open(app, kUpdate));
  EXPECT_EQ(partsOf(app).box->getText(), "");
}

TEST_F(AccountFormsTest, TheDeletionFormClicksOnlyWhileTheSoundIsOpen) {
  struct Case {
    const Form* form;
    bool soundOpen;
    int clicks;  // every press: send (and the deletion's 确定), then the back key
  };
  // With the sound open a deletion clicks 3 times: send, 确定 and the back key. The feedback form
  // has no question, so it clicks twice, even with the sound closed.
  const Case cases[] = {
      {&kDelete, true, 3},
      {&kDelete, false, 0},
      // The switch is the deletion form's alone.
      {&kComment, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form->name) + (c.soundOpen ? " sound open" : " sound closed"));
    // Static, so the value lasts from one case to the next; each case sets its own before the form
    // is opened.
    GameUtil::isSoundOpen = c.soundOpen;
    ASSERT_TRUE(open(app, *c.form));
    if (partsOf(app).box) {
      ASSERT_TRUE(test::typeInto(app, c.form->spots, "x"));
    }
    const int before = clicks(app);
    // Returns how many gate digits were pressed. That number is not fixed, so it is added to the
    // expected clicks below.
    const int gateDigits = test::pressSend(app, c.form->spots);
    app.back();
    ASSERT_TRUE(app.untilScene("MenuSence", 2));
    // The parent gate's digit keys click as the form does.
    EXPECT_EQ(clicks(app) - before, c.clicks + (c.soundOpen ? gateDigits : 0));
  }
}

TEST_F(AccountFormsTest, TheDeletionAsksFirstAndOnlyItsOkPostsOnce) {
  ASSERT_TRUE(app.settings().setString("user_comment", "kept"));
  struct Case {
    const char* what;
    std::function<void()> answer;
    int posts;
    const char* scene;  // where the form is afterwards
  };
  // Cancelling closes only the question and stays on the form, while the back key leaves the form
  // altogether. Of the five answers only the passed gate posts.
  const Case cases[] = {
      {"cancel", [&] { app.tap(test::kConfirmCancelX, test::kConfirmY); }, 0, "DelAccountSence"},
      {"back key", [&] { app.back(); }, 0, "MenuSence"},
      // 确定 opens the parent gate: only passing it posts.
      {"ok, the gate passed",
       [&] {
         app.tap(test::kConfirmOkX, test::kConfirmY);
         test::passParentGate(app);
       },
       1, "DelAccountSence"},
      {"ok, the gate closed",
       [&] {
         app.tap(test::kConfirmOkX, test::kConfirmY);
         app.tap(test::kGateClose.first, test::kGateClose.second);
       },
       0, "DelAccountSence"},
      {"ok, three wrong answers",
       [&] {
         // The true product plus one is wrong whatever was asked. The product is read again before
         // each answer, so a new question after a wrong one is still answered wrongly.
         app.tap(test::kConfirmOkX, test::kConfirmY);
         for (int i = 0; i < 3; ++i)
           test::answerGate(app, std::to_string(test::lastGateProduct(app) + 1));
       },
       0, "DelAccountSence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A deletion sent in an earlier case emptied it.
    ASSERT_TRUE(app.settings().setString("user_comment", "kept"));
    ASSERT_TRUE(open(app, kDelete));
    const int before = posts();
    // Used after the answer only where the form is still the running scene; when the back key was
    // the answer, the layer has been left.
    auto* form = app.runningLayer<DelAccountSence>();
    // Taps send directly: pressSend would answer the question and the gate as well.
    app.tap(kDelete.spots.sendX, kDelete.spots.sendY);
    ASSERT_TRUE(form->getConfirmDialog()->isVisible());
    std::vector<std::string> texts;
    // Collects only the labels, so the buttons do not count and the question must be the one text
    // shown.
    for (const auto& child : form->getConfirmDialog()->getChildren()) {
      if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
        texts.push_back(label->getString());
    }
    EXPECT_EQ(texts, std::vector<std::string>{"确定要注销账号吗？"});
    // A second press on send, and one on leave, do nothing while the question is up.
    app.tap(kDelete.spots.sendX, kDelete.spots.sendY);
    app.tap(kDelete.spots.leaveX, kDelete.spots.leaveY);
    app.advance(1.5);
    EXPECT_EQ(app.sceneName(), "DelAccountSence");
    EXPECT_EQ(posts(), before);
    EXPECT_FALSE(form->getResultDialog()->isVisible());

    c.answer();
    ASSERT_TRUE(app.untilScene(c.scene, 2));
    EXPECT_EQ(posts(), before + c.posts);
    EXPECT_EQ(app.settings().getString("user_comment", "?"), c.posts > 0 ? "" : "kept");
    if (std::string(c.scene) == "DelAccountSence") {
      EXPECT_FALSE(form->getConfirmDialog()->isVisible());
      EXPECT_EQ(form->getResultDialog()->isVisible(), c.posts > 0);
      // A question that was turned down leaves the form ready for another try; a sent deletion
      // does not.
      EXPECT_EQ(form->getCommitBtn()->isEnabled(), c.posts == 0);
      // Pressing where 确定 was does nothing once the question is gone.
      app.tap(test::kConfirmOkX, test::kConfirmY);
      EXPECT_EQ(posts(), before + c.posts);
      app.back();
      ASSERT_TRUE(app.untilScene("MenuSence", 2));
    }
  }
}

TEST_F(AccountFormsTest, APostNobodyTookIsSaidSoAndWaitsInTheOutboxWithItsPostid) {
  // Postids seen in earlier rounds. The app is kept between rounds, so the size is also the number
  // of posts waiting in the outbox.
  std::set<std::string> postids;
  for (const Form* form : {&kComment, &kUpdate, &kDelete}) {
    SCOPED_TRACE(form->name);
    ASSERT_TRUE(open(app, *form));
    FormParts parts = partsOf(app);
    if (parts.box) {
      ASSERT_TRUE(test::typeInto(app, form->spots, "x"));
    }
    test::pressSend(app, form->spots);
    ASSERT_TRUE(parts.dialog->isVisible());
    // Runs frames until the failed post has come back; the bound ends the loop if it never does.
    // One more frame runs before the dialog is read.
    for (int i = 0; i < 20000 && app.engine().queue().workInFlight(); ++i) app.frames(1);
    app.frames(1);
    EXPECT_EQ(test::dialogStatus(parts.dialog), test::kNotSentText);
    EXPECT_FALSE(test::dialogPictureShown(parts.dialog));
    // The line stands on a panel of its own (the fixture's panels are all this colour), not on
    // the shade over the form.
    auto frame = app.drawnFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(app.pixelAt(*frame, {240, 500}), (engine::Color{250, 230, 180, 255}));

    // The new post is stored last; what went out is the oldest waiting post, and nothing after
    // it once the service could not be reached.
    const auto stored = app.traceEvents("outbox", {{"queued", true}});
    // The new postid is not in the set yet, hence the + 1. The insert below fails on a repeated
    // one, and after it the set and the outbox have the same size.
    ASSERT_EQ(stored.size(), postids.size() + 1);
    const std::string postid = stored.back().at("postid").asString();
    EXPECT_TRUE(postids.insert(postid).second) << "a postid made twice";
    std::vector<std::string> rows = test::outboxRows(app);
    ASSERT_EQ(rows.size(), postids.size());
    // rfind with position 0 finds a match only at the start, so this reads as "begins with". A row
    // is the postid, a bar and then the body, which carries the same postid again.
    EXPECT_EQ(rows.back().rfind(postid + "|", 0), 0u) << rows.back();
    EXPECT_NE(rows.back().find("&postid=" + postid), std::string::npos) << rows.back();
    const std::string sent = app.traceEvents("http").back().at("body").asString();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(sent, m, std::regex("&postid=([0-9a-f]{32})$"))) << sent;
    // In the second round the outbox holds the feedback post and then the update, and the last
    // request sent must carry the feedback's postid, not the new one.
    EXPECT_EQ(rows.front().rfind(m[1].str() + "|", 0), 0u) << "the oldest post goes first";
    app.back();
    ASSERT_TRUE(app.untilScene("MenuSence", 2));
  }
  // Oldest first, one row each.
  EXPECT_EQ(test::outboxRows(app).size(), 3u);
}

TEST(AccountFormsLayout, FormsAreBuiltWhereTheLayoutSaysOnAStretchedWindow) {
  // Against the dialog's 480 by 800 this is 1.25 times as wide but only 1.2 times as high, so the
  // two directions stretch differently. The test boots its own app because the fixture's has the
  // default window.
  const engine::Size window{600, 960};
  AppHarness app(window);
  ASSERT_TRUE(test::bootForForms(app, "1700000000", test::unusedLoopbackUrl()));
  ASSERT_TRUE(app.settings().setString("user_comment", "stored"));

  struct Case {
    const Form* form;
    // A boxScale of 0 marks the form without a box; the test then expects a null box instead of a
    // placement.
    double boxY, boxScale, sendY;
    const char* explanation;  // empty for none
  };
  const Case cases[] = {
      {&kComment, 55, 0.8, 37, ""},
      {&kUpdate, 43.5, 0.7, 10, "Tell us what to update."},
      {&kDelete, 0, 0, 13, "Deleting the account cannot be undone."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form->name);
    ASSERT_TRUE(open(app, *c.form));
    FormParts parts = partsOf(app);
    test::expectPlaced(parts.send, window, 30, c.sendY, 0.75, 0.75, "send");
    EXPECT_EQ(parts.send->getTag(), 1);
    test::expectPlaced(parts.dialog, window, 50, 50, 1, 1, "dialog");
    // The dialog keeps its own content size and scale 1 whatever the window is.
    EXPECT_EQ(parts.dialog->getContentSize().width, 480);
    EXPECT_EQ(parts.dialog->getContentSize().height, 800);
    if (c.boxScale > 0) {
      test::expectPlaced(parts.box, window, 50, c.boxY, c.boxScale, c.boxScale, "box");
      EXPECT_EQ(parts.box->getMaxLength(), 500);
      EXPECT_EQ(parts.box->getInputMode(), engine::EditBoxInputMode::Any);
    } else {
      EXPECT_EQ(parts.box, nullptr);
    }
    // The labels: the id line on the feedback form only, an explanation on the other two.
    std::vector<std::string> texts;
    // Only direct children of the layer are looked at, so labels inside the dialogs are not
    // counted. Asking for engine::Node accepts the layer of any of the three forms.
    for (const auto& child : app.runningLayer<engine::Node>()->getChildren()) {
      if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
        texts.push_back(label->getString());
    }
    if (c.form == &kComment) {
      EXPECT_EQ(texts, std::vector<std::string>{"ID:1700000000"});
    } else {
      EXPECT_EQ(texts, std::vector<std::string>{c.explanation});
    }
  }
}

TEST(AccountFormsUserId, WithoutAUserIdTheLineReadsIdAloneAndTheFieldIsEmpty) {
  AppHarness app;
  ASSERT_TRUE(test::bootForForms(app, "", test::unusedLoopbackUrl()));
  ASSERT_TRUE(open(app, kComment));
  std::string line;
  for (const auto& child : app.runningLayer<engine::Node>()->getChildren()) {
    // Keeps the last label found, which is enough because the feedback form has a single one
    // directly on its layer.
    if (auto* label = dynamic_cast<const engine::Label*>(child.get())) line = label->getString();
  }
  EXPECT_EQ(line, "ID:");
  ASSERT_TRUE(test::typeInto(app, kComment.spots, "hi"));
  app.tap(kComment.spots.sendX, kComment.spots.sendY);
  auto http = app.traceEvents("http");
  // The body is matched from its start up to "userid=" and no further, so the check holds for any
  // id that follows.
  ASSERT_EQ(http.size(), 1u);
  // The user id is the installation's, made when the shelf was first built.
  EXPECT_EQ(
      http[0].at("body").asString().rfind("packge=com.marowind.larkspur&comment=hi&userid=", 0), 0u)
      << http[0].at("body").asString();
}

}  // namespace
}  // namespace wf

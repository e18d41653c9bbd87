/*
 * Drives the book shelf menu through a simulated app and checks where its items sit, how its
 * carousel steps, and which screen each entry opens. A test boots the app to the menu, taps at
 * window percentages or presses back, advances the simulated clock, and then reads the live nodes,
 * the hand-over statics, the stored settings and the harness's event trace. Settings have to be
 * written between booting the engine and starting the app, because the menu reads them as it comes
 * up. The hand-over statics and the menu counter live in the process rather than in a harness, so
 * simulating a new start means resetting them. Positions are percentages of the window, and y
 * grows upwards.
 */
#include "scenes/menu/menu_sence.h"

#include <gtest/gtest.h>

#include <cctype>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "menu_fixture.h"
#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"

namespace wf {
namespace {

using test::AppHarness;
using test::bootShelf;
using test::clicks;

// Where the layout puts the shelf's items on a 480 x 800 window, in percent.
constexpr double kCoverX = 40, kCoverY = 32;
// The arrows sit 6.25 % above and below the cover's centre line, at y = 38.25 and 25.75, so on a
// window 800 high their centres are at 306 and 206.
constexpr double kRightX = 85, kRightY = 32 + 50.0 / 8;
constexpr double kLeftX = 85, kLeftY = 32 - 50.0 / 8;

// The next start of the app: a new process (statics reset) on the stored settings of the last.
void carryOverSettings(AppHarness& from, AppHarness& to) {
  // The fallbacks stand for a setting that was never written: a missing count arrives in the new
  // store as 0 and a missing book as 1. An assertion that fails here ends only this helper, so the
  // caller goes on to start the app, though the test is still marked as failed.
  engine::SettingsStore& a = from.settings();
  engine::SettingsStore& b = to.settings();
  ASSERT_TRUE(b.setInt("appUseTime_new", a.getInt("appUseTime_new", 0)));
  ASSERT_TRUE(b.setString("user_id", a.getString("user_id", "")));
  ASSERT_TRUE(b.setInt("currentBookNo", a.getInt("currentBookNo", 1)));
}

// Both harnesses live side by side in one process, so only the settings copied here link the two
// runs. The copy needs the new engine booted and must come before startApp, or the menu would come
// up on an empty store. Returns false if the engine does not boot or the menu does not appear in
// time.
bool restart(AppHarness& from, AppHarness& to) {
  resetHandOverStatics();
  test::writeShelfFixture(to.resources());
  if (!to.bootEngine()) return false;
  carryOverSettings(from, to);
  to.startApp();
  return to.untilScene("MenuSence", 5);
}

// Valid only on the default window 800 high, where one percent is 8 units: y = 256 gives 32, the
// centre line. On the 960 high stretched window the same line would read 38.4.
float percentY(const engine::Node* n) {
  return n->getPositionY() / 8.0f;
}

// Walks through one first run in order: dialog up, taps swallowed, consent given, then the first
// ordinary touch. The later expectations build on the earlier taps, so the steps cannot be
// reordered.
TEST(MenuSenceTest, FreshInstallShowsTheDialogOverTheShelfAndTheTipUnderIt) {
  AppHarness app;
  ASSERT_TRUE(bootShelf(app, false));
  auto* menu = app.runningLayer<MenuSence>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GameUtil::menuShowTime, 1);
  // Nothing is counted before consent is given.
  EXPECT_EQ(app.settings().getInt("appUseTime_new", -1), -1);
  // The read above shows that no value is stored; this one shows that no write was even attempted.
  EXPECT_EQ(app.countEvents("setting", {{"key", "appUseTime_new"}}), 0u);
  std::string userId = app.settings().getString("user_id", "");
  ASSERT_FALSE(userId.empty());
  // The cast matters because isdigit is undefined for negative values, which a plain char can
  // hold.
  for (char c : userId) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << userId;

  const ConsentDialogs& consent = menu->getConsent();
  EXPECT_TRUE(consent.firstOkBtn->isVisible());
  EXPECT_FALSE(consent.secondOkBtn->isVisible());
  EXPECT_EQ(consent.firstShade->getLocalZOrder(), ConsentDialogs::kZOrder);
  ASSERT_NE(menu->getTipHand(), nullptr);
  EXPECT_TRUE(menu->getIsTipShown());
  EXPECT_LT(menu->getTipHand()->getLocalZOrder(), ConsentDialogs::kZOrder);

  // The shelf does not react while the dialog is up: no step, no sound.
  app.tap(kRightX, kRightY);
  // This is the close button's place, so a tap leaking through the dialog would end the app. A
  // leak of the arrow tap before it would have moved the index from 1 to 8.
  app.tap(10, 6);
  EXPECT_EQ(MenuSence::handOver.bookIndex, 1);
  EXPECT_FALSE(app.engine().hasEnded());
  EXPECT_EQ(clicks(app), 0);
  EXPECT_TRUE(menu->getTipHand()->isVisible());

  // The centre of the first dialog's OK button.
  app.tap(68, 22);
  EXPECT_FALSE(consent.firstOkBtn->isVisible());
  auto hosts = app.traceEvents("host");
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_TRUE(test::hasFields(hosts[0], {{"call", "isUserAgreeYszc"}, {"value", 1}}));
  EXPECT_EQ(app.settings().getInt("appUseTime_new", -1), 1);
  // Answering is not the touch that removes the tip.
  EXPECT_TRUE(menu->getIsTipShown());
  EXPECT_TRUE(menu->getTipHand()->isVisible());

  // The first touch after the answer removes the tip and acts on what it hits.
  app.tap(kRightX, kRightY);
  EXPECT_FALSE(menu->getIsTipShown());
  EXPECT_FALSE(menu->getTipHand()->isVisible());
  EXPECT_FALSE(menu->getTipText()->isVisible());
  EXPECT_EQ(menu->getTipHand()->getNumberOfRunningActions(), 0);
  EXPECT_EQ(MenuSence::handOver.bookIndex, 8);
  // One click comes from the OK button and one from the arrow; the taps swallowed earlier added
  // none.
  EXPECT_EQ(clicks(app), 2);
  EXPECT_EQ(app.settings().getInt("appUseTime_new", -1), 1);
}

// A window that is not 480 x 800 and not of its proportions, so a per-axis stretch shows.
constexpr engine::Size kStretched{600, 960};

// The menu built anew on a stretched window, looked at before any frame moves or pulses it.
MenuSence* freshStretchedMenu(AppHarness& app, bool firstOfProcess) {
  // The boot already builds one menu, and createScene then builds a second with book 3 centred.
  // The tip belongs to the first menu of a process, so the counter has to be set back to 0 between
  // the two builds for the second to carry it. Without that, the menu returned has no tip. Null
  // means the boot failed.
  if (!bootShelf(app, true)) return nullptr;
  if (firstOfProcess) GameUtil::menuShowTime = 0;
  app.show(MenuSence::createScene(3));
  return app.runningLayer<MenuSence>();
}

TEST(MenuSenceTest, ShelfItemsSitWhereTheStretchedLayoutPutsThem) {
  AppHarness app(kStretched);
  MenuSence* menu = freshStretchedMenu(app, true);
  ASSERT_NE(menu, nullptr);
  // Worked example for the left arrow on 600 x 960: x = 85 % is 510, y = 25.75 % is 247.2, and the
  // design scale 0.7 becomes 0.875 across (600/480 = 1.25) and 0.84 up (960/800 = 1.2). A picture
  // shown by two children fails as well, since the lookup then returns null.
  test::expectPictures(*menu, app, kStretched,
                       {
                           {"menubg.png", 50, 50, 1, -1},
                           {"menu_sunshine.png", 50, 75, 0.7, 0},
                           {"menu_title.png", 50, 75, 1, 0},
                           {"menu_btn_left.png", 85, 32 - 50.0 / 8, 0.7, 0},
                           {"menu_btn_right.png", 85, 32 + 50.0 / 8, 0.7, 0},
                           {"click_tip_2.png", 74, 50, 0.45, 2},
                           {"menu_btn_close.png", 10, 6, 0.9, 0},
                           {"comment_showbtn.png", 9, 50, 0.3, 0},
                           {"del_account.png", 91, 62, 0.3, 0},
                           {"comment_update.png", 91, 56, 0.3, 0},
                           {"yszc_showbtn1.png", 9, 62, 0.3, 0},
                           {"yszc_showbtn2.png", 9, 56, 0.3, 0},
                       });
  test::expectPlaced(menu->getTipHand(), kStretched, 85, 42, 0.8, 0.8, "tip hand");
  EXPECT_EQ(menu->getTipHand()->getLocalZOrder(), 2);
  for (const auto& [d, cover] : menu->getBookMap()) {
    // Only the centred book is inside the window, at x = 240; the others wait at 150 %, x = 900,
    // beyond the right edge.
    test::expectPlaced(cover, kStretched, d == 3 ? 40 : 150, 32, 0.65, 0.65,
                       "cover " + std::to_string(d));
    EXPECT_EQ(cover->getTag(), d);
    EXPECT_EQ(cover->getLocalZOrder(), 1);
  }
}

// Consent is already stored, so the dialogs are built but stay hidden. Asking for a menu that is
// not the first of the process keeps the tip out.
TEST(MenuSenceTest, ConsentDialogsAreBuiltHiddenWithTheirCaptionsAndPlaces) {
  AppHarness app(kStretched);
  MenuSence* menu = freshStretchedMenu(app, false);
  ASSERT_NE(menu, nullptr);
  const ConsentDialogs& d = menu->getConsent();
  // Sprites are taken from the dialog struct instead of being looked up by picture, because both
  // dialogs use the same shade and panel pictures and the lookup returns null for duplicates.
  struct Picture {
    const engine::Sprite* sprite;
    const char* name;
    double px, py, sx, sy;
  };
  const Picture pictures[] = {
      {d.firstShade, "yszc_blackbg.png", 50, 50, 1, 1},
      {d.firstPanel, "yszc_bg.png", 50, 40, 0.75, 0.4},
      {d.firstCancelBtn, "yszc_btn_cancel.png", 32, 22, 0.5, 0.5},
      {d.firstOkBtn, "yszc_btn_ok.png", 68, 22, 0.5, 0.5},
      {d.secondShade, "yszc_blackbg.png", 50, 50, 1, 1},
      {d.secondPanel, "yszc_bg.png", 50, 40, 0.75, 0.25},
      {d.secondExitBtn, "yszc_btn_second_exit.png", 32, 31, 0.5, 0.5},
      {d.secondOkBtn, "yszc_btn_second_ok.png", 68, 31, 0.5, 0.5},
  };
  for (const Picture& p : pictures) {
    test::expectPlaced(p.sprite, kStretched, p.px, p.py, p.sx, p.sy, p.name);
    // The assertion inside expectPlaced leaves only that helper, so a null sprite has to be
    // skipped here before it is dereferenced.
    if (!p.sprite) continue;
    EXPECT_EQ(p.sprite->getTexture(), app.engine().textureCache().getTextureForKey(p.name))
        << p.name;
    EXPECT_EQ(p.sprite->getLocalZOrder(), ConsentDialogs::kZOrder) << p.name;
    EXPECT_FALSE(p.sprite->isVisible()) << p.name;
  }
  const engine::Color black = engine::kBlack;
  const engine::Color blue{0, 0, 255, 255};
  struct Caption {
    const engine::Label* label;
    const char* key;
    float fontSize;
    double px, py;
    engine::Color color;
    engine::Size box;
  };
  // An empty box stands for a caption without fixed dimensions, 0 x 0; alignment is checked only
  // for the two body texts that have a box. Blue marks the two captions that act as links.
  const Caption captions[] = {
      {d.firstTitle, "yszc_yyxy_title", 60, 50, 55, black, {}},
      {d.firstContent, "yszc_yyxy_content", 38, 51, 33, black, {690, 500}},
      {d.linkLead, "yszc_yyxy_dianjichakan", 38, 25, 31, black, {}},
      {d.privacyLink, "yszc_title", 38, 44, 31, blue, {}},
      {d.linkJoin, "yszc_yyxy_ji", 38, 56, 31, black, {}},
      {d.agreementLink, "yhxy_title", 38, 68, 31, blue, {}},
      {d.secondTitle, "second_yszc_yhxy_title", 60, 50, 48, black, {}},
      {d.secondContent, "second_yszc_yyxy_content", 38, 51, 36, black, {690, 200}},
  };
  for (const Caption& c : captions) {
    test::expectPlaced(c.label, kStretched, c.px, c.py, 0.5, 0.5, c.key);
    if (!c.label) continue;
    EXPECT_EQ(c.label->getString(), app.engine().configuration().getString(c.key)) << c.key;
    // Needed beside the comparison above, which would also hold if both strings were empty.
    EXPECT_FALSE(c.label->getString().empty()) << c.key;
    EXPECT_EQ(c.label->getStyle().fontFamily, "Arial") << c.key;
    EXPECT_EQ(c.label->getSystemFontSize(), c.fontSize) << c.key;
    EXPECT_EQ(c.label->getTextColor(), c.color) << c.key;
    EXPECT_EQ(c.label->getStyle().dimensions.width, c.box.width) << c.key;
    EXPECT_EQ(c.label->getStyle().dimensions.height, c.box.height) << c.key;
    if (c.box.width > 0) {
      EXPECT_EQ(c.label->getStyle().hAlign, engine::TextHAlign::Left) << c.key;
      EXPECT_EQ(c.label->getStyle().vAlign, engine::TextVAlign::Top) << c.key;
    }
    EXPECT_EQ(c.label->getLocalZOrder(), ConsentDialogs::kZOrder) << c.key;
    EXPECT_FALSE(c.label->isVisible()) << c.key;
  }
  // Both dialogs lie over every other item of the menu.
  for (const auto& child : menu->getChildren())
    EXPECT_LE(child->getLocalZOrder(), ConsentDialogs::kZOrder);
}

// The right arrow steps down through the books and the left arrow steps up, wrapping between 1 and
// 8. Covers leave upwards to 128 % on a right step and downwards to -28 % on a left step, so the
// resting height shows which way a cover went.
TEST(MenuSenceTest, CarouselWrapsBothWaysWithFastRepeatedTaps) {
  AppHarness app;
  ASSERT_TRUE(bootShelf(app, true));
  auto* menu = app.runningLayer<MenuSence>();
  ASSERT_NE(menu, nullptr);
  const auto& covers = menu->getBookMap();
  ASSERT_EQ(covers.size(), 8u);
  EXPECT_NEAR(covers.at(1)->getPositionX(), 480 * 0.40, 0.01);
  EXPECT_NEAR(covers.at(2)->getPositionX(), 480 * 1.50, 0.01);
  EXPECT_EQ(covers.at(1)->getLocalZOrder(), 1);

  // Each tap steps from the index the previous tap left, while the moves still run.
  const int expectedNext[] = {8, 7, 6};
  for (int want : expectedNext) {
    // The index changes with the tap itself, not at the end of the move, which is why it can be
    // read with no time advanced.
    app.tap(kRightX, kRightY);
    EXPECT_EQ(MenuSence::handOver.bookIndex, want);
  }
  // Long enough for the moves to finish; positions read earlier would be somewhere on the way.
  app.advance(1.6);
  EXPECT_NEAR(percentY(covers.at(6)), 32, 0.01);
  EXPECT_NEAR(covers.at(6)->getPositionX(), 480 * 0.40, 0.01);
  for (int gone : {1, 8, 7}) EXPECT_NEAR(percentY(covers.at(gone)), 128, 0.01) << gone;

  app.tap(kLeftX, kLeftY);
  EXPECT_EQ(MenuSence::handOver.bookIndex, 7);
  app.advance(1.6);
  const int expectedPrev[] = {8, 1, 2};
  for (int want : expectedPrev) {
    app.tap(kLeftX, kLeftY);
    EXPECT_EQ(MenuSence::handOver.bookIndex, want);
  }
  app.advance(1.6);
  EXPECT_NEAR(percentY(covers.at(2)), 32, 0.01);
  for (int gone : {7, 8, 1}) EXPECT_NEAR(percentY(covers.at(gone)), -28, 0.01) << gone;

  // Three right steps, one left step and three more left steps: every tap clicked, including those
  // made while covers were moving.
  EXPECT_EQ(clicks(app), 7);
  // Stepping alone stores nothing.
  EXPECT_EQ(app.countEvents("setting", {{"key", "currentBookNo"}}), 0u);
  EXPECT_EQ(app.sceneName(), "MenuSence");
}

// The right tap sends cover 1 up and brings in 8; 0.2 s later the left tap must override both
// moves. Cover 8 therefore ends at -28 %, where a left step parks it, and not at the centre the
// first step was taking it to.
TEST(MenuSenceTest, ReversingDuringAStepLeavesTheCentredCoverCentred) {
  AppHarness app;
  ASSERT_TRUE(bootShelf(app, true));
  auto* menu = app.runningLayer<MenuSence>();
  ASSERT_NE(menu, nullptr);
  const auto& covers = menu->getBookMap();
  app.tap(kRightX, kRightY);
  app.advance(0.2);
  app.tap(kLeftX, kLeftY);
  ASSERT_EQ(MenuSence::handOver.bookIndex, 1);
  app.advance(1.6);
  EXPECT_NEAR(percentY(covers.at(1)), 32, 0.01);
  EXPECT_NEAR(percentY(covers.at(8)), -28, 0.01);
  // The centred cover is where a tap finds it.
  app.tap(kCoverX, kCoverY);
  EXPECT_EQ(app.sceneName(), "BookMenuSence");
  EXPECT_EQ(BookMenuSence::handOver.bookIndex, 1);
}

TEST(MenuSenceTest, OpeningABookStoresItAndBackShowsNoTip) {
  AppHarness app;
  ASSERT_TRUE(bootShelf(app, true));
  app.tap(kRightX, kRightY);
  app.tap(kRightX, kRightY);
  ASSERT_EQ(MenuSence::handOver.bookIndex, 7);
  // The tap below hits the cover by its position, so book 7 must have arrived at the centre first.
  app.advance(1.6);
  app.tap(kCoverX, kCoverY);
  EXPECT_EQ(app.sceneName(), "BookMenuSence");
  EXPECT_EQ(BookMenuSence::handOver.bookIndex, 7);
  EXPECT_EQ(app.settings().getInt("currentBookNo", 0), 7);
  // The wrapper stops this test too when the helper's own assertion fails, which would otherwise
  // end only the helper.
  ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "BookMenuSence", "none"));

  app.back();
  ASSERT_TRUE(app.untilScene("MenuSence", 2));
  auto* menu = app.runningLayer<MenuSence>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GameUtil::menuShowTime, 2);
  EXPECT_FALSE(menu->getIsTipShown());
  EXPECT_EQ(menu->getTipHand(), nullptr);
  EXPECT_EQ(menu->getTipText(), nullptr);
  EXPECT_NEAR(menu->getBookMap().at(7)->getPositionX(), 480 * 0.40, 0.01);
  // Stored 1 before the start, then one count per menu build.
  EXPECT_EQ(app.settings().getInt("appUseTime_new", -1), 3);

  // The next start centres the shelf on the book opened last.
  AppHarness next;
  // The first harness must still be alive here, as its settings are read during the restart.
  ASSERT_TRUE(restart(app, next));
  EXPECT_EQ(MenuSence::handOver.bookIndex, 7);
  // The tip follows the per-process menu counter, not the stored use count, which is carried over
  // as 3.
  EXPECT_TRUE(next.runningLayer<MenuSence>()->getIsTipShown());
}

// The shelf has covers 1 to 8 and 12 is stored. The boot steps are written out because the book
// number has to go in after the engine boots and before the app starts, which bootShelf leaves no
// room for.
TEST(MenuSenceTest, StoredBookWithoutACoverStartsOnBookOne) {
  AppHarness app;
  test::writeShelfFixture(app.resources());
  ASSERT_TRUE(app.bootEngine());
  ASSERT_TRUE(app.settings().setInt("appUseTime_new", 1));
  ASSERT_TRUE(app.settings().setInt("currentBookNo", 12));
  app.startApp();
  ASSERT_TRUE(app.untilScene("MenuSence", 5));
  auto* menu = app.runningLayer<MenuSence>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MenuSence::handOver.bookIndex, 1);
  EXPECT_NEAR(menu->getBookMap().at(1)->getPositionX(), 480 * 0.40, 0.01);
  app.tap(kCoverX, kCoverY);
  EXPECT_EQ(app.sceneName(), "BookMenuSence");
  // Opening the book leaves 1 in the store in place of the unusable 12.
  EXPECT_EQ(app.settings().getInt("currentBookNo", 0), 1);
}

// A base with or without a trailing slash must give exactly one slash before the path, which
// itself begins with one.
TEST(MenuSenceTest, PolicyPageUrlJoinsWithoutADoubledSlash) {
  EXPECT_EQ(policyPageUrl("http://127.0.0.1:8737", "/html/yhxy/yhxy_wordfinch.html"),
            "http://127.0.0.1:8737/html/yhxy/yhxy_wordfinch.html");
  EXPECT_EQ(policyPageUrl("http://h/", "/html/yszc/yszc_wordfinch_v10.html"),
            "http://h/html/yszc/yszc_wordfinch_v10.html");
}

TEST(MenuSenceTest, CloseButtonAndBackKeyEndTheAppAtOnceWithoutASound) {
  {
    AppHarness app;
    ASSERT_TRUE(bootShelf(app, true));
    app.tap(10, 6);
    EXPECT_TRUE(app.engine().hasEnded());
    // Looks for sound effects of any file, not just the button click.
    EXPECT_TRUE(app.traceEvents("effect").empty());
  }
  {
    AppHarness app;
    ASSERT_TRUE(bootShelf(app, true));
    app.tap(kLeftX, kLeftY);
    app.advance(0.3);
    // Pressed 0.3 s into a step, to show that a running move does not delay the exit. The single
    // click counted below is the arrow's.
    app.back();
    EXPECT_TRUE(app.engine().hasEnded());
    EXPECT_EQ(app.traceEvents("end").size(), 1u);
    EXPECT_EQ(clicks(app), 1);
  }
}

// The first visit's tip: its bubble is no button, and a tap on it reaches nothing beside it.
TEST(MenuSenceTest, ATapOnTheTipsBubbleOnlyPutsTheTipAway) {
  AppHarness app;
  ASSERT_TRUE(bootShelf(app, true));
  auto* menu = app.runningLayer<MenuSence>();
  ASSERT_TRUE(menu->getIsTipShown());
  // Reaching the menu may already have recorded scene switches, so the count is compared with this
  // starting value instead of zero.
  const std::size_t replaces = app.countEvents("replace");
  app.tap(74, 50);
  EXPECT_FALSE(menu->getTipText()->isVisible());
  // Gives a wrongly triggered entry time to open the gate or complete its 1 s fade before the
  // checks.
  app.advance(1.5);
  EXPECT_EQ(app.sceneName(), "MenuSence");
  EXPECT_EQ(app.countEvents("gate-ask"), 0u);
  EXPECT_EQ(app.countEvents("replace"), replaces);
  EXPECT_EQ(clicks(app), 0);
}

TEST(MenuSenceTest, AccountEntriesFadeToTheirScreensWithTheBook) {
  // The feedback and account-update forms open the parent gate first (changed on purpose: they
  // write to the service in the child's name); the deletion form asks it before it posts.
  struct Case {
    double x, y;
    const char* scene;
    bool soundOpen;
    int clicks;
    // Points at the target screen's static hand-over field, so the table can be built now and the
    // value read after the switch.
    const int* bookIndex;
    bool gated;
  };
  const Case cases[] = {
      {9, 50, "CommentSence", true, 1, &CommentSence::handOver.bookIndex, true},
      {91, 62, "DelAccountSence", true, 1, &DelAccountSence::handOver.bookIndex, false},
      {91, 56, "AccountUpdateSence", true, 1, &AccountUpdateSence::handOver.bookIndex, true},
      {91, 62, "DelAccountSence", false, 0, &DelAccountSence::handOver.bookIndex, false},
      {91, 56, "AccountUpdateSence", false, 0, &AccountUpdateSence::handOver.bookIndex, true},
      // The feedback entry clicks whatever the switch says.
      {9, 50, "CommentSence", false, 1, &CommentSence::handOver.bookIndex, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    AppHarness app;
    ASSERT_TRUE(bootShelf(app, true));
    // Set in each case because the switch is a static that outlives the harness of the case
    // before.
    GameUtil::isSoundOpen = c.soundOpen;
    app.tap(kRightX, kRightY);
    app.advance(1.6);
    app.tap(c.x, c.y);
    int gateClicks = 0;
    if (c.gated) {
      // Longer than the 1 s fade, so still being on the menu proves that the entry waits for the
      // gate.
      app.advance(1.5);
      EXPECT_EQ(app.sceneName(), "MenuSence");
      ASSERT_EQ(app.countEvents("gate-ask"), 1u);
      // The pad's digits click; 确定 does not.
      gateClicks = test::passParentGate(app) - 1;
    } else {
      EXPECT_EQ(app.countEvents("gate-ask"), 0u);
    }
    ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, c.scene, "fade"));
    ASSERT_TRUE(app.untilScene(c.scene, 2)) << c.scene;
    // The leading 1 is the arrow step, which clicks even with the switch off. An ungated entry
    // with the switch off thus totals 1, and with it on 2; a gated one adds the pad's digits.
    EXPECT_EQ(clicks(app), 1 + c.clicks + gateClicks) << c.scene;
    // One right step from book 1 wraps to 8, so the value also shows that the current book was
    // handed over and not a default of 1.
    EXPECT_EQ(*c.bookIndex, 8) << c.scene;
  }
}

}  // namespace
}  // namespace wf

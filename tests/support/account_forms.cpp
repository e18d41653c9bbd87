/*
 * Helpers for tests of the account forms: they prepare the resources and settings, operate a form
 * through taps and keys, and read back what it shows and what it stored. bootForForms comes first,
 * since it writes the fixture, boots the engine and creates the outbox table that outboxRows
 * reads. A test then fills a form with typeInto, submits it with pressSend and checks the dialog
 * or the outbox. Positions come from a FormSpots value, so the same helpers serve several forms.
 */
#include "support/account_forms.h"

#include <gtest/gtest.h>

#include "app/game_util.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "progress/schema.h"
#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "scenes/hand_over.h"
#include "scenes/menu/menu_sence.h"
#include "support/parent_gate.h"

namespace wf::test {

// Called by bootForForms before the engine boots. It also writes the parent gate's pictures,
// because pressSend passes that gate on the delete form.
void writeAccountFormsFixture(FixtureResources& res) {
  res.writeCatalogue(
      "<key>loading</key><string>Loading</string>"
      "<key>please_input</key><string>Type here</string>"
      "<key>update_acount_content</key><string>Tell us what to update.</string>"
      "<key>del_acount_content</key><string>Deleting the account cannot be undone.</string>"
      "<key>dict</key><dict/>");
  const engine::Color pale{240, 240, 250, 255};
  for (const char* name :
       {"comment_bg.png", "comment_update_bg.png", "del_account_bg.png", "resultbg.png"}) {
    res.writePicture(name, 48, 80, pale);
  }
  for (const char* name :
       {"comment_title.png", "comment_update_title.png", "del_account_title.png"}) {
    res.writePicture(name, 540, 120, {80, 180, 80, 255});
  }
  res.writePicture("comment_editbox_bg.png", 60, 60, engine::kWhite);
  for (const char* name :
       {"comment_btn_commit.png", "comment_btn_cancel.png", "comment_btn_back.png",
        "comment_update_btn_ok.png", "del_account_btn_ok.png", "del_confirm_btn_cancel.png",
        "del_confirm_btn_ok.png"}) {
    res.writePicture(name, 180, 80, {60, 120, 220, 255});
  }
  for (const char* name : {"comment_dialog_bg.png", "comment_update_dialog_bg.png",
                           "del_account_dialog_bg.png", "del_confirm_bg.png"}) {
    res.writePicture(name, 400, 300, {250, 230, 180, 255});
  }
  writeParentGatePictures(res);
}

// Returns false at the first step that fails. An empty userId leaves the setting unwritten, and
// only the account address is replaced while the content address stays as it was.
bool bootForForms(AppHarness& app, const std::string& userId, const std::string& accountUrl,
                  engine::TransferLimits limits) {
  resetHandOverStatics();
  writeAccountFormsFixture(app.resources());
  if (!app.bootEngine(limits) || !app.loadCatalogue()) return false;
  // The outbox table, as the app's start makes it.
  std::string schemaError;
  // A result below 1 and an error text each count as failure.
  if (app.settings().migrate(progressSchema(), schemaError) < 1 || !schemaError.empty())
    return false;
  if (!userId.empty() && !app.settings().setString("user_id", userId)) return false;
  // The menu the forms lead back to must not stop on the consent dialog.
  if (!app.settings().setInt("appUseTime_new", 1)) return false;
  app.engine().setServiceUrls(app.engine().contentUrl(), accountUrl);
  return true;
}

// Types the text piece by piece, with a Return key for every line break: "a\n\nb" becomes a,
// Return, Return, b. An empty text only taps the box and succeeds. On failure the pieces typed
// before stay in the box.
bool typeInto(AppHarness& app, const FormSpots& form, const std::string& text) {
  app.tap(form.boxX, form.boxY);
  std::size_t start = 0;
  while (true) {
    std::size_t brk = text.find('\n', start);
    // Without a further break the length is npos, which makes substr take the rest of the text.
    std::string piece = text.substr(start, brk == std::string::npos ? brk : brk - start);
    if (!piece.empty() && !app.driver().type(piece)) return false;
    if (brk == std::string::npos) return true;
    app.driver().key(engine::KeyCode::Return);
    start = brk + 1;
  }
}

int pressSend(AppHarness& app, const FormSpots& form) {
  app.tap(form.sendX, form.sendY);
  // The delete form is recognised by its send position alone, so no other form may share both
  // coordinates. Other forms are finished after the one tap and give 0.
  if (form.sendX != kDeleteSpots.sendX || form.sendY != kDeleteSpots.sendY) return 0;
  app.tap(kConfirmOkX, kConfirmY);
  return passParentGate(app) - 1;
}

// Only the first label among the direct children counts. An empty result can mean no dialog, no
// label, a hidden label or a label without text.
std::string dialogStatus(const engine::Node* dialog) {
  if (dialog == nullptr) return "";
  for (const auto& child : dialog->getChildren()) {
    if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
      return label->isVisible() ? label->getString() : "";
  }
  return "";
}

bool dialogPictureShown(const engine::Node* dialog) {
  if (dialog == nullptr) return false;
  // The shade comes first, the form's own picture second.
  int sprites = 0;
  for (const auto& child : dialog->getChildren()) {
    // The counter rises only for sprites, so labels and other children in between do not shift
    // which one is second.
    if (dynamic_cast<const engine::Sprite*>(child.get()) != nullptr && ++sprites == 2)
      return child->isVisible();
  }
  return false;
}

std::vector<std::string> outboxRows(AppHarness& app) {
  std::vector<engine::SqlRow> rows;
  std::string error;
  // A failed query is reported as a test failure but does not end the helper, which still returns
  // whatever rows it has.
  EXPECT_TRUE(app.settings().query({"SELECT postid, route, body FROM outbox ORDER BY seq", {}},
                                   rows, error))
      << error;
  std::vector<std::string> out;
  for (const auto& row : rows) {
    // One string per row in the form postid|route|body, ordered by seq, so tests can compare whole
    // lists.
    out.push_back(engine::sqlText(row.at(0)) + "|" + engine::sqlText(row.at(1)) + "|" +
                  engine::sqlText(row.at(2)));
  }
  return out;
}

}  // namespace wf::test

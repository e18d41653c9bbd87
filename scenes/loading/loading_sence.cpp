#include "scenes/loading/loading_sence.h"

#include <cstdio>

#include "app/layout.h"
#include "app/sounds.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "scenes/menu/menu_sence.h"

namespace wf {

namespace {

// The pictures the other screens take from the cache by name, in the order they are requested.
constexpr const char* kFixedPictures[] = {
    "menu_btn_left.png",
    "menu_btn_right.png",
    "menubg.png",
    "menu_title.png",
    "menu_sunshine.png",
    "blackbg.png",
    "menu_down_dialog.png",
    "menu_down_dialog_btn1.png",
    "menu_down_dialog_btn1_disable.png",
    "menu_down_dialog_btn1_light.png",
    "menu_down_dialog_btn2.png",
    "menu_down_dialog_btn2_disable.png",
    "menu_down_dialog_btn2_light.png",
    "down_progess.png",
    "down_progessbg.png",
    "msg_tishi_error.png",
    "msg_tishi_success.png",
    "menu_btn_other.png",
    "catalog_listbg.png",
    "catalog_listitembg.png",
    "catalog_listitembg_light.png",
    "catalogbg.png",
    "book_autoplay.png",
    "book_bg.png",
    "book_btn_next.png",
    "book_btn_prev.png",
    "book_cancelplay.png",
    "book_click.png",
    "book_cnbg.png",
    "wordlist_listbg.png",
    "wordlist_listitembg.png",
    "wordlist_listitembg_light.png",
    "wordlistbg.png",
    "wordlist_ball.png",
    "wordlist_ball_black.png",
    "word_btn_next.png",
    "word_btn_playall.png",
    "word_btn_playcancel.png",
    "word_btn_playunit.png",
    "word_btn_prev.png",
    "word_detailbg.png",
    "wordbg.png",
    "unitwordlist_bg.png",
    "unitwordlist_btn_next.png",
    "unitwordlist_btn_prev.png",
    "unitwordlist_itembg.png",
    "unitwordlist_itembg_light.png",
    "unitwordlist_wordbg.png",
    "unitwordlist_ball.png",
    "bookwordlist_bg.png",
    "bookwordlist_itembg.png",
    "bookwordlist_itembg_light.png",
    "check_box_active.png",
    "check_box_normal.png",
    "radio_button_off.png",
    "radio_button_on.png",
    "result_listbg.png",
    "result_listitem_title.png",
    "result_listitembg.png",
    "result_listitembg_light.png",
    "test_input.png",
    "test_keyback.png",
    "test_keyboard_bg.png",
    "test_keyspace.png",
    "test_keyup_no.png",
    "test_keyup_yes.png",
    "test_okbtn.png",
    "test_option_bg.png",
    "test_option_btn.png",
    "test_playbtn.png",
    "test_right.png",
    "test_wordbtn_bg.png",
    "test_wrong.png",
    "msg.png",
    "test_option_type_title.png",
    "test_option_typebg.png",
    "test_option_unit_title1.png",
    "test_option_unit_title2.png",
    "test_option_unitbg.png",
    "book_red_dot.png",
    "wordlist_btn_next.png",
    "wordlist_btn_prev.png",
    "unitwordlist_ball_black.png",
    "bookwordlist_title.png",
    "test_option_total_bg.png",
    "menu_btn_close.png",
    "btn_back.png",
    "btn_back_book.png",
    "btn_back_bookwordlist.png",
    "btn_back_catalog.png",
    "btn_back_testkeyboard.png",
    "btn_back_testoption.png",
    "btn_back_unitwordlist.png",
    "btn_back_word.png",
    "btn_back_wordlist.png",
    "yszc_bg.png",
    "yszc_btn_cancel.png",
    "yszc_btn_ok.png",
    "yszc_showbtn1.png",
    "yszc_showbtn2.png",
    "yszc_blackbg.png",
    "yszc_btn_back.png",
    "yszc_btn_second_exit.png",
    "yszc_btn_second_ok.png",
};
static_assert(std::size(kFixedPictures) == 104);

// Every request must complete for the menu to come: this is the number of requests made.
constexpr int kTotalRequests = 136;
// The book covers always cover the full shelf of eight, whatever objNum says.
constexpr int kBookCovers = 8;

}  // namespace

std::vector<std::string> loadingPictureNames() {
  std::vector<std::string> names(std::begin(kFixedPictures), std::end(kFixedPictures));
  char textBuf[32];
  auto numbered = [&](const char* head, int n, const char* tail) {
    std::snprintf(textBuf, sizeof textBuf, "%s%d%s", head, n, tail);
    names.emplace_back(textBuf);
  };
  for (int i = 1; i <= 2; ++i) {
    numbered("test_option_type", i, ".png");
    numbered("click_tip_", i, ".png");
  }
  for (int i = 1; i <= 4; ++i) numbered("click_", i, ".png");
  for (int i = 1; i <= 5; ++i) {
    numbered("bookmenu_btn", i, ".png");
    numbered("bookmenu_btn", i, "_light.png");
  }
  for (int i = 1; i <= 6; ++i) numbered("test_option_unit", i, ".png");
  for (int i = 1; i <= kBookCovers; ++i) numbered("menu_book", i, ".png");
  return names;
}

int LoadingSence::objNum = 8;

std::unique_ptr<engine::Scene> LoadingSence::createScene() {
  return createSenceScene<LoadingSence>("LoadingSence");
}

std::unique_ptr<LoadingSence> LoadingSence::create() {
  return createSenceLayer<LoadingSence>();
}

bool LoadingSence::init() {
  if (!initBase()) return false;
  engine::Engine* e = engine::Engine::current();
  Layout layout(winSize);

  auto background = engine::Sprite::createWithTexture(e->textureCache().addImage("menubg.png"));
  layout.place(background.get(), 50, 50, 1);
  addChild(std::move(background), -1);

  auto caption =
      engine::Label::createWithSystemFont(configuration->getString("loading"), "Arial", 30);
  layout.place(caption.get(), 50, 55, 1);
  captionLabel = addChild(std::move(caption));

  auto percent = engine::Label::createWithSystemFont("0%", "Arial", 30);
  layout.place(percent.get(), 50, 48, 1);
  percentLabel = addChild(std::move(percent));

  totalNum = kTotalRequests;
  loadedNum = 0;

  for (const std::string& name : loadingPictureNames()) requestPicture(name);

  e->audio().preloadEffect(kClickSound);
  return true;
}

void LoadingSence::requestPicture(const std::string& name) {
  std::weak_ptr<int> alive = alive_;
  engine::Engine::current()->textureCache().addImageAsync(
      name, [this, alive](std::shared_ptr<engine::Texture> t) {
        if (alive.expired()) return;
        loadingCallBack(std::move(t));
      });
}

void LoadingSence::loadingCallBack(std::shared_ptr<engine::Texture>) {
  loadedNum = loadedNum + 1;
  int percent =
      static_cast<int>(static_cast<float>(loadedNum) / static_cast<float>(totalNum) * 100);
  std::snprintf(textBuf, sizeof textBuf, "%d%%", percent);
  if (percentLabel) percentLabel->setString(textBuf);
  if (loadedNum == totalNum) {
    int bookNo =
        engine::Engine::current()->settings().getInt(kCurrentBookNoKey, kCurrentBookNoDefault);
    switchSceneNow(MenuSence::createScene(bookNo));
  }
}

}  // namespace wf

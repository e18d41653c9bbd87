#pragma once

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

// The interface pictures by bare name. Data only, so the content checker can hold the shipped
// resources against the same names the screens ask for.

namespace wf {

// The loading screen's fixed requests, in the order they are made.
inline constexpr const char* kLoadingFixedPictures[] = {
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
static_assert(std::size(kLoadingFixedPictures) == 104);

// Pictures screens load from file when they are built: the menu's account entries and the
// account forms, the book menu's notebook, the spelling test's copy step and result stars.
inline constexpr const char* kOnDemandPictures[] = {
    "comment_showbtn.png",
    "del_account.png",
    "comment_update.png",
    "comment_bg.png",
    "comment_title.png",
    "comment_editbox_bg.png",
    "comment_btn_commit.png",
    "comment_btn_cancel.png",
    "resultbg.png",
    "comment_dialog_bg.png",
    "comment_btn_back.png",
    "comment_update_bg.png",
    "comment_update_title.png",
    "comment_update_btn_ok.png",
    "comment_update_dialog_bg.png",
    "del_account_bg.png",
    "del_account_title.png",
    "del_account_btn_ok.png",
    "del_account_dialog_bg.png",
    "del_confirm_bg.png",
    "del_confirm_btn_cancel.png",
    "del_confirm_btn_ok.png",
    "bookmenu_notebook.png",
    "bookmenu_badge.png",
    "test_skipbtn.png",
    "result_star.png",
    "result_star_off.png",
    "result_againbtn.png",
    "menu_parent.png",
    "parent_gate_shade.png",
    "parent_gate_bg.png",
    "parent_gate_key.png",
    "parent_gate_input.png",
    "parent_gate_close.png",
    "parent_bg.png",
    "parent_btn_prev.png",
    "parent_btn_next.png",
    "parent_btn_export.png",
    "parent_export_bg.png",
    "parent_export_open.png",
    "parent_export_ok.png",
};

// The book covers always cover the full shelf of eight, whatever the shelf size says.
inline constexpr int kLoadingBookCovers = 8;

// The names of the loading screen's picture requests, in the order they are made: the fixed
// names, then the numbered ones, each formatted "%s%d%s".
inline std::vector<std::string> loadingPictureNames() {
  std::vector<std::string> names(std::begin(kLoadingFixedPictures),
                                 std::end(kLoadingFixedPictures));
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
  for (int i = 1; i <= kLoadingBookCovers; ++i) numbered("menu_book", i, ".png");
  return names;
}

// Every interface picture any screen names: the loading screen's requests and the on-demand ones.
inline std::vector<std::string> interfacePictureNames() {
  std::vector<std::string> names = loadingPictureNames();
  names.insert(names.end(), std::begin(kOnDemandPictures), std::end(kOnDemandPictures));
  return names;
}

}  // namespace wf

#pragma once

#include <string>

#include "engine/base/value.h"
#include "tools/checker/check_report.h"

namespace wf::checker {

// The shelf the app shows; keys of later books are never read.
constexpr int kShelfBooks = 8;

// The top-level texts every catalogue holds.
inline constexpr const char* kCatalogueTextKeys[] = {
    "loading",
    "downnow",
    "unzipnow",
    "book_need_down",
    "down_finish",
    "down_finish_tip",
    "down_fail",
    "unzip_fail",
    "err_network",
    "err_server",
    "err_slow",
    "err_damaged",
    "err_space",
    "yszc_yyxy_title",
    "yszc_yyxy_content",
    "yszc_yyxy_dianjichakan",
    "yszc_title",
    "yszc_yyxy_ji",
    "yhxy_title",
    "second_yszc_yhxy_title",
    "second_yszc_yyxy_content",
    "totalnum",
    "rightnum",
    "wrongnum",
    "rightpercent",
    "please_input",
    "update_acount_content",
    "del_acount_content",
};

// The font sizes of each book's word screens, as the tails of "b%d" in the word dictionary.
inline constexpr const char* kFontSizeKeyTails[] = {
    "_bookwordlist_fontsize",
    "_unitwordlist_fontsize",
    "_word_en_fontsize",
    "_word_cn_fontsize",
    "_word_yb_fontsize",
    "_testkeyboard_cn_fontsize",
    "_testkeyboard_resultcn_fontsize",
    "_testkeyboard_resulten_fontsize",
};

// The word lists' unit title sizes, chosen by the content build so that every title of a book
// fits: optional, since the screens fall back to their own size without them, but when given
// they must be integers the app can read.
inline constexpr const char* kOptionalFontSizeKeyTails[] = {
    "_wordlist_title_fontsize",
    "_unitwordlist_title_fontsize",
};

// Checks a catalogue file: the format rule, every key of books 1 to 8, counts that agree with
// the word keys present, unit counts the screens can lay out, and (with a resources folder)
// every word recording and picture and every interface picture.
CheckReport checkCatalogue(const std::string& path, const std::string& resourcesDir = "");

// The same checks on an already loaded catalogue (the entries of its "data").
void checkCatalogueData(const engine::ValueMap& data, const std::string& resourcesDir,
                        CheckReport& report);

// A catalogue value that the app reads as an integer: an integer, or decimal digits as text.
bool isCatalogueInteger(const engine::Value& value);

}  // namespace wf::checker

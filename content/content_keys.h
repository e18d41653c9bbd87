#pragma once

#include <string>

namespace wf {

// Keys of the catalogue (top level and its "dict" word dictionary) and of a book package's
// content dictionary. Numbers are unpadded decimal and 1-based.

// Catalogue, top level. n is the shelf index.
std::string bookIdKey(int n);    // "book%d_id"
std::string bookNameKey(int n);  // "book%d_name"
inline constexpr const char* kWordDictionaryKey = "dict";

// Catalogue word dictionary. b is the shelf index, u the unit, w the word.
std::string unitNumKey(int b);                       // "b%d_unit_num"
std::string unitNameKey(int b, int u);               // "b%d_unitname_%d"
std::string wordNumKey(int b, int u);                // "b%d_wordnum_unit%d"
std::string wordEnKey(int b, int u, int w);          // "b%d_en%d_%d"
std::string wordCnKey(int b, int u, int w);          // "b%d_cn%d_%d"
std::string wordYbKey(int b, int u, int w);          // "b%d_yb%d_%d"
std::string wordHpKey(int b, int u, int w);          // "b%d_hp%d_%d", optional, "by;buy"
std::string bookWordListFontSizeKey(int b);          // "b%d_bookwordlist_fontsize"
std::string unitWordListFontSizeKey(int b);          // "b%d_unitwordlist_fontsize"
std::string wordEnFontSizeKey(int b);                // "b%d_word_en_fontsize"
std::string wordCnFontSizeKey(int b);                // "b%d_word_cn_fontsize"
std::string wordYbFontSizeKey(int b);                // "b%d_word_yb_fontsize"
std::string testKeyboardCnFontSizeKey(int b);        // "b%d_testkeyboard_cn_fontsize"
std::string testKeyboardResultCnFontSizeKey(int b);  // "b%d_testkeyboard_resultcn_fontsize"
std::string testKeyboardResultEnFontSizeKey(int b);  // "b%d_testkeyboard_resulten_fontsize"
std::string wordListTitleFontSizeKey(int b);         // "b%d_wordlist_title_fontsize"
std::string unitWordListTitleFontSizeKey(int b);     // "b%d_unitwordlist_title_fontsize"

// Content dictionary of a book package. p is a page, r a region, i a catalogue row.
inline constexpr const char* kPageNumKey = "page_num";
inline constexpr const char* kPageStartNoKey = "page_start_no";
inline constexpr const char* kPageWordStartNoKey = "page_word_start_no";
inline constexpr const char* kPageWordEndNoKey = "page_word_end_no";
inline constexpr const char* kCatalogNumKey = "catalog_num";
inline constexpr const char* kCatalogNameFontSizeKey = "catalog_name_fontsize";
inline constexpr const char* kCatalogPageNoFontSizeKey = "catalog_pageno_fontsize";
std::string pageRegionCountKey(int p);     // "page_%d_num"
std::string pageClickTypeKey(int p);       // "page_%d_clicktype"
std::string regionX1Key(int p, int r);     // "page_%d_%d_x1"
std::string regionY1Key(int p, int r);     // "page_%d_%d_y1"
std::string regionX2Key(int p, int r);     // "page_%d_%d_x2"
std::string regionY2Key(int p, int r);     // "page_%d_%d_y2"
std::string regionCnKey(int p, int r);     // "page_%d_%d_cn"
std::string regionEnKey(int p, int r);     // "page_%d_%d_en"
std::string regionWordsKey(int p, int r);  // "page_%d_%d_words"
std::string regionFileKey(int p, int r);   // "file_%d_%d"
std::string catalogNameKey(int i);         // "catalog_%d_name"
std::string catalogPageNoKey(int i);       // "catalog_%d_pageno"

}  // namespace wf

/*
 * Builds the lookup keys for the catalogue and for a book package's content dictionary. Three
 * private helpers hold the shared shapes (book, word of a unit, region of a page), and most public
 * functions only add the field name; the few keys of another shape are joined on their own. The
 * functions keep no state and check no range, so a number outside the book still gives a
 * well-formed key that simply may not be present. The spelling must match the stored data exactly.
 */
#include "content/content_keys.h"

#include "content/text_join.h"

namespace wf {

namespace {

std::string num(int v) {
  return std::to_string(v);
}

// The suffix brings its own leading underscore: 2 and "_unit_num" give "b2_unit_num".
std::string bookKey(int b, const char* suffix) {
  return joinText({"b", num(b), suffix});
}

// The underscore between unit and word keeps pairs apart: unit 1 word 11 ends in "1_11", unit 11
// word 1 in "11_1". No underscore stands between field and unit, as in "b2_en3_4".
std::string wordKey(int b, const char* field, int u, int w) {
  return joinText({"b", num(b), field, num(u), "_", num(w)});
}

// Page 12, region 3 and "_x1" give "page_12_3_x1".
std::string regionKey(int p, int r, const char* suffix) {
  return joinText({"page_", num(p), "_", num(r), suffix});
}

}  // namespace

std::string bookIdKey(int n) {
  return joinText({"book", num(n), "_id"});
}
std::string bookNameKey(int n) {
  return joinText({"book", num(n), "_name"});
}

std::string unitNumKey(int b) {
  return bookKey(b, "_unit_num");
}
std::string unitNameKey(int b, int u) {
  return joinText({bookKey(b, "_unitname_"), num(u)});
}
// Here the unit follows the suffix directly, "b2_wordnum_unit3", while unitNameKey's suffix ends
// in an underscore, "b2_unitname_3".
std::string wordNumKey(int b, int u) {
  return joinText({bookKey(b, "_wordnum_unit"), num(u)});
}
std::string wordEnKey(int b, int u, int w) {
  return wordKey(b, "_en", u, w);
}
std::string wordCnKey(int b, int u, int w) {
  return wordKey(b, "_cn", u, w);
}
std::string wordYbKey(int b, int u, int w) {
  return wordKey(b, "_yb", u, w);
}
std::string wordHpKey(int b, int u, int w) {
  return wordKey(b, "_hp", u, w);
}
std::string bookWordListFontSizeKey(int b) {
  return bookKey(b, "_bookwordlist_fontsize");
}
std::string unitWordListFontSizeKey(int b) {
  return bookKey(b, "_unitwordlist_fontsize");
}
std::string wordEnFontSizeKey(int b) {
  return bookKey(b, "_word_en_fontsize");
}
std::string wordCnFontSizeKey(int b) {
  return bookKey(b, "_word_cn_fontsize");
}
std::string wordYbFontSizeKey(int b) {
  return bookKey(b, "_word_yb_fontsize");
}
std::string testKeyboardCnFontSizeKey(int b) {
  return bookKey(b, "_testkeyboard_cn_fontsize");
}
std::string testKeyboardResultCnFontSizeKey(int b) {
  return bookKey(b, "_testkeyboard_resultcn_fontsize");
}
std::string testKeyboardResultEnFontSizeKey(int b) {
  return bookKey(b, "_testkeyboard_resulten_fontsize");
}
std::string wordListTitleFontSizeKey(int b) {
  return bookKey(b, "_wordlist_title_fontsize");
}
std::string unitWordListTitleFontSizeKey(int b) {
  return bookKey(b, "_unitwordlist_title_fontsize");
}

std::string pageRegionCountKey(int p) {
  return joinText({"page_", num(p), "_num"});
}
std::string pageClickTypeKey(int p) {
  return joinText({"page_", num(p), "_clicktype"});
}
std::string regionX1Key(int p, int r) {
  return regionKey(p, r, "_x1");
}
std::string regionY1Key(int p, int r) {
  return regionKey(p, r, "_y1");
}
std::string regionX2Key(int p, int r) {
  return regionKey(p, r, "_x2");
}
std::string regionY2Key(int p, int r) {
  return regionKey(p, r, "_y2");
}
std::string regionCnKey(int p, int r) {
  return regionKey(p, r, "_cn");
}
std::string regionEnKey(int p, int r) {
  return regionKey(p, r, "_en");
}
std::string regionWordsKey(int p, int r) {
  return regionKey(p, r, "_words");
}
// Starts with "file_" and ends with the region number, so regionKey cannot build it.
std::string regionFileKey(int p, int r) {
  return joinText({"file_", num(p), "_", num(r)});
}
std::string catalogNameKey(int i) {
  return joinText({"catalog_", num(i), "_name"});
}
std::string catalogPageNoKey(int i) {
  return joinText({"catalog_", num(i), "_pageno"});
}

}  // namespace wf

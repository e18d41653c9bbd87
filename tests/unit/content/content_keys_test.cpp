#include "content/content_keys.h"

#include <gtest/gtest.h>

#include "content/setting_keys.h"

namespace wf {
namespace {

TEST(ContentKeys, CatalogueKeys) {
  const struct {
    std::string key;
    const char* expected;
  } cases[] = {
      {bookIdKey(3), "book3_id"},
      {bookNameKey(8), "book8_name"},
      {unitNumKey(2), "b2_unit_num"},
      {unitNameKey(2, 5), "b2_unitname_5"},
      {wordNumKey(2, 5), "b2_wordnum_unit5"},
      {wordEnKey(3, 2, 7), "b3_en2_7"},
      {wordCnKey(1, 2, 3), "b1_cn2_3"},
      {wordYbKey(1, 12, 30), "b1_yb12_30"},
      {bookWordListFontSizeKey(1), "b1_bookwordlist_fontsize"},
      {unitWordListFontSizeKey(1), "b1_unitwordlist_fontsize"},
      {wordEnFontSizeKey(4), "b4_word_en_fontsize"},
      {wordCnFontSizeKey(4), "b4_word_cn_fontsize"},
      {wordYbFontSizeKey(4), "b4_word_yb_fontsize"},
      {testKeyboardCnFontSizeKey(5), "b5_testkeyboard_cn_fontsize"},
      {testKeyboardResultCnFontSizeKey(5), "b5_testkeyboard_resultcn_fontsize"},
      {testKeyboardResultEnFontSizeKey(5), "b5_testkeyboard_resulten_fontsize"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST(ContentKeys, ContentDictionaryKeys) {
  const struct {
    std::string key;
    const char* expected;
  } cases[] = {
      {pageRegionCountKey(12), "page_12_num"},
      {pageClickTypeKey(12), "page_12_clicktype"},
      {regionX1Key(12, 3), "page_12_3_x1"},
      {regionY1Key(12, 3), "page_12_3_y1"},
      {regionX2Key(12, 3), "page_12_3_x2"},
      {regionY2Key(12, 3), "page_12_3_y2"},
      {regionCnKey(12, 3), "page_12_3_cn"},
      {regionFileKey(12, 3), "file_12_3"},
      {catalogNameKey(4), "catalog_4_name"},
      {catalogPageNoKey(4), "catalog_4_pageno"},
      {kPageNumKey, "page_num"},
      {kPageStartNoKey, "page_start_no"},
      {kPageWordStartNoKey, "page_word_start_no"},
      {kPageWordEndNoKey, "page_word_end_no"},
      {kCatalogNumKey, "catalog_num"},
      {kCatalogNameFontSizeKey, "catalog_name_fontsize"},
      {kCatalogPageNoFontSizeKey, "catalog_pageno_fontsize"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST(SettingKeys, TheSevenKeys) {
  EXPECT_STREQ(kCurrentBookNoKey, "currentBookNo");
  EXPECT_STREQ(kAppUseTimeKey, "appUseTime_new");
  EXPECT_STREQ(kUserIdKey, "user_id");
  EXPECT_STREQ(kUserCommentKey, "user_comment");
  EXPECT_EQ(wordListUnitNoKey(2), "book_2_wordlist_unitno");
  EXPECT_EQ(unitWordListUnitNoKey(2), "book_2_unitwordlist_unitno");
  EXPECT_EQ(bookDownFinishKey(8), "isKbBook8DownFinish");
  EXPECT_EQ(kCurrentBookNoDefault, 1);
  EXPECT_EQ(kAppUseTimeDefault, 0);
  EXPECT_EQ(kUnitNoDefault, 1);
  EXPECT_FALSE(kBookDownFinishDefault);
}

}  // namespace
}  // namespace wf

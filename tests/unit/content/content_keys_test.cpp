/*
 * Pins the exact text of the keys under which catalogue entries, page content and settings are
 * held, and what reads back when a key has no value. Built keys are compared with spelled-out
 * literals, so a change in a builder shows up here instead of as data that can no longer be found.
 * Settings make a round trip through a store opened in a scratch directory: load the default,
 * store a value, then read it again by its literal key. Book ids and names are looked up in a
 * catalogue filled in memory.
 */
#include "content/content_keys.h"

#include <gtest/gtest.h>

#include "content/book_id.h"
#include "content/setting_keys.h"
#include "engine/storage/configuration.h"
#include "engine/storage/settings_store.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// Numbers go in as book, unit, word: wordEnKey(3, 2, 7) gives "b3_en2_7". Each row with several
// numbers uses different ones, so swapped arguments cannot pass unnoticed.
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
      {wordHpKey(1, 12, 30), "b1_hp12_30"},
      {bookWordListFontSizeKey(1), "b1_bookwordlist_fontsize"},
      {unitWordListFontSizeKey(1), "b1_unitwordlist_fontsize"},
      {wordEnFontSizeKey(4), "b4_word_en_fontsize"},
      {wordCnFontSizeKey(4), "b4_word_cn_fontsize"},
      {wordYbFontSizeKey(4), "b4_word_yb_fontsize"},
      {testKeyboardCnFontSizeKey(5), "b5_testkeyboard_cn_fontsize"},
      {testKeyboardResultCnFontSizeKey(5), "b5_testkeyboard_resultcn_fontsize"},
      {testKeyboardResultEnFontSizeKey(5), "b5_testkeyboard_resulten_fontsize"},
  };
  // The std::string on the left makes this a comparison of text, not of pointers.
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

// Page comes first, then region: regionX1Key(12, 3) gives "page_12_3_x1". The region's file key
// breaks the pattern and starts with "file_".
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

// The keys are what earlier runs stored under, so each is checked against the stored data: a
// fresh store gives the setting's default, and a stored value lands under the exact key.
TEST(SettingKeys, DefaultsOnAFreshStoreAndValuesUnderTheirKeys) {
  // Declared before the store, so it is destroyed after it.
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  // Fatal on purpose, since every later step dereferences the store.
  ASSERT_NE(store, nullptr) << error;

  const struct {
    Setting<int> setting;
    const char* key;
    int fallback;
  } ints[] = {
      {currentBookNoSetting(), "currentBookNo", 1},
      {appUseTimeSetting(), "appUseTime_new", 0},
      {wordListUnitNoSetting(2), "book_2_wordlist_unitno", 1},
      {unitWordListUnitNoSetting(2), "book_2_unitwordlist_unitno", 1},
      {playSpeedPercentSetting(), "playSpeedPercent", 100},
      {wordRepeatTimesSetting(), "wordRepeatTimes", 1},
  };
  // The default has to be read before anything is written under that key. 41 differs from each
  // fallback and from the -1 below, so a lookup that finds nothing cannot pass for a stored value.
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(loadSetting(*store, c.setting), c.fallback);
    ASSERT_TRUE(storeSetting(*store, c.setting, 41));
    // Reads by the literal key, not through the setting, which would find its own value even if
    // its key were misspelled.
    EXPECT_EQ(store->getInt(c.key, -1), 41);
    EXPECT_EQ(loadSetting(*store, c.setting), 41);
  }

  const struct {
    Setting<std::string> setting;
    const char* key;
  } texts[] = {{userIdSetting(), "user_id"}, {userCommentSetting(), "user_comment"}};
  for (const auto& c : texts) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(loadSetting(*store, c.setting), "");
    ASSERT_TRUE(storeSetting(*store, c.setting, "seven"));
    EXPECT_EQ(store->getString(c.key, ""), "seven");
  }

  const Setting<bool> sentenceStop = readerSentenceStopSetting();
  EXPECT_EQ(sentenceStop.key, "readerSentenceStop");
  EXPECT_FALSE(loadSetting(*store, sentenceStop));
  ASSERT_TRUE(storeSetting(*store, sentenceStop, true));
  EXPECT_TRUE(loadSetting(*store, sentenceStop));
  const Setting<bool> downloaded = bookDownFinishSetting(8);
  EXPECT_FALSE(loadSetting(*store, downloaded));
  ASSERT_TRUE(storeSetting(*store, downloaded, true));
  // With false as the fallback, true can come only from the value just stored under this key.
  EXPECT_TRUE(store->getBool("isKbBook8DownFinish", false));
  // Numbered keys name the book they were made for, and no other.
  EXPECT_FALSE(loadSetting(*store, bookDownFinishSetting(7)));
  // The loop above left 41 for book 2, so a key that ignored its book number would give 41 here,
  // not the default 1.
  EXPECT_EQ(loadSetting(*store, wordListUnitNoSetting(3)), 1);
}

TEST(BookIdentity, IdsAndNamesThroughTheCatalogue) {
  engine::Configuration catalogue;
  // The id 103 differs from the shelf index 3, so returning the index in place of the id would
  // fail.
  catalogue.set(bookIdKey(3), engine::Value(103));
  catalogue.set(bookNameKey(3), engine::Value("Book three"));
  EXPECT_EQ(bookIdOf(catalogue, 3), BookId(103));
  EXPECT_EQ(bookNameOf(catalogue, 3), "Book three");
  // A shelf index without an entry has id 0 and no name, as every missing key reads.
  EXPECT_EQ(bookIdOf(catalogue, 4), BookId(0));
  EXPECT_EQ(bookNameOf(catalogue, 4), "");
  EXPECT_EQ(BookId(105).text(), "105");
}

}  // namespace
}  // namespace wf

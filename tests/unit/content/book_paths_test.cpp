#include "content/book_paths.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

TEST(BookPaths, StorageLayout) {
  EXPECT_EQ(bookSavePath("/data/files/", BookId(105)), "/data/files/105/");
  EXPECT_EQ(bookSaveFullPath("/data/files/", BookId(105)), "/data/files/105/105.zip");
  EXPECT_EQ(bookContentPath("/data/files/", BookId(105)), "/data/files/105/105/");
  EXPECT_EQ(fileFullPath("/data/files/", BookId(105), pagePictureName(3)),
            "/data/files/105/105/3.jpg");
  EXPECT_EQ(fileFullPath("/data/files/", BookId(105), kContentDictionaryName),
            "/data/files/105/105/strings.plist");
  // Ids are never padded; a missing id (0) still forms a path.
  EXPECT_EQ(bookSaveFullPath("/w/", BookId(7)), "/w/7/7.zip");
  EXPECT_EQ(bookContentPath("/w/", BookId(7)), "/w/7/7/");
  EXPECT_EQ(bookSavePath("/w/", BookId(0)), "/w/0/");
}

TEST(BookPaths, FileNames) {
  EXPECT_EQ(pagePictureName(12), "12.jpg");
  EXPECT_EQ(defaultSentenceAudioName(12, 3), "12-3.mp3");
  EXPECT_EQ(namedAudioName("s_12_3"), "s_12_3.mp3");
  EXPECT_EQ(wordRecordingName(2, 3, 4), "b2_w3_4.mp3");
  EXPECT_EQ(wordPictureName(2, 3, 4), "b2_w3_4.png");
  EXPECT_EQ(wordRecordingName(1, 2, 3), "b1_w2_3.mp3");
  // The reader's word pages play the same bare file as the word card.
  EXPECT_EQ(textbookWordAudioName(2, "w3_4"), wordRecordingName(2, 3, 4));
  EXPECT_EQ(wordRecordingName(10, 12, 31), "b10_w12_31.mp3");
}

}  // namespace
}  // namespace wf

/*
 * Checks that a book's folder, archive and content files lie under the writable root in a folder
 * named by the book id, and that no path is made without a root.
 */
#include "content/book_storage.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

TEST(BookStorage, PathsUnderTheWritableRoot) {
  const std::string root = "/data/wf/";
  EXPECT_EQ(getBookSavePath(root, BookId(105)), root + "105/");
  EXPECT_EQ(getBookSaveFullPath(root, BookId(105)), root + "105/105.zip");
  EXPECT_EQ(getFileFullPath(root, BookId(105), "3.jpg"), root + "105/105/3.jpg");
  EXPECT_EQ(getBookSaveFullPath(root, BookId(7)), root + "7/7.zip");
  EXPECT_EQ(getFileFullPath(root, BookId(7), "strings.plist"), root + "7/7/strings.plist");
}

// Plain joining would turn an empty root into 105/, which is relative to the current directory.
TEST(BookStorage, NoWritableRootGivesNoPath) {
  EXPECT_EQ(getBookSavePath("", BookId(105)), "");
  EXPECT_EQ(getBookSaveFullPath("", BookId(105)), "");
  EXPECT_EQ(getFileFullPath("", BookId(105), "3.jpg"), "");
}

}  // namespace
}  // namespace wf

#include "content/book_storage.h"

#include <gtest/gtest.h>

#include "support/app_harness.h"

namespace wf {
namespace {

TEST(BookStorage, PathsUnderTheRunningEngineWritableRoot) {
  test::AppHarness app;
  ASSERT_TRUE(app.bootEngine());
  const std::string root = app.engine().fileUtils().writablePath();
  ASSERT_FALSE(root.empty());
  ASSERT_EQ(root.back(), '/');
  EXPECT_EQ(getBookSavePath(105), root + "105/");
  EXPECT_EQ(getBookSaveFullPath(105), root + "105/105.zip");
  EXPECT_EQ(getFileFullPath(105, "3.jpg"), root + "105/105/3.jpg");
  EXPECT_EQ(getBookSaveFullPath(7), root + "7/7.zip");
  EXPECT_EQ(getFileFullPath(7, "strings.plist"), root + "7/7/strings.plist");
  // The int forms are the typed ones under the running engine.
  EXPECT_EQ(getFileFullPath(app.engine(), BookId(105), "3.jpg"), getFileFullPath(105, "3.jpg"));
  EXPECT_EQ(getBookSavePath(app.engine(), BookId(7)), root + "7/");
  EXPECT_EQ(getBookSaveFullPath(app.engine(), BookId(7)), root + "7/7.zip");
}

TEST(BookStorage, NoRunningEngineGivesNoPath) {
  engine::Engine* previous = engine::Engine::current();
  engine::Engine::setCurrent(nullptr);
  EXPECT_EQ(getBookSavePath(105), "");
  EXPECT_EQ(getBookSaveFullPath(105), "");
  EXPECT_EQ(getFileFullPath(105, "3.jpg"), "");
  engine::Engine::setCurrent(previous);
}

}  // namespace
}  // namespace wf

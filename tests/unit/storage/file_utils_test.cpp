#include "engine/storage/file_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(FileUtils, DefaultWritablePathFollowsXdgThenHome) {
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/xdg", "/home/u", "/xdg/someapp/"},
      {"/xdg/", "/home/u", "/xdg/someapp/"},
      {nullptr, "/home/u", "/home/u/.local/share/someapp/"},
      {"", "/home/u/", "/home/u/.local/share/someapp/"},
      {"relative/xdg", "/home/u", "/home/u/.local/share/someapp/"},
  };
  for (const auto& c : cases) {
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    // The folder is named after the app the engine runs, which the app hands over.
    EXPECT_EQ(FileUtils::defaultWritablePath("someapp"), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(FileUtils, SetWritablePathCreatesItAndEndsWithSlash) {
  test::ScratchDir dir;
  FileUtils files;
  std::string error;
  ASSERT_TRUE(files.setWritablePath(dir.file("a/b/c"), error)) << error;
  EXPECT_EQ(files.writablePath(), dir.file("a/b/c/"));
  EXPECT_TRUE(FileUtils::isDirectoryExist(dir.file("a/b/c")));

  dir.write("file", "x");
  EXPECT_FALSE(files.setWritablePath(dir.file("file/sub"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(files.writablePath(), dir.file("a/b/c/")) << "a failed change keeps the old root";
  EXPECT_FALSE(files.setWritablePath("", error));
}

TEST(FileUtils, CreateDirectoryWithParents) {
  test::ScratchDir dir;
  EXPECT_TRUE(FileUtils::createDirectory(dir.file("105/105/")));
  EXPECT_TRUE(FileUtils::createDirectory(dir.file("105/105/"))) << "an existing folder is fine";
  EXPECT_TRUE(FileUtils::isDirectoryExist(dir.file("105/105")));
  dir.write("plain", "x");
  EXPECT_FALSE(FileUtils::createDirectory(dir.file("plain")));
  EXPECT_FALSE(FileUtils::createDirectory(dir.file("plain/sub")));
  EXPECT_FALSE(FileUtils::createDirectory(""));
}

TEST(FileUtils, BareNamesResolveThroughSearchPathsInOrder) {
  test::ScratchDir dir;
  ASSERT_TRUE(FileUtils::createDirectory(dir.file("res/ui")));
  ASSERT_TRUE(FileUtils::createDirectory(dir.file("res/words")));
  dir.write("res/strings.plist", "root");
  dir.write("res/ui/bg.png", "ui");
  dir.write("res/words/bg.png", "words");
  dir.write("res/words/b1_w1_1.mp3", "w");
  FileUtils files;
  files.addSearchPath(dir.file("res"));
  files.addSearchPath(dir.file("res/ui/"));
  files.addSearchPath(dir.file("res/words"));
  files.addSearchPath(dir.file("res"));
  EXPECT_EQ(files.searchPaths().size(), 3u) << "a folder is searched once";
  EXPECT_EQ(files.fullPathForFilename("strings.plist"), dir.file("res/strings.plist"));
  EXPECT_EQ(files.fullPathForFilename("bg.png"), dir.file("res/ui/bg.png")) << "first match wins";
  EXPECT_EQ(files.fullPathForFilename("b1_w1_1.mp3"), dir.file("res/words/b1_w1_1.mp3"));
  EXPECT_EQ(files.fullPathForFilename("ui"), "ui") << "a folder is not a file";
  EXPECT_EQ(files.fullPathForFilename("missing.png"), "missing.png");
  EXPECT_EQ(files.fullPathForFilename("/abs/x.png"), "/abs/x.png");
  EXPECT_EQ(files.fullPathForFilename(""), "");
}

TEST(FileUtils, ValueMapFromFile) {
  test::ScratchDir dir;
  std::string good =
      dir.write("strings.plist",
                "<plist><dict><key>dict</key><dict><key>page_num</key><integer>9</integer></dict>"
                "</dict></plist>");
  ValueMap m = FileUtils::getValueMapFromFile(good);
  EXPECT_EQ(m["dict"].asValueMap().at("page_num").asInt(), 9);
  EXPECT_TRUE(FileUtils::getValueMapFromFile(dir.write("bad.plist", "<plist><dict>")).empty());
  EXPECT_TRUE(FileUtils::getValueMapFromFile(dir.file("none.plist")).empty());
  EXPECT_TRUE(FileUtils::isFileExist(good));
  EXPECT_FALSE(FileUtils::isFileExist(dir.path()));
}

}  // namespace
}  // namespace wf::engine

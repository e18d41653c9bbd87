/*
 * Runs FileUtils, openRegularFile() and readRegularFile() against real files, folders, links and
 * pipes in scratch folders. The tests cover choosing the writable root, making folders, finding
 * bare names through search paths, reading, and moving a staged package into place. Failures are
 * expected as results, such as false, an empty value or a negative descriptor. The environment is
 * changed only through EnvOverride, which restores it when its scope ends.
 */
#include "engine/storage/file_utils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/fifo_watchdog.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class EnvOverride {
 public:
  // The name is kept as a pointer and not copied, so it must outlive the object; the test passes
  // literals. A null value removes the variable, which differs from setting it to an empty string.
  EnvOverride(const char* name, const char* value) : name_(name) {
    // Copied into a string because the pointer from getenv() may no longer be valid once the
    // variable is changed.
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
  // An unset, empty or relative XDG_DATA_HOME is passed over, and .local/share below HOME is used
  // instead.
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
  // A plain file stands where a parent folder is needed, so the new root cannot be made.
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
  // A name that exists is enough only if it is a folder; a plain file there, or further up the
  // path, makes the call fail.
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
  // Folders may be given with or without an end slash, and order counts: bg.png is in both res/ui
  // and res/words, and res/ui was added first.
  files.addSearchPath(dir.file("res"));
  files.addSearchPath(dir.file("res/ui/"));
  files.addSearchPath(dir.file("res/words"));
  files.addSearchPath(dir.file("res"));
  EXPECT_EQ(files.searchPaths().size(), 3u) << "a folder is searched once";
  EXPECT_EQ(files.fullPathForFilename("strings.plist"), dir.file("res/strings.plist"));
  EXPECT_EQ(files.fullPathForFilename("bg.png"), dir.file("res/ui/bg.png")) << "first match wins";
  EXPECT_EQ(files.fullPathForFilename("b1_w1_1.mp3"), dir.file("res/words/b1_w1_1.mp3"));
  EXPECT_EQ(files.fullPathForFilename("ui"), "ui") << "a folder is not a file";
  // A name found nowhere comes back as given, so getting a name back does not prove that the file
  // exists.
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
  // A file cut short and a missing one give the same empty map, so the result alone does not tell
  // them apart.
  EXPECT_TRUE(FileUtils::getValueMapFromFile(dir.write("bad.plist", "<plist><dict>")).empty());
  EXPECT_TRUE(FileUtils::getValueMapFromFile(dir.file("none.plist")).empty());
  EXPECT_TRUE(FileUtils::isFileExist(good));
  EXPECT_FALSE(FileUtils::isFileExist(dir.path()));
}

// Below the root (itself reached through a link, as a user may make it) only regular files
// open, and no link is followed; a pipe reads as missing without blocking.
TEST(FileUtilsTest, BelowTheRootOnlyRegularFilesOpenAndNoLinkIsFollowed) {
  test::ScratchDir dir;
  namespace fs = std::filesystem;
  // Files are planted through real and opened through root, a link to it, so each case passes the
  // one link that is allowed.
  const std::string real = dir.path() + "real/";
  fs::create_directories(real + "7/7");
  fs::create_directories(dir.path() + "outside");
  dir.write("outside/secret.plist", "<plist><dict/></plist>");
  dir.write("real/7/7/strings.plist", "<plist><dict/></plist>");
  fs::create_symlink(real, dir.path() + "root");
  const std::string root = dir.path() + "root/";
  fs::create_symlink(dir.path() + "outside/secret.plist", real + "7/7/linked.plist");
  fs::create_symlink(dir.path() + "outside", real + "7/linked");
  fs::create_directories(real + "7/7/folder.jpg");
  ASSERT_TRUE(test::FifoWatchdog::plant(real + "7/7/1.jpg"));
  // Opening a pipe for reading normally waits until someone opens it for writing, so the watchdog
  // has to stand ready before the first open.
  test::FifoWatchdog watchdog({real + "7/7/1.jpg"}, 5);

  struct Case {
    const char* name;
    bool opens;
  };
  // The refusals differ in kind: the file is a link, a folder on the way is a link, a pipe, a
  // folder named like a picture, a missing file, and a path with "..", refused though it leads to
  // the same file as the first case.
  const Case cases[] = {
      {"7/7/strings.plist", true},       {"7/7/linked.plist", false},
      {"7/linked/secret.plist", false},  {"7/7/1.jpg", false},
      {"7/7/folder.jpg", false},         {"7/7/missing.plist", false},
      {"7/7/../7/strings.plist", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three ways in must agree on each case: a descriptor, the contents, and readablePath(),
    // which is empty for a refusal. An opened descriptor belongs to the test, which closes it.
    int fd = openRegularFile(root + c.name, root);
    EXPECT_EQ(fd >= 0, c.opens);
    if (fd >= 0) ::close(fd);
    std::string bytes, error;
    EXPECT_EQ(readRegularFile(root + c.name, root, bytes, error), c.opens) << error;
    FileUtils files;
    ASSERT_TRUE(files.setWritablePath(root, error)) << error;
    EXPECT_EQ(files.readablePath(root + c.name).empty(), !c.opens);
  }
  // A cap on the size: a file at the cap reads whole, one byte more is refused and nothing held.
  {
    const std::string plist = root + "7/7/strings.plist";
    // The plist has 22 bytes: a cap of 22 reads it whole, a cap of 21 refuses it. bytes still
    // holds the first read by then, so the refusal has to empty it.
    const std::uint64_t size = fs::file_size(plist);
    std::string bytes, error;
    EXPECT_TRUE(readRegularFile(plist, root, bytes, error, size)) << error;
    EXPECT_EQ(bytes.size(), size);
    EXPECT_FALSE(readRegularFile(plist, root, bytes, error, size - 1));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  }
  // Outside the root links are followed as ever; pipes still never open.
  int followed = openRegularFile(real + "7/7/linked.plist", "");
  EXPECT_GE(followed, 0);
  if (followed >= 0) ::close(followed);
  EXPECT_LT(openRegularFile(real + "7/7/1.jpg", ""), 0);
  EXPECT_FALSE(watchdog.fired()) << "a reader blocked on the pipe";
}

// A staged package goes into the book folder entry by entry, each replacing its namesake and
// leaving the rest of the folder (the archive) alone; the staging and aside folders go.
TEST(FileUtils, MoveEntriesIntoReplacesNamesakesAndKeepsTheRest) {
  test::ScratchDir dir;
  std::filesystem::create_directories(dir.file("staging/105"));
  std::filesystem::create_directories(dir.file("book/105"));
  dir.write("staging/105/1.jpg", "new");
  dir.write("staging/extra.txt", "extra");
  dir.write("book/105/1.jpg", "old");
  dir.write("book/105/2.jpg", "old only");
  dir.write("book/105.zip", "archive");
  std::filesystem::create_directories(dir.file("aside"));
  dir.write("aside/stale", "from a run that died");
  std::string error;
  // Replacement works on top entries: the staged 105 takes the place of the whole old 105 folder,
  // so 2.jpg goes with it and the two are not merged. The stale file in aside must not stop the
  // move.
  ASSERT_TRUE(FileUtils::moveEntriesInto(dir.file("staging/"), dir.file("book/"),
                                         dir.file("aside/"), error))
      << error;
  EXPECT_EQ(test::readFileBytes(dir.file("book/105/1.jpg")), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.file("book/105/2.jpg")));
  EXPECT_EQ(test::readFileBytes(dir.file("book/extra.txt")), "extra");
  EXPECT_EQ(test::readFileBytes(dir.file("book/105.zip")), "archive");
  EXPECT_FALSE(std::filesystem::exists(dir.file("staging")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("aside")));

  // Nothing to move from: refused, and the book folder stays as it was.
  EXPECT_FALSE(FileUtils::moveEntriesInto(dir.file("missing/"), dir.file("book/"),
                                          dir.file("aside/"), error));
  EXPECT_EQ(test::readFileBytes(dir.file("book/105/1.jpg")), "new");
}

TEST(FileUtils, FreeBytesAreThoseOfTheNearestExistingFolder) {
  test::ScratchDir dir;
  std::optional<std::uint64_t> here = FileUtils::freeBytes(dir.path());
  ASSERT_TRUE(here.has_value());
  EXPECT_GT(*here, 0u);
  // A folder not made yet reads as the one it will be made in (same file system).
  std::optional<std::uint64_t> below = FileUtils::freeBytes(dir.file("a/b/c/"));
  ASSERT_TRUE(below.has_value());
  // The two amounts are not compared, since free space can change between the calls.
  EXPECT_GT(*below, 0u);
  EXPECT_TRUE(FileUtils::removeAll(dir.file("a")));
}

}  // namespace
}  // namespace wf::engine

/*
 * Checks that writing, appending, renaming and removing below a root folder never act through
 * something planted at a name on the way. A test plants a link, pipe, folder or stale file, calls
 * one of the storage functions, then inspects the result with link-aware status calls. A second
 * folder beside the root is the target of the planted links, so an operation that followed one
 * would change it. Calls that could block on a pipe run with a watchdog alive, so a hang is
 * reported as a failure.
 */
#include "engine/storage/root_writes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/fifo_watchdog.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

namespace fs = std::filesystem;

// What can be planted at a name the app writes below its root.
enum class Plant { Nothing, StaleFile, LinkToFile, LinkToFolder, Fifo, Folder };

class RootWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(outside);
    outsideFile = dir.write("outside/keep.txt", "outside");
    fs::create_directories(root);
  }
  // Plants `what` at `path`; the pipes go under the watchdog.
  void plant(Plant what, const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    switch (what) {
      case Plant::Nothing:
        break;
      case Plant::StaleFile:
        // The scratch folder's write takes a name relative to that folder, so the absolute prefix
        // is cut off first.
        dir.write(path.substr(dir.path().size()), "stale");
        break;
      case Plant::LinkToFile:
        fs::create_symlink(outsideFile, path);
        break;
      case Plant::LinkToFolder:
        fs::create_symlink(outside, path);
        break;
      case Plant::Fifo:
        ASSERT_TRUE(test::FifoWatchdog::plant(path));
        break;
      case Plant::Folder:
        fs::create_directories(path + "/inner");
        dir.write(path.substr(dir.path().size()) + "/inner/x", "x");
        break;
    }
  }
  // Everything outside the root is as it was.
  void expectOutsideUntouched() {
    // The content check catches a write through the link to the file; the count catches a file
    // created or removed through the link to the folder.
    EXPECT_EQ(test::readFileBytes(outsideFile), "outside");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(outside)) ++entries;
    EXPECT_EQ(entries, 1);
  }

  // Must stay declared first: members are initialised in declaration order, and the paths below
  // are built from it.
  test::ScratchDir dir;
  std::string outside = dir.file("outside");
  std::string outsideFile;
  std::string root = dir.file("root/");
};

TEST_F(RootWritesTest, AFileIsWrittenInPlaceOfWhateverWasPlantedAtItsNameOrFolders) {
  const Plant plants[] = {Plant::Nothing,      Plant::StaleFile, Plant::LinkToFile,
                          Plant::LinkToFolder, Plant::Fifo,      Plant::Folder};
  // Each plant at the part file's name, then (but a folder, which belongs there) at the folder's.
  for (bool atFolder : {false, true}) {
    for (Plant what : plants) {
      if (atFolder && what == Plant::Folder) continue;
      SCOPED_TRACE(std::string(atFolder ? "folder " : "file ") +
                   std::to_string(static_cast<int>(what)));
      // Removal deletes a planted link itself without following it, so clearing between rounds
      // leaves the outside folder whole.
      fs::remove_all(root);
      fs::create_directories(root);
      const std::string path = root + "105/105/text_index.txt";
      plant(what, atFolder ? root + "105" : path + ".part");
      // Both names are watched because the pipe sits at one or the other depending on the round.
      test::FifoWatchdog watchdog({root + "105", path + ".part"}, 5);
      std::string error;
      ASSERT_TRUE(writeFileBelow(root, path, "index", error)) << error;
      EXPECT_FALSE(watchdog.fired()) << "a write blocked on a pipe";
      // A plain directory check would follow a surviving link and pass; symlink_status looks at
      // the name itself.
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(root + "105")));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      EXPECT_EQ(test::readFileBytes(path), "index");
      EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".part")));
      expectOutsideUntouched();
    }
  }
}

TEST_F(RootWritesTest, AppendOpensOnlyARegularFileAndRenameStaysInside) {
  const std::string part = root + "105/105.zip.part";
  for (Plant what : {Plant::LinkToFile, Plant::Fifo, Plant::Folder}) {
    SCOPED_TRACE(static_cast<int>(what));
    fs::remove_all(root);
    // Also recreates the root just removed, since planting makes the parent folders.
    plant(what, part);
    test::FifoWatchdog watchdog({part}, 5);
    std::string error;
    EXPECT_FALSE(appendFileBelow(root, part, error));
    EXPECT_FALSE(watchdog.fired());
    expectOutsideUntouched();
  }
  fs::remove_all(root);
  plant(Plant::StaleFile, part);
  std::string error;
  {
    UniqueFd fd = appendFileBelow(root, part, error);
    ASSERT_TRUE(fd) << error;
    ASSERT_EQ(::write(fd.get(), "+more", 5), 5);
  }
  EXPECT_EQ(test::readFileBytes(part), "stale+more");
  // A link where the destination folder belongs is replaced by a folder, not followed.
  fs::create_symlink(outside, root + "dest");
  ASSERT_TRUE(renameBelow(root, part, root + "dest/105.zip", error)) << error;
  EXPECT_EQ(test::readFileBytes(root + "dest/105.zip"), "stale+more");
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(root + "dest")));
  expectOutsideUntouched();
  // Removing a linked folder removes the link, never what it points to.
  fs::create_symlink(outside, root + "linked");
  // The trailing slash matters: path lookup would normally resolve it through the link to the
  // outside folder.
  ASSERT_TRUE(removeBelow(root, root + "linked/", error)) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(root + "linked")));
  expectOutsideUntouched();
  // Refused although the path would resolve to b.txt inside the root: a parent step is enough to
  // fail.
  EXPECT_FALSE(writeFileBelow(root, root + "a/../b.txt", "x", error));
}

}  // namespace
}  // namespace wf::engine

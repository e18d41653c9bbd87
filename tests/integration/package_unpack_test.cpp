#include "engine/storage/zip_extract.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// Every archive here is made by a real tool at run time: Info-ZIP zip over a folder made by
// the test, or Python's zipfile where a hostile archive needs names or bytes zip never writes.
class PackageUnpackTest : public ::testing::Test {
 public:
  void SetUp() override { fs::create_directories(book()); }

  std::string book() const { return dir.file("root/105/"); }
  std::string zipPath() const { return book() + "105.zip"; }

  // Runs Python with `body` after "import zipfile, sys; z = zipfile.ZipFile(sys.argv[1], 'w')";
  // the archive is closed after the body.
  void python(const std::string& body) {
    std::string script =
        "import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\n" + body + "\nz.close()\n";
    std::string log;
    ASSERT_EQ(test::runProgram({"/usr/bin/python3", "-c", script, zipPath()}, &log), 0) << log;
  }

  // Info-ZIP zip over src/, with its own flags (-D: no folder entries, -y: links as links).
  void zipTool(const std::vector<std::string>& flags) {
    std::vector<std::string> argv = {"zip", "-qr"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(zipPath());
    argv.push_back("105");
    std::string log;
    ASSERT_EQ(test::runProgram(argv, &log, dir.file("src")), 0) << log;
  }

  void source(const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(dir.file("src/" + name)).parent_path());
    dir.write("src/" + name, bytes);
  }

  bool unpack(std::vector<float>* percents = nullptr) {
    lastError.clear();
    return engine::extractArchive(
        zipPath(), book(),
        [percents](float p) {
          if (percents) percents->push_back(p);
        },
        lastError);
  }

  // Every path under the scratch folder outside the book folder, besides the tool's sources.
  std::set<std::string> outsideBook() const {
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      std::string p = e.path().string();
      if (p.rfind(book(), 0) == 0 || p.rfind(dir.file("src"), 0) == 0) continue;
      if (p + "/" == book() || p == dir.file("root")) continue;
      found.insert(p);
    }
    return found;
  }

  test::ScratchDir dir;
  std::string lastError;
};

TEST_F(PackageUnpackTest, ZipToolPackageUnpacksWithProgressBeforeEachEntry) {
  source("105/strings.plist", "<plist/>");
  source("105/1.jpg", std::string(50000, 'j'));
  source("105/1-1.mp3", "ID3");
  zipTool({});
  std::vector<float> percents;
  ASSERT_TRUE(unpack(&percents)) << lastError;
  // Four entries: the folder and three files, in archive order.
  EXPECT_EQ(percents, (std::vector<float>{0, 25, 50, 75, 100}));
  EXPECT_EQ(test::readFileBytes(book() + "105/1.jpg"), std::string(50000, 'j'));
  EXPECT_EQ(test::readFileBytes(book() + "105/strings.plist"), "<plist/>");
  // The archive stays where it was downloaded.
  EXPECT_TRUE(fs::exists(zipPath()));
  EXPECT_TRUE(outsideBook().empty());
}

TEST_F(PackageUnpackTest, ArchiveWithoutFolderEntriesCreatesTheFolders) {
  source("105/3.jpg", "three");
  source("105/sub/deep/a.mp3", "a");
  zipTool({"-D"});
  ASSERT_TRUE(unpack()) << lastError;
  EXPECT_EQ(test::readFileBytes(book() + "105/3.jpg"), "three");
  EXPECT_EQ(test::readFileBytes(book() + "105/sub/deep/a.mp3"), "a");
}

TEST_F(PackageUnpackTest, HostileNamesFailBeforeAnythingOfTheEntryIsWritten) {
  struct Case {
    const char* name;
  };
  const Case cases[] = {
      {"../evil.txt"},           {"105/../../evil.txt"}, {"/tmp/wordfinch-absolute-evil.txt"},
      {"105\\..\\..\\evil.txt"}, {"C:/evil.txt"},        {"105/.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(book() + "105");
    // A good entry first: it is written, then the hostile one stops the run.
    python("z.writestr('105/ok.txt', 'ok')\nz.writestr(zipfile.ZipInfo(" + std::string("r'") +
           c.name + "'), 'evil')");
    EXPECT_FALSE(unpack());
    EXPECT_EQ(lastError, std::string("can not unpack unsafe entry ") + c.name);
    EXPECT_EQ(test::readFileBytes(book() + "105/ok.txt"), "ok");
    EXPECT_TRUE(outsideBook().empty());
    EXPECT_FALSE(fs::exists("/tmp/wordfinch-absolute-evil.txt"));
    EXPECT_FALSE(fs::exists(book() + "evil.txt"));
  }
}

TEST_F(PackageUnpackTest, SymlinkEntriesAreWrittenAsPlainFilesNeverFollowed) {
  fs::create_directories(dir.file("outside"));
  fs::create_directories(dir.file("src/105"));
  source("105/a.txt", "a");
  fs::create_symlink("../../outside/planted.txt", dir.file("src/105/link"));
  zipTool({"-y"});
  ASSERT_TRUE(unpack()) << lastError;
  EXPECT_FALSE(fs::is_symlink(book() + "105/link"));
  EXPECT_EQ(test::readFileBytes(book() + "105/link"), "../../outside/planted.txt");

  // A link entry to a folder outside, then an entry through it: the link is a plain file, so
  // the folder on the way cannot be made and nothing reaches the outside.
  python(
      "info = zipfile.ZipInfo('105/d')\n"
      "info.external_attr = 0o120777 << 16\n"
      "z.writestr(info, '../../outside')\n"
      "z.writestr('105/d/planted.txt', 'evil')");
  EXPECT_FALSE(unpack());
  EXPECT_EQ(lastError, "can not create directory " + book() + "105/d");
  EXPECT_TRUE(fs::is_empty(dir.file("outside")));
}

TEST_F(PackageUnpackTest, BrokenArchivesFailWithTheStepThatBroke) {
  struct Case {
    const char* what;
    std::function<void(PackageUnpackTest&)> make;
    std::string error;  // after the book folder is put in for {book}
  };
  const std::string payload(20000, 'p');
  const Case cases[] = {
      {"truncated",
       [&](PackageUnpackTest& t) {
         t.source("105/big.bin", payload);
         t.zipTool({});
         fs::resize_file(t.zipPath(), fs::file_size(t.zipPath()) / 2);
       },
       "can not open downloaded zip file {zip}"},
      {"an HTML page",
       [](PackageUnpackTest& t) { t.dir.write("root/105/105.zip", "<html>Not Found</html>"); },
       "can not open downloaded zip file {zip}"},
      {"missing", [](PackageUnpackTest&) {}, "can not open downloaded zip file {zip}"},
      // minizip cannot open an archive that is only its end record.
      {"empty", [](PackageUnpackTest& t) { t.python(""); },
       "can not open downloaded zip file {zip}"},
      // Stored, so the flipped byte inflates fine and only the CRC at the close catches it.
      {"CRC mismatch",
       [](PackageUnpackTest& t) {
         t.python("z.writestr(zipfile.ZipInfo('105/a.bin'), b'x' * 5000)");
         std::string bytes = test::readFileBytes(t.zipPath());
         std::size_t at = bytes.find(std::string(100, 'x'));
         ASSERT_NE(at, std::string::npos);
         bytes[at + 50] = 'y';
         t.dir.write("root/105/105.zip", bytes);
       },
       "can not read zip file 105/a.bin , error code is -105"},
      // The same, deep inside an entry of many chunks.
      {"CRC mismatch in a large entry",
       [](PackageUnpackTest& t) {
         t.python("z.writestr(zipfile.ZipInfo('105/big.bin'), b'x' * 50000)");
         std::string bytes = test::readFileBytes(t.zipPath());
         std::size_t at = bytes.find(std::string(100, 'x'));
         ASSERT_NE(at, std::string::npos);
         bytes[at + 30000] = 'y';
         t.dir.write("root/105/105.zip", bytes);
       },
       "can not read zip file 105/big.bin , error code is -105"},
      {"entry in place of a folder",
       [](PackageUnpackTest& t) {
         t.python("z.writestr('105/x', 'file')\nz.writestr('105/x/y.txt', 'y')");
       },
       "can not create directory {book}105/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(book());
    fs::create_directories(book());
    ASSERT_NO_FATAL_FAILURE(c.make(*this));
    std::string expected = c.error;
    if (auto at = expected.find("{zip}"); at != std::string::npos)
      expected.replace(at, 5, zipPath());
    if (auto at = expected.find("{book}"); at != std::string::npos) expected.replace(at, 6, book());
    EXPECT_FALSE(unpack());
    EXPECT_EQ(lastError, expected);
    EXPECT_TRUE(outsideBook().empty());
  }
}

// A write the system refuses for real: the unpacking runs in a child whose file-size limit is
// below the entry's size, so write() fails with EFBIG. It is never reported as success.
TEST_F(PackageUnpackTest, AWriteTheSystemRefusesFailsTheInstallation) {
  source("105/big.bin", std::string(300000, 'b'));
  zipTool({});
  std::string resultFile = dir.file("result.txt");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool ok = engine::extractArchive(zipPath(), book(), nullptr, error);
    FILE* out = std::fopen(resultFile.c_str(), "w");
    if (out == nullptr) _exit(2);
    std::fputs(error.c_str(), out);
    std::fclose(out);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(test::readFileBytes(resultFile),
            "can not write destination file " + book() + "105/big.bin");
}

}  // namespace
}  // namespace wf

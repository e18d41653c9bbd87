/*
 * Takes a book package through download, unpacking and installation inside the running app, and
 * checks what the menu shows and what ends up on disk. The tests share a fixture that holds the
 * app, its menu and the recorded captions. The app is booted first, then pointed at a content
 * address, and only then is an install driven and its message read. Packages come from a local
 * file server, or from a scripted peer whose answer depends on a mode variable that a test changes
 * between installs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "library/package_installer.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "support/app_harness.h"
#include "support/fifo_watchdog.h"
#include "support/install_fixture.h"
#include "support/local_server.h"
#include "support/process.h"
#include "support/scratch_dir.h"
#include "support/scripted_peer.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::AppHarness;
using test::PeerConnection;
using test::ScriptedPeer;

using InstallTest = test::InstallFixture;

TEST_F(InstallTest, GeneratedPackageDownloadsAndInstallsThenOpensTheCatalogue) {
  // A fatal assertion inside a helper only returns from that helper; the wrapper makes this test
  // stop as well, so nothing below runs on an app that failed to boot.
  ASSERT_NO_FATAL_FAILURE(boot());
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(WF_TEST_BINARY_DIR "/server", error)) << error;
  ASSERT_NO_FATAL_FAILURE(installGeneratedPackageFrom(server.base()));
}

// A content address typed with a trailing slash ("--content-url http://host:port/") used to
// ask for "//book_kb/..." and fail the download.
TEST_F(InstallTest, AContentAddressEndingInASlashStillFindsThePackage) {
  ASSERT_NO_FATAL_FAILURE(boot());
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(WF_TEST_BINARY_DIR "/server", error)) << error;
  // Two slashes rather than one, so an address relieved of just a single slash would still ask for
  // the wrong path.
  ASSERT_NO_FATAL_FAILURE(installGeneratedPackageFrom(server.base() + "//"));
}

// Whatever is planted at a name the install writes (a link to a folder or a file outside the
// writable folder, or a pipe) is replaced, never followed or opened: the install goes through,
// nothing outside changes, nothing blocks.
enum class Plant { LinkToFolder, LinkToFile, Fifo };
struct PlantCase {
  const char* place;  // below the writable folder
  Plant what;
};
// Test names may hold only letters, digits and underscores, and must be unique within the suite.
// "301/301.zip.part" with a pipe becomes "301_301_zip_part_pipe".
std::string plantName(const ::testing::TestParamInfo<PlantCase>& param) {
  std::string place = param.param.place;
  for (char& ch : place)
    if (ch == '/' || ch == '.') ch = '_';
  // Indexed by the enumerator's value, so the order here must match that of Plant.
  const char* const kinds[] = {"_link_to_folder", "_link_to_file", "_pipe"};
  return place + kinds[static_cast<int>(param.param.what)];
}
class PlantedInstallTest : public test::InstallFixture,
                           public ::testing::WithParamInterface<PlantCase> {};

TEST_P(PlantedInstallTest, IsReplacedNotFollowed) {
  const PlantCase c = GetParam();
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(WF_TEST_BINARY_DIR "/server", error)) << error;
  test::ScratchDir outside;
  const std::string kept = outside.write("kept.txt", "outside");
  ASSERT_NO_FATAL_FAILURE(boot());
  // Joined without a separator, so writablePath() has to end in a slash.
  const std::string at = app.writablePath() + c.place;
  // For "301/301.zip.part" this makes a real folder 301 to hold the plant; for "301" only the
  // writable folder itself is needed, and the plant takes the folder's own name.
  fs::create_directories(fs::path(at).parent_path());
  if (c.what == Plant::LinkToFolder) fs::create_directory_symlink(outside.path(), at);
  if (c.what == Plant::LinkToFile) fs::create_symlink(kept, at);
  if (c.what == Plant::Fifo) {
    ASSERT_TRUE(test::FifoWatchdog::plant(at));
  }
  // Opening a pipe for reading or writing alone blocks until the other end is opened, so the
  // watchdog must be in place before the install starts.
  test::FifoWatchdog watchdog({at}, 10);
  ASSERT_NO_FATAL_FAILURE(installGeneratedPackageFrom(server.base()));
  EXPECT_FALSE(watchdog.fired()) << "the install blocked on a pipe";
  // symlink_status looks at the name itself. A plain is_directory would follow a surviving link to
  // the outside folder and pass wrongly.
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(bookFolder() + "301")));
  // The outside folder started with one file. Counting recursively catches anything added at any
  // depth, and reading the file back catches a write through the link to it.
  auto untouched = [&] {
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(outside.path()))
      ++entries;
    return entries == 1 && test::readFileBytes(kept) == "outside";
  };
  EXPECT_TRUE(untouched()) << "written outside";

  // The word card builds a stale index again: a link at its part file is not followed either.
  const std::string content = bookFolder() + "301/";
  // With the finished index gone, loadBookTextIndex has to build one. The part file must go too,
  // since create_symlink fails on a name that already exists.
  fs::remove(content + kTextIndexFileName);
  fs::remove(content + kTextIndexFileName + ".part");
  fs::create_symlink(kept, content + kTextIndexFileName + ".part");
  std::optional<WordTextIndex> index =
      loadBookTextIndex(app.writablePath(), content, {"hello"}, error);
  ASSERT_TRUE(index.has_value()) << error;
  // Had the planted link been moved into place as the index, this would see a link and not a
  // regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(content + kTextIndexFileName)));
  EXPECT_TRUE(untouched());
}

// Six places with three kinds of plant give 18 tests, each with a fresh fixture. A new name
// written by the install needs adding to the list to be covered.
INSTANTIATE_TEST_SUITE_P(
    EveryPlaceTheInstallWrites, PlantedInstallTest, ::testing::ValuesIn([] {
      std::vector<PlantCase> cases;
      for (const char* place : {"301", "301/301.zip.part", "301/301.zip.part.validator", "301/301",
                                "301.staging", "301.replaced"})
        for (Plant what : {Plant::LinkToFolder, Plant::LinkToFile, Plant::Fifo})
          cases.push_back({place, what});
      return cases;
    }()),
    plantName);

TEST_F(InstallTest, FourEntriesShowTheUnpackingCaptionsInOrder) {
  ASSERT_NO_FATAL_FAILURE(boot());
  test::ScratchDir content;
  fs::create_directories(content.file("src/301"));
  content.write("src/301/strings.plist", "<plist/>");
  content.write("src/301/1.jpg", "one");
  content.write("src/301/1-1.mp3", "sound");
  fs::create_directories(content.file("book_kb"));
  std::string log;
  // Run from src so that the names in the archive start with 301/. The recursive zip also stores
  // the folder itself, which with the three files makes four entries, hence steps of 25%.
  ASSERT_EQ(test::runProgram({"zip", "-qr", content.file("book_kb/301.zip"), "301"}, &log,
                             content.file("src")),
            0)
      << log;
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(content.path(), error)) << error;
  serveFrom(server.base());
  ASSERT_NO_FATAL_FAILURE(install());
  // The worker's reports may be merged while one waits on the main thread: what shows is a
  // rising run of the per-entry percentages that always ends with the last.
  const std::vector<std::string> steps = {"Unpacking 0.0%", "Unpacking 25.0%", "Unpacking 50.0%",
                                          "Unpacking 75.0%", "Unpacking 100.0%"};
  std::vector<std::string> shown(unpackingStart(), captions.cend());
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), steps.back());
  // Each search starts just past the previous match, so gaps are allowed but repeats and steps
  // back are not: 0, 50, 100 passes, while 50 followed by 25 fails because the search resumes at
  // 75.
  auto at = steps.begin();
  for (const std::string& caption : shown) {
    at = std::find(at, steps.end(), caption);
    ASSERT_NE(at, steps.end()) << caption << " out of order or unknown";
    ++at;
  }
  EXPECT_TRUE(installed());
}

TEST_F(InstallTest, EveryFaultEndsInItsMessageAndARetryThenInstalls) {
  const std::string package = test::readFileBytes(WF_TEST_BINARY_DIR "/server/book_kb/301.zip");
  ASSERT_FALSE(package.empty());
  // The peer's handler holds this and the package by reference. Both are declared before the peer
  // so that they outlive it, and the mode must be set before an install sends its request.
  std::string mode;
  ScriptedPeer peer([&](const std::string& head, PeerConnection& c) {
    // rfind with position 0 is a starts-with test, and the space after the name makes the path
    // match exactly. Any other request gets a 404 whatever the mode.
    if (head.rfind("GET /book_kb/301.zip ", 0) != 0 || mode == "404") {
      c.send(ScriptedPeer::answer(404, {}, "not found\n"));
    } else if (mode == "500") {
      c.send(ScriptedPeer::answer(500, {}, "<html>broken</html>"));
    } else if (mode == "cut") {
      // The full length is promised but only a third of the body follows, so the client sees the
      // connection end early.
      c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n" +
             package.substr(0, package.size() / 3));
    } else if (mode == "stall") {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n" +
             package.substr(0, 1000));
      c.stall(20);
    } else if (mode == "html") {
      // A complete answer with status 200: the download itself succeeds, and the fault only comes
      // to light when the archive is opened, hence the different title below.
      c.send(ScriptedPeer::answer(200, {"Content-Type: text/html"},
                                  "<html><body>Welcome to the hotel network</body></html>"));
    } else {
      c.send(ScriptedPeer::answer(200, {"Content-Type: application/zip"}, package));
    }
  });
  // Tight transfer limits, so that the stalled mode gives up as too slow while the peer still
  // holds the connection open.
  ASSERT_NO_FATAL_FAILURE(boot({2, 2}));
  // The body is the failure class's sentence; the technical detail shows beneath it.
  const std::string network = "没有连上网络，请联网后再试。";
  const std::string server = "服务器上暂时没有这本书，请稍后再试。";
  const std::string slow = "网络太慢，下载停止了，请稍后再试。";
  const std::string damaged = "下载的文件坏了，请再下载一次。";
  struct Case {
    const char* mode;
    std::string base;
    const char* title;
    std::string body;
    std::string detail;  // a part of the detail
  };
  const std::string zipPath = bookFolder() + "301.zip";
  // "onnect" lacks its first letter so that it matches with either a capital or a small c. The
  // refused case never reaches the peer, so its mode only labels the trace.
  const Case cases[] = {
      {"404", peer.url(""), "Download failed", server, "HTTP status 404"},
      {"500", peer.url(""), "Download failed", server, "HTTP status 500"},
      {"refused", "http://127.0.0.1:1", "Download failed", network, "onnect"},
      {"cut", peer.url(""), "Download failed", network, "transfer closed"},
      {"stall", peer.url(""), "Download failed", slow, "too slow"},
      {"html", peer.url(""), "Unpacking failed", damaged,
       "can not open downloaded zip file " + zipPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mode = c.mode;
    serveFrom(c.base);
    ASSERT_NO_FATAL_FAILURE(install());
    EXPECT_EQ(msgTitle(), c.title);
    EXPECT_EQ(msgBody(), c.body);
    EXPECT_TRUE(msgDetailShows());
    EXPECT_NE(msgDetail().find(c.detail), std::string::npos) << msgDetail();
    EXPECT_FALSE(installed());
    EXPECT_TRUE(strayFiles().empty());
    // Touches other than on the icon leave the message up; the icon closes it.
    app.tap(50, 90);
    EXPECT_TRUE(menu->isMsgShown());
    closeMsg();
    EXPECT_FALSE(msgDetailShows());
    // Nothing is left at the archive path: not a half download, nor a page that came whole
    // but does not unpack.
    EXPECT_FALSE(fs::exists(zipPath));
  }
  // No branch of the handler matches "good", so it falls through to the whole package. The app has
  // not been restarted, which shows that the earlier failures left nothing that blocks an install.
  mode = "good";
  serveFrom(peer.url(""));
  ASSERT_NO_FATAL_FAILURE(install());
  EXPECT_EQ(msgTitle(), "Installed") << msgBody();
  EXPECT_TRUE(installed());
  EXPECT_FALSE(msgDetailShows());
  EXPECT_TRUE(fs::exists(bookFolder() + "301/strings.plist"));
  // Counted since boot: two for each of the six faults, and none for the install that succeeds.
  EXPECT_EQ(app.countEvents("effect", {{"file", "ef_wrong.mp3"}}), 12u);
}

TEST_F(InstallTest, WhileTheDialogIsUpNothingLeavesTheMenuAndCancelStartsNoDownload) {
  ASSERT_NO_FATAL_FAILURE(boot());
  app.tap(84, 35);
  ASSERT_TRUE(menu->isDialogShown());
  EXPECT_TRUE(downloadButtonShows());
  // Before a download has begun the back key is refused. This press, the tap beside the dialog and
  // the tap on the entry beneath it account for the three buzzes expected below.
  app.back();
  app.tap(10, 6);
  app.tap(84, 35);
  // Lets app time pass, so that a scene change set off by one of those inputs would show in the
  // scene name.
  app.advance(1.2);
  EXPECT_EQ(app.sceneName(), "BookMenuSence");
  EXPECT_EQ(app.countEvents("effect", {{"file", "ef_wrong.mp3"}}), 3u);
  app.tap(72, 24);
  EXPECT_FALSE(menu->isDialogShown());
  EXPECT_FALSE(downloadButtonShows());
  EXPECT_TRUE(app.traceEvents("download").empty());
  // The same key that was refused above now leaves the menu, so closing the dialog has given input
  // back to it.
  app.back();
  ASSERT_TRUE(app.untilScene("MenuSence", 2));
}

}  // namespace
}  // namespace wf

// Installing a package from the book menu when the peer, the network or the disk will not
// cooperate: the install can always be left, never fills the disk, and never waits for a post.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/net/downloader.h"
#include "engine/net/http_client.h"
#include "engine/storage/file_utils.h"
#include "engine/ui/button.h"
#include "support/install_fixture.h"
#include "support/local_server.h"
#include "support/named_child.h"
#include "support/raw_zip.h"
#include "support/scratch_dir.h"
#include "support/scripted_peer.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::PeerConnection;
using test::RawZipEntry;
using test::ScriptedPeer;

class LeaveTest : public test::InstallFixture {
 protected:
  // Entry 5 and the download button; returns at once.
  void startInstall() {
    app.tap(84, 35);
    ASSERT_TRUE(menu->isDialogShown());
    app.tap(30, 24);
    ASSERT_TRUE(menu->getInstaller()->isBusy());
  }
  // Frames (app time holds while the transfer runs) until `done`, at most about 20 s.
  template <typename Done>
  bool framesUntil(Done done) {
    for (int i = 0; i < 20000 && !done(); ++i) app.frames(1);
    return done();
  }
  bool cancelEnabled() const {
    return test::childNamed<engine::Button>(*menu, "cancelDownloadBtn")->isEnabled();
  }
  bool downloadEnabled() const {
    return test::childNamed<engine::Button>(*menu, "downloadBtn")->isEnabled();
  }
  std::string partFile() const { return engine::Downloader::partialPath(bookFolder() + "301.zip"); }
  // What the writable root holds beside the app's own files.
  std::vector<std::string> leftOver() const {
    std::vector<std::string> out = strayFiles();
    if (fs::exists(bookFolder())) {
      for (const auto& e : fs::recursive_directory_iterator(bookFolder()))
        out.push_back(e.path().string());
    }
    return out;
  }
};

// A peer that sends a length, then 2 bytes a second (a minute at most); `validator` adds an
// ETag to its answer.
struct DripPeer {
  explicit DripPeer(bool validator)
      : peer([this, validator](const std::string&, PeerConnection& c) {
          std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n";
          if (validator) head += "ETag: \"drip\"\r\n";
          if (!c.send(head + "\r\n")) return;
          for (int s = 0; s < 60 && c.send("zz"); ++s) {
            sent += 2;
            c.stall(1);
          }
        }) {}
  std::atomic<int> sent{0};
  ScriptedPeer peer;
};

// Cancel, by the dialog's button or by the back key, while the 2 bytes a second trickle in:
// the dialog closes at once with no message and no buzz, the trace's download ends "cancelled"
// within a second of app time, the part file stays only when it can be resumed, and the menu
// answers at once.
TEST_F(LeaveTest, ADripIsLeftByCancelOrBackAtOnce) {
  struct Case {
    const char* how;
    bool byBack;
    bool validator;
  };
  const Case cases[] = {
      {"the cancel button, no validator", false, false},
      {"the back key, no validator", true, false},
      {"the cancel button, an ETag", false, true},
      {"the back key, an ETag", true, true},
  };
  ASSERT_NO_FATAL_FAILURE(boot());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    DripPeer drip(c.validator);
    serveFrom(drip.peer.url(""));
    const std::size_t wrongBefore = app.countEvents("effect", {{"file", "ef_wrong.mp3"}});
    const std::size_t endsBefore = app.countEvents("download", {{"error", true}});
    ASSERT_NO_FATAL_FAILURE(startInstall());
    ASSERT_TRUE(framesUntil([&] { return drip.sent.load() >= 2; }));
    EXPECT_TRUE(cancelEnabled());
    EXPECT_FALSE(downloadEnabled());
    const double cancelledAt = app.engine().appTime();
    if (c.byBack) {
      app.back();
    } else {
      app.tap(72, 24);
    }
    EXPECT_FALSE(menu->isDialogShown());
    EXPECT_FALSE(menu->isMsgShown());
    EXPECT_EQ(app.sceneName(), "BookMenuSence");
    ASSERT_TRUE(framesUntil([&] {
      return app.countEvents("download", {{"error", true}}) > endsBefore;
    }));
    auto downloads = app.traceEvents("download");
    ASSERT_FALSE(downloads.empty());
    EXPECT_TRUE(test::hasFields(downloads.back(), {{"error", true}, {"message", "cancelled"}}));
    EXPECT_LT(downloads.back()["t"].asDouble() - cancelledAt, 1.0);
    EXPECT_EQ(app.countEvents("effect", {{"file", "ef_wrong.mp3"}}), wrongBefore);
    app.advance(0.5);
    EXPECT_FALSE(menu->isMsgShown());
    EXPECT_EQ(fs::exists(partFile()), c.validator);
    EXPECT_FALSE(fs::exists(bookFolder() + "301.zip"));
    EXPECT_TRUE(strayFiles().empty());
    // The menu is usable: entry 5 asks again, and its cancel closes the question.
    app.tap(84, 35);
    EXPECT_TRUE(menu->isDialogShown());
    app.tap(72, 24);
    EXPECT_FALSE(menu->isDialogShown());
    fs::remove(partFile());
    fs::remove(engine::Downloader::validatorPath(bookFolder() + "301.zip"));
  }
  EXPECT_FALSE(installed());
}

// Left alone, the drip fails by itself once the rate window is over: err_slow, and the peer
// has sent for less than 40 s.
TEST_F(LeaveTest, ADripFailsByItselfAsTooSlow) {
  ASSERT_NO_FATAL_FAILURE(boot(engine::TransferLimits{}));
  DripPeer drip(false);
  serveFrom(drip.peer.url(""));
  ASSERT_NO_FATAL_FAILURE(startInstall());
  ASSERT_TRUE(framesUntil([&] { return drip.sent.load() >= 2; }));
  for (int i = 0; i < 60 && !menu->isMsgShown(); ++i) app.advance(1);
  ASSERT_TRUE(menu->isMsgShown());
  EXPECT_EQ(msgTitle(), "Download failed");
  EXPECT_EQ(msgBody(), "网络太慢，下载停止了，请稍后再试。");
  EXPECT_NE(msgDetail().find("slower than"), std::string::npos) << msgDetail();
  EXPECT_LT(drip.sent.load(), 80);
  EXPECT_FALSE(fs::exists(partFile()));
}

// A post to a service that never answers and a package download run side by side: the download
// ends while the post still waits, and a post answers while a download still trickles.
TEST_F(LeaveTest, PostsAndDownloadsNeverWaitForEachOther) {
  ASSERT_NO_FATAL_FAILURE(boot());
  ScriptedPeer silent([](const std::string&, PeerConnection& c) { c.stall(20); });
  ScriptedPeer answering(
      [](const std::string&, PeerConnection& c) { c.send(ScriptedPeer::answer(200, {}, "ok")); });
  bool stuckAnswered = false;
  app.engine().http().send(engine::HttpRequest::form(silent.url("/feedback"), "a=1"),
                           [&](const engine::HttpResponse&) { stuckAnswered = true; });
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(WF_TEST_BINARY_DIR "/server", error)) << error;
  serveFrom(server.base());
  ASSERT_NO_FATAL_FAILURE(startInstall());
  ASSERT_TRUE(framesUntil([&] { return menu->isMsgShown(); }));
  EXPECT_EQ(msgTitle(), "Installed") << msgDetail();
  EXPECT_FALSE(stuckAnswered) << "the download waited for the post";
  closeMsg();

  DripPeer drip(false);
  serveFrom(drip.peer.url(""));
  // Installed now, entry 5 would open the catalogue: the installer asks itself.
  menu->getInstaller()->showDownDialog();
  app.tap(30, 24);
  ASSERT_TRUE(menu->getInstaller()->isBusy());
  ASSERT_TRUE(framesUntil([&] { return drip.sent.load() >= 2; }));
  bool answered = false;
  app.engine().http().send(engine::HttpRequest::form(answering.url("/feedback"), "b=2"),
                           [&](const engine::HttpResponse& r) { answered = r.status == 200; });
  ASSERT_TRUE(framesUntil([&] { return answered; })) << "the post waited for the download";
  EXPECT_TRUE(menu->getInstaller()->isBusy());
  app.back();
  EXPECT_FALSE(menu->isDialogShown());
}

// The staging hook sees the whole package before it goes into place; a hook that fails, or a
// cancel while it runs, leaves the earlier install as it was and nothing of the attempt.
TEST_F(LeaveTest, TheStagingHookRunsBeforeTheMoveAndAFailureKeepsTheEarlierInstall) {
  ASSERT_NO_FATAL_FAILURE(boot());
  test::ScratchDir content;
  auto package = [&](const std::string& version) {
    fs::create_directories(content.file("book_kb"));
    content.write("book_kb/301.zip",
                  test::rawZip({{"301/strings.plist", "<plist>" + version + "</plist>"},
                                {"301/1.jpg", version}}));
  };
  package("v1");
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(content.path(), error)) << error;
  serveFrom(server.base());
  std::string seenInStaging;
  menu->getInstaller()->setStagingHook([&](const std::string& staging, std::string&) {
    seenInStaging = test::readFileBytes(staging + "301/1.jpg");
    return true;
  });
  ASSERT_NO_FATAL_FAILURE(install());
  EXPECT_EQ(msgTitle(), "Installed") << msgDetail();
  EXPECT_EQ(seenInStaging, "v1");
  EXPECT_EQ(test::readFileBytes(bookFolder() + "301/1.jpg"), "v1");
  closeMsg();

  // A failing hook: the unpacking's failure, with the hook's words beneath.
  package("v2");
  menu->getInstaller()->setStagingHook([](const std::string&, std::string& why) {
    why = "the word index could not be built";
    return false;
  });
  menu->getInstaller()->showDownDialog();
  app.tap(30, 24);
  for (int i = 0; i < 100 && !menu->isMsgShown(); ++i) app.advance(0.1);
  ASSERT_TRUE(menu->isMsgShown());
  EXPECT_EQ(msgTitle(), "Unpacking failed");
  EXPECT_EQ(msgBody(), "下载的文件坏了，请再下载一次。");
  EXPECT_EQ(msgDetail(), "the word index could not be built");
  EXPECT_EQ(test::readFileBytes(bookFolder() + "301/1.jpg"), "v1");
  EXPECT_TRUE(strayFiles().empty());
  EXPECT_FALSE(fs::exists(bookFolder() + "301.zip"));
  closeMsg();

  // Cancelled while the hook runs: no message, nothing moved, nothing left.
  std::mutex m;
  std::condition_variable cv;
  bool inHook = false;
  bool release = false;
  menu->getInstaller()->setStagingHook([&](const std::string&, std::string&) {
    std::unique_lock lock(m);
    inHook = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
    return true;
  });
  menu->getInstaller()->showDownDialog();
  app.tap(30, 24);
  ASSERT_TRUE(framesUntil([&] {
    std::lock_guard lock(m);
    return inHook;
  }));
  EXPECT_TRUE(cancelEnabled());
  app.tap(72, 24);
  EXPECT_FALSE(menu->isDialogShown());
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  app.advance(0.5);
  EXPECT_FALSE(menu->isMsgShown());
  EXPECT_EQ(test::readFileBytes(bookFolder() + "301/1.jpg"), "v1");
  EXPECT_TRUE(strayFiles().empty());
  EXPECT_FALSE(fs::exists(bookFolder() + "301.zip"));
}

// The writable root on a small file system of its own (a tmpfs of 72 MiB, so 8 MiB above the
// reserve). Neither a download nor an unpacking takes the reserve, whatever the peer or the
// archive claims; after each the settings are still stored and nothing of the attempt is left,
// and a package that fits still installs.
TEST_F(LeaveTest, AFillingDiskKeepsTheReserveAndLeavesNothing) {
  if (::mount("tmpfs", app.writablePath().c_str(), "tmpfs", 0, "size=72m") != 0) {
    GTEST_SKIP() << "a tmpfs can not be mounted here (it needs root): " << std::strerror(errno);
  }
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{app.writablePath()};
  ASSERT_NO_FATAL_FAILURE(boot());

  std::string random(1536 * 1024, '\0');
  for (std::size_t i = 0; i < random.size(); ++i)
    random[i] = static_cast<char>((i * 2654435761u) >> 13);
  // Honest sizes, under the ratio limit, but more than the free space above the reserve.
  const std::string tooBigToUnpack = test::rawZip(
      {{"301/strings.plist", "<plist/>"},
       {"301/1.jpg", random},
       {"301/2.jpg", test::deflated(std::string(10 << 20, 'z')), 8, std::int64_t{10} << 20}});
  // Tiny entries: a few kilobytes by their sizes, a block each on the disk.
  std::vector<RawZipEntry> many;
  for (int i = 0; i < 3000; ++i) many.push_back({"301/" + std::to_string(i) + ".mp3", "x"});
  const std::string manySmallFiles = test::rawZip(many);
  const std::string fits = test::rawZip({{"301/strings.plist", "<plist/>"}, {"301/1.jpg", "1"}});

  std::string mode;
  ScriptedPeer peer([&](const std::string&, PeerConnection& c) {
    if (mode == "announced") {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 20971520\r\n\r\n" + std::string(4096, 'a'));
      c.stall(10);
    } else if (mode == "endless") {
      c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
      const std::string chunk(64 * 1024, 'e');
      for (int i = 0; i < 2000 && c.send(chunk); ++i) {
      }
    } else {
      const std::string& body = mode == "unpack" ? tooBigToUnpack
                                : mode == "many" ? manySmallFiles
                                                 : fits;
      c.send(ScriptedPeer::answer(200, {"ETag: \"" + mode + "\""}, body));
    }
  });
  serveFrom(peer.url(""));
  const std::uint64_t reserve = app.engine().packageLimits().reserveBytes;
  struct Case {
    const char* mode;
    const char* title;
    const char* detail;  // a part of it
  };
  const Case cases[] = {
      {"announced", "Download failed", "not enough free space to download"},
      {"endless", "Download failed", "while downloading"},
      {"unpack", "Unpacking failed", "not enough free space to unpack"},
      {"many", "Unpacking failed", "while unpacking"},
  };
  int probe = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mode = c.mode;
    ASSERT_NO_FATAL_FAILURE(install());
    EXPECT_EQ(msgTitle(), c.title);
    EXPECT_EQ(msgBody(), "存储空间不够，请家长清理后再试。");
    EXPECT_NE(msgDetail().find(c.detail), std::string::npos) << msgDetail();
    std::optional<std::uint64_t> free = engine::FileUtils::freeBytes(app.writablePath());
    ASSERT_TRUE(free.has_value());
    EXPECT_GE(*free, reserve);
    const std::string key = "probe" + std::to_string(++probe);
    EXPECT_TRUE(app.settings().setBool(key, true));
    EXPECT_TRUE(app.settings().getBool(key, false));
    EXPECT_EQ(leftOver(), std::vector<std::string>{});
    EXPECT_FALSE(installed());
    closeMsg();
  }
  mode = "fits";
  ASSERT_NO_FATAL_FAILURE(install());
  EXPECT_EQ(msgTitle(), "Installed") << msgDetail();
  EXPECT_TRUE(installed());
  EXPECT_EQ(test::readFileBytes(bookFolder() + "301/1.jpg"), "1");
}

}  // namespace
}  // namespace wf

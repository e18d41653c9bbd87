#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/text_index_file.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "library/package_installer.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "support/app_harness.h"
#include "support/named_child.h"

namespace wf::test {

namespace install_fixture {
inline constexpr int kBook = 1;
// The cover settles after 1.1 s, then five slides of 0.25 s.
inline constexpr double kEntranceSeconds = 1.1 + 5 * 0.25 + 0.1;
}  // namespace install_fixture

// The book menu of book 1 (id 301) with what its dialog and message box show and hit, for the
// installation tests against our server, scripted peers and nginx.
class InstallFixture : public ::testing::Test {
 protected:
  void boot(engine::TransferLimits limits = {5, 5}) {
    BookMenuSence::handOver.bookIndex = CatalogSence::handOver.bookIndex = 1;
    test::FixtureResources& res = app.resources();
    res.writeCatalogue(
        "<key>book1_id</key><integer>301</integer><key>book1_name</key><string>Book One</string>"
        "<key>downnow</key><string>Downloading</string><key>unzipnow</key><string>Unpacking</"
        "string>"
        "<key>book_need_down</key><string>Download?</string>"
        "<key>down_fail</key><string>Download failed</string>"
        "<key>unzip_fail</key><string>Unpacking failed</string>"
        "<key>err_network</key><string>没有连上网络，请联网后再试。</string>"
        "<key>err_server</key><string>服务器上暂时没有这本书，请稍后再试。</string>"
        "<key>err_slow</key><string>网络太慢，下载停止了，请稍后再试。</string>"
        "<key>err_damaged</key><string>下载的文件坏了，请再下载一次。</string>"
        "<key>err_space</key><string>存储空间不够，请家长清理后再试。</string>"
        "<key>down_finish</key><string>Installed</string>"
        "<key>down_finish_tip</key><string>Open it now</string><key>dict</key><dict/>");
    const engine::Color grey{128, 128, 128, 255};
    for (const char* name :
         {"bookmenu_btn5.png", "menu_down_dialog_btn1.png", "menu_down_dialog_btn1_light.png",
          "menu_down_dialog_btn1_disable.png", "menu_down_dialog_btn2.png",
          "menu_down_dialog_btn2_light.png", "menu_down_dialog_btn2_disable.png"})
      res.writePicture(name, 160, 80, grey);
    res.writePicture("msg_tishi_success.png", 200, 150, {0, 200, 0, 255});
    res.writePicture("msg_tishi_error.png", 200, 150, {200, 0, 0, 255});
    res.writePicture("blackbg.png", 48, 80, {0, 0, 0, 128});
    ASSERT_TRUE(app.bootEngine(limits));
    ASSERT_TRUE(app.loadCatalogue());
    app.show(BookMenuSence::createScene(install_fixture::kBook));
    app.frames(1);
    menu = app.runningLayer<BookMenuSence>();
    ASSERT_NE(menu, nullptr);
    menu->getInstaller()->onPercentText = [this](const std::string& text) {
      captions.push_back(text);
    };
    app.advance(install_fixture::kEntranceSeconds);
  }

  void serveFrom(const std::string& base) { app.engine().setServiceUrls(base, base); }

  // Entry 5, then the dialog's download button; runs until the message box is up.
  void install() {
    captions.clear();
    app.tap(84, 35);
    ASSERT_TRUE(menu->isDialogShown());
    app.tap(30, 24);
    for (int i = 0; i < 100 && !menu->isMsgShown(); ++i) app.advance(0.1);
    ASSERT_TRUE(menu->isMsgShown());
    EXPECT_FALSE(menu->isDialogShown());
  }

  std::string msgTitle() const { return childNamed<engine::Label>(*menu, "msgTitle")->getString(); }
  std::string msgBody() const {
    return childNamed<engine::Label>(*menu, "msgContent")->getString();
  }
  // The technical detail in small type beneath the body.
  std::string msgDetail() const {
    return childNamed<engine::Label>(*menu, "msgDetail")->getString();
  }
  bool msgDetailShows() const { return childNamed<engine::Label>(*menu, "msgDetail")->isVisible(); }
  bool downloadButtonShows() const {
    return childNamed<engine::Button>(*menu, "downloadBtn")->isVisible();
  }
  bool installed() { return app.settings().getBool("isKbBook1DownFinish", false); }
  std::string bookFolder() const { return app.writablePath() + "301/"; }

  // Every file under the writable root outside the book folder, beyond the app's own.
  std::vector<std::string> strayFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(app.writablePath())) {
      std::string p = e.path().string();
      if (p.rfind(bookFolder(), 0) == 0 || p + "/" == bookFolder()) continue;
      std::string name = e.path().filename().string();
      if (name.rfind("settings.sqlite", 0) == 0 || name == "trace.jsonl") continue;
      out.push_back(p);
    }
    return out;
  }

  // Closes the message box on its icon.
  void closeMsg() {
    app.tap(50, 45);
    EXPECT_FALSE(menu->isMsgShown());
  }

  // Installs the generated package 301 from `base` and opens its catalogue, checking every step
  // the user sees; the same for any server that serves the generated folder.
  void installGeneratedPackageFrom(const std::string& base) {
    serveFrom(base);
    ASSERT_NO_FATAL_FAILURE(install());
    EXPECT_EQ(msgTitle(), "Installed") << msgBody();
    EXPECT_EQ(msgBody(), "Open it now");
    EXPECT_TRUE(installed());
    EXPECT_TRUE(std::filesystem::exists(bookFolder() + "301.zip"));
    EXPECT_TRUE(std::filesystem::exists(bookFolder() + "301/strings.plist"));
    EXPECT_TRUE(std::filesystem::exists(bookFolder() + "301/1.jpg"));
    // The word-to-text index went into place with the package, no older than its dictionary.
    const std::string index = bookFolder() + "301/" + kTextIndexFileName;
    EXPECT_TRUE(isWordTextIndexCurrent(index, bookFolder() + "301/strings.plist"));
    EXPECT_TRUE(parseWordTextIndex(test::readFileBytes(index)).has_value());
    EXPECT_TRUE(strayFiles().empty());
    // Download captions first, up to 100.0 %, then the unpacking's up to 100.0 % (the worker's
    // reports may be merged, so not every percentage need show).
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front().rfind("Downloading ", 0), 0u) << captions.front();
    auto unzipStart = unpackingStart();
    ASSERT_NE(unzipStart, captions.end());
    ASSERT_NE(unzipStart, captions.begin());
    EXPECT_EQ(*(unzipStart - 1), "Downloading 100.0%");
    EXPECT_EQ(captions.back(), "Unpacking 100.0%");
    auto replaces = app.traceEvents("download");
    ASSERT_EQ(replaces.size(), 2u);
    EXPECT_TRUE(test::hasFields(replaces[1], {{"done", true}}));
    EXPECT_EQ(app.countEvents("effect", {{"file", "ef_right.mp3"}}), 1u);

    closeMsg();
    app.tap(84, 35);
    ASSERT_TRUE(app.untilScene("CatalogSence", 2));
  }

  // The first unpacking caption.
  std::vector<std::string>::const_iterator unpackingStart() const {
    return std::find_if(captions.begin(), captions.end(),
                        [](const std::string& c) { return c.rfind("Unpacking", 0) == 0; });
  }

  AppHarness app;
  BookMenuSence* menu = nullptr;
  std::vector<std::string> captions;
};

}  // namespace wf::test

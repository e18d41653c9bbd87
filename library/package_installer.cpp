#include "library/package_installer.h"

#include <cstdio>

#include "app/placement.h"
#include "app/sounds.h"
#include "content/book_id.h"
#include "content/book_storage.h"
#include "content/convert.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/net/downloader.h"
#include "engine/storage/configuration.h"

namespace wf {

std::string progressCaption(const std::string& caption, float percent) {
  char text[512];
  if (percent < 0) {
    std::snprintf(text, sizeof text, "%s", caption.c_str());
  } else {
    std::snprintf(text, sizeof text, "%s %.1f%%", caption.c_str(),
                  static_cast<double>(percent > 100 ? 100 : percent));
  }
  return text;
}

PackageInstaller::PackageInstaller(engine::Engine& engine)
    : engine_(engine),
      downloader(std::make_unique<engine::Downloader>(engine.netWorker(), &engine.trace(),
                                                      engine.transferLimits())),
      unpacker(engine.queue()) {}

PackageInstaller::~PackageInstaller() = default;

std::string PackageInstaller::catalogueText(const std::string& key) const {
  return engine_.configuration().getString(key);
}

void PackageInstaller::initDownDialog(engine::Node& layer, const Placement& placement,
                                      int bookIndex) {
  bookIndex_ = bookIndex;
  downCaption = catalogueText("downnow");
  unzipCaption = catalogueText("unzipnow");
  lastError.clear();
  dialog_.initDownDialog(layer, placement, bookNameOf(engine_.configuration(), bookIndex),
                         catalogueText("book_need_down"),
                         [this](int tag) { onDialogButtonClicked(tag); });
  state_.phase = InstallState::Phase::Idle;
  changed();
}

void PackageInstaller::initMsg(engine::Node& layer, const Placement& placement) {
  dialog_.initMsg(engine_.textureCache(), layer, placement);
  state_.message = {};
  changed();
}

void PackageInstaller::showDownDialog() {
  state_.phase = InstallState::Phase::Asking;
  changed();
}

void PackageInstaller::closeDownDialog() {
  state_.phase = InstallState::Phase::Idle;
  changed();
}

void PackageInstaller::onDialogButtonClicked(int tag) {
  playClickSound(engine_);
  if (tag == DownloadDialog::kCancelTag) {
    closeDownDialog();
    return;
  }
  if (tag != DownloadDialog::kDownloadTag) return;
  state_.phase = InstallState::Phase::Downloading;
  changed();
  downloadBook(bookIndex_, bookIdOf(engine_.configuration(), bookIndex_).value);
}

bool PackageInstaller::onMsgTouch(engine::Vec2 point) {
  if (!state_.message.shown) return false;
  if (dialog_.isOnMsgIcon(point)) {
    playClickSound(engine_);
    closeMsg();
  } else {
    playEffect(engine_, kWrongSound);
  }
  return true;
}

std::string PackageInstaller::packageUrl(int bookId) const {
  return engine_.contentUrl() + "/book_kb/" + std::to_string(bookId) + ".zip";
}

std::string PackageInstaller::getBookSavePath(int bookId) const {
  return wf::getBookSavePath(engine_.fileUtils().writablePath(), BookId(bookId));
}

std::string PackageInstaller::getBookSaveFullPath(int bookId) const {
  return wf::getBookSaveFullPath(engine_.fileUtils().writablePath(), BookId(bookId));
}

void PackageInstaller::downloadBook(int bookIndex, int bookId) {
  downloader->createDownloadFileTask(packageUrl(bookId), getBookSaveFullPath(bookId),
                                     int2str(bookIndex));
  downloader->onTaskProgress = [this](const engine::DownloadTask&, std::int64_t,
                                      std::int64_t received, std::int64_t expected) {
    // Without a length from the server there is no percentage to show, rather than one
    // divided by zero.
    float percent = expected > 0 ? static_cast<float>(static_cast<double>(received) * 100.0 /
                                                      static_cast<double>(expected))
                                 : -1.0f;
    updatePercentUI(downCaption, percent);
  };
  downloader->onFileTaskSuccess = [this](const engine::DownloadTask& task) {
    unCompressBook(str2int(task.identifier));
  };
  downloader->onTaskError = [this](const engine::DownloadTask& task, int, int,
                                   const std::string& message) {
    int index = str2int(task.identifier);
    endDialog();
    showMsg(index, false, catalogueText("down_fail"), message);
  };
}

void PackageInstaller::updatePercentUI(const std::string& caption, float percent) {
  state_.progressText = progressCaption(caption, percent);
  if (percent >= 0) state_.barPercent = percent > 100 ? 100 : percent;
  changed();
  if (onPercentText) onPercentText(state_.progressText);
}

void PackageInstaller::unCompressBook(int bookIndex) {
  int bookId = bookIdOf(engine_.configuration(), bookIndex).value;
  if (state_.busy()) state_.phase = InstallState::Phase::Unpacking;
  bool started = unpacker.start(
      getBookSaveFullPath(bookId), getBookSavePath(bookId),
      [this](float percent) { updatePercentUI(unzipCaption, percent); },
      [this, bookIndex](bool ok, const std::string& error) {
        unCompressBookDone(bookIndex, ok, error);
      });
  if (!started) unCompressBookDone(bookIndex, false, "the last unpacking is still running");
}

void PackageInstaller::unCompressBookDone(int bookIndex, bool ok, const std::string& error) {
  lastError = ok ? std::string() : error;
  endDialog();
  if (ok) {
    storeSetting(engine_.settings(), bookDownFinishSetting(bookIndex), true);
    showMsg(bookIndex, true, catalogueText("down_finish"), catalogueText("down_finish_tip"));
  } else {
    showMsg(bookIndex, false, catalogueText("unzip_fail"), lastError);
  }
}

void PackageInstaller::endDialog() {
  state_.phase = InstallState::Phase::Idle;
  changed();
}

void PackageInstaller::showMsg(int bookIndex, bool success, const std::string& title,
                               const std::string& body) {
  state_.message = {true, success, bookNameOf(engine_.configuration(), bookIndex), title, body};
  playEffect(engine_, success ? kRightSound : kWrongSound);
  changed();
}

void PackageInstaller::closeMsg() {
  state_.message.shown = false;
  changed();
}

}  // namespace wf

#pragma once

#include <memory>
#include <string>

#include "library/download_dialog.h"
#include "library/unpack_worker.h"

namespace wf::engine {
class Downloader;
class Engine;
}  // namespace wf::engine

namespace wf {

// The installation of a book's textbook package for the screen that offers it: the download
// dialog and message box, the screen's one downloader and the unpacking worker, all living as
// long as the screen. The download and the unpacking run in the background; every change of
// the screen is made on the main thread. While the dialog is up the screen is not to be left.
class PackageInstaller {
 public:
  explicit PackageInstaller(engine::Engine& engine);
  ~PackageInstaller();
  PackageInstaller(const PackageInstaller&) = delete;
  PackageInstaller& operator=(const PackageInstaller&) = delete;

  // Builds the dialog and the message box, hidden, on the screen's layer.
  void initDownDialog(engine::Node& layer, const Placement& placement, int bookIndex);
  void initMsg(engine::Node& layer, const Placement& placement);

  bool isDialogShown() const { return dialog.isDialogShown; }
  bool isMsgShown() const { return dialog.isMsgShown; }
  void showDownDialog() { dialog.showDownDialog(); }
  // While the message box is up: closes it on its icon. False when it is not up.
  bool onMsgTouch(engine::Vec2 point) { return dialog.onMsgTouch(point); }

  void onDialogButtonClicked(engine::Widget* sender, engine::TouchEventType type);
  void downloadBook(int bookIndex, int bookId);
  // "%s %.1f%%"; a negative percentage (no total known) shows the caption alone.
  void updatePercentUI(const std::string& caption, float percent);
  // Unpacks the downloaded archive on the worker; its end shows the message.
  void unCompressBook(int bookIndex);
  void showMsg(int bookIndex, bool success, const std::string& title, const std::string& body);

  std::string getBookSavePath(int bookId) const;
  std::string getBookSaveFullPath(int bookId) const;
  // The package's address on the content server.
  std::string packageUrl(int bookId) const;

  DownloadDialog dialog;
  std::string downCaption;
  std::string unzipCaption;
  std::string lastError;

 private:
  // The dialog's end, after a download error or an unpacking: hidden, buttons enabled.
  void endDialog();
  void unCompressBookDone(int bookIndex, bool ok, const std::string& error);
  std::string catalogueText(const std::string& key) const;

  engine::Engine& engine_;
  int bookIndex_ = 1;
  std::unique_ptr<engine::Downloader> downloader;
  UnpackWorker unpacker;
};

}  // namespace wf

#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/net/unpack_worker.h"
#include "library/download_dialog.h"
#include "library/install_state.h"

namespace wf::engine {
class Downloader;
class Engine;
class Node;
}  // namespace wf::engine

namespace wf {

class Placement;

// The installation of a book's textbook package for the screen that offers it. It owns the
// installation's state (InstallState: the dialog's phase, the progress, the outcome), the
// screen's one downloader and the unpacking worker, all living as long as the screen; its
// dialog only draws that state, again after every change, and hands its buttons back here.
// The download and the unpacking run in the background; every change is made on the main
// thread. While the dialog is up the screen is not to be left, but the installation itself
// can: cancel (button or back key) ends it at once, leaving nothing of the attempt but a
// resumable partial download.
//
// The archive is unpacked into a staging folder beside the book folder and moved into place
// only when whole, so a failed or cancelled install leaves an earlier one as it was and a
// retry starts clean; the downloaded archive of a failed unpacking is removed too.
class PackageInstaller {
 public:
  // Runs on the unpacking worker once the package is whole in the staging folder, before it
  // is moved into place; false (error set) fails the install like an unpacking fault.
  using StagingHook = std::function<bool(const std::string& stagingDir, std::string& error)>;

  explicit PackageInstaller(engine::Engine& engine);
  ~PackageInstaller();
  PackageInstaller(const PackageInstaller&) = delete;
  PackageInstaller& operator=(const PackageInstaller&) = delete;

  // Builds the dialog and the message box, hidden, on the screen's layer.
  void initDownDialog(engine::Node& layer, const Placement& placement, int bookIndex);
  void initMsg(engine::Node& layer, const Placement& placement);

  const InstallState& state() const { return state_; }
  bool isDialogShown() const { return state_.dialogShown(); }
  bool isMsgShown() const { return state_.message.shown; }

  // The question with both buttons.
  void showDownDialog();
  void closeDownDialog();
  // A button of the dialog was touched and released on it: the download (tag 1) or cancel.
  void onDialogButtonClicked(int tag);
  // While downloading or unpacking: stops it (within a chunk, in the background), closes the
  // dialog with no message and plays the click, as the cancel button does.
  void cancelInstall();
  bool isBusy() const { return state_.busy(); }
  // Set before a download starts; none by default.
  void setStagingHook(StagingHook hook) { stagingHook_ = std::move(hook); }
  // The folder a package is unpacked into before it is moved into the book folder, and where
  // what it replaces waits until the move is through.
  std::string stagingPath(int bookId) const;
  std::string replacedPath(int bookId) const;
  // While the message box is up: a touch on its icon closes it (click), any other plays the
  // wrong sound. False when it is not up.
  bool onMsgTouch(engine::Vec2 point);

  void downloadBook(int bookIndex, int bookId);
  // The progress display: "%s %.1f%%" with the percentage capped at 100, which the bar takes
  // too; a negative percentage (no total known) shows the caption alone and leaves the bar.
  void updatePercentUI(const std::string& caption, float percent);
  // Unpacks the downloaded archive on the worker; its end shows the message.
  void unCompressBook(int bookIndex);
  void showMsg(int bookIndex, bool success, const std::string& title, const std::string& body,
               const std::string& detail = "");
  void closeMsg();

  std::string getBookSavePath(int bookId) const;
  std::string getBookSaveFullPath(int bookId) const;
  // The package's address on the content server.
  std::string packageUrl(int bookId) const;

  // Told every text the percent label takes, in order (tests follow the captions with it).
  std::function<void(const std::string&)> onPercentText;

  std::string downCaption;
  std::string unzipCaption;
  std::string lastError;

 private:
  // The dialog's end, after a download error or an unpacking.
  void endDialog();
  void unCompressBookDone(int bookIndex, const engine::UnpackWorker::Outcome& outcome);
  std::string catalogueText(const std::string& key) const;
  // Every change of the state ends here: the dialog draws it.
  void changed() { dialog_.render(state_); }

  engine::Engine& engine_;
  int bookIndex_ = 1;
  // Counts installs started and cancelled: a report of an earlier one does nothing.
  int attempt_ = 0;
  StagingHook stagingHook_;
  // Told the running unpacking's last step that it was cancelled.
  std::shared_ptr<std::atomic<bool>> unpackCancelled_;
  InstallState state_;
  DownloadDialog dialog_;
  std::unique_ptr<engine::Downloader> downloader;
  engine::UnpackWorker unpacker;
};

}  // namespace wf

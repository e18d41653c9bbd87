/*
 * Takes a book's package from the question dialog through download, staging and the move into the
 * book folder to an outcome message. A click on the download button leads to downloadBook, whose
 * success callback calls unCompressBook, whose end reaches unCompressBookDone; a download error
 * goes straight to showMsg. These steps write to state_ and then call changed, so the dialog
 * redraws from the state alone. attempt_ ties an unpacking's reports to the run that began it.
 * initDownDialog must come before a download, since it loads the captions the progress text uses.
 */
#include "library/package_installer.h"

#include <cstdio>

#include "app/placement.h"
#include "app/sounds.h"
#include "content/book_id.h"
#include "content/book_storage.h"
#include "content/convert.h"
#include "content/service_url.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/net/downloader.h"
#include "engine/storage/configuration.h"
#include "engine/storage/file_utils.h"
#include "library/failure_message.h"

namespace wf {

PackageInstaller::PackageInstaller(engine::Engine& engine)
    : engine_(engine),
      downloader(std::make_unique<engine::Downloader>(
          engine.netWorker(), &engine.trace(), engine.transferLimits(), engine.packageLimits(),
          engine.fileUtils().writablePath())),
      unpacker(engine.queue()) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Downloader type to
// destroy it and the header only forward-declares it.
PackageInstaller::~PackageInstaller() = default;

std::string PackageInstaller::catalogueText(const std::string& key) const {
  return engine_.configuration().getString(key);
}

void PackageInstaller::initDownDialog(engine::Node& layer, const Placement& placement,
                                      int bookIndex) {
  // Kept for the download button, whose callback receives a tag but no book.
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
  // Back to the defaults, with shown false, so an earlier outcome does not reappear on a newly
  // built box.
  state_.message = {};
  changed();
}

void PackageInstaller::showDownDialog() {
  state_.phase = InstallState::Phase::Asking;
  changed();
}

// Only hides the dialog and stops no work. Once the phase is Idle, cancelInstall returns at once,
// so a running install has to be ended through cancelInstall instead.
void PackageInstaller::closeDownDialog() {
  state_.phase = InstallState::Phase::Idle;
  changed();
}

void PackageInstaller::onDialogButtonClicked(int tag) {
  // Tested before the click sound below because cancelInstall plays its own; the other order would
  // play it twice.
  if (tag == DownloadDialog::kCancelTag && state_.busy()) {
    cancelInstall();
    return;
  }
  playClickSound(engine_);
  if (tag == DownloadDialog::kCancelTag) {
    closeDownDialog();
    return;
  }
  // A second download click during a run ends here, so one dialog cannot start two installs.
  if (tag != DownloadDialog::kDownloadTag || state_.busy()) return;
  state_.phase = InstallState::Phase::Downloading;
  changed();
  downloadBook(bookIndex_, bookIdOf(engine_.configuration(), bookIndex_).value);
}

void PackageInstaller::cancelInstall() {
  if (!state_.busy()) return;
  playClickSound(engine_);
  // Raised before anything is stopped: with attempt 3 unpacking, attempt_ becomes 4, and reports
  // still queued from 3 no longer match and are dropped.
  ++attempt_;
  // The flag covers the steps after extraction, such as a staging hook that is still running; the
  // job reads it just before moving files into place. It is null until a first unpacking.
  if (unpackCancelled_) unpackCancelled_->store(true);
  downloader->cancel();
  // Its end (failure Stopped) cleans up on the worker and reports to an attempt now over.
  unpacker.stop();
  endDialog();
}

// While the box is up the result is true wherever the touch lands, so a caller can treat the touch
// as used up.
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
  return serviceUrl(engine_.contentUrl(), ("/book_kb/" + std::to_string(bookId) + ".zip").c_str());
}

std::string PackageInstaller::getBookSavePath(int bookId) const {
  // The wf:: is needed: inside the class the plain name finds this member, which hides the free
  // function of the same name.
  return wf::getBookSavePath(engine_.fileUtils().writablePath(), BookId(bookId));
}

std::string PackageInstaller::getBookSaveFullPath(int bookId) const {
  return wf::getBookSaveFullPath(engine_.fileUtils().writablePath(), BookId(bookId));
}

// The id is appended directly, so writablePath has to end with a separator. Book 12 gives
// "12.staging/" here and "12.replaced/" below, two folders that never coincide.
std::string PackageInstaller::stagingPath(int bookId) const {
  return engine_.fileUtils().writablePath() + std::to_string(bookId) + ".staging/";
}

std::string PackageInstaller::replacedPath(int bookId) const {
  return engine_.fileUtils().writablePath() + std::to_string(bookId) + ".replaced/";
}

void PackageInstaller::downloadBook(int bookIndex, int bookId) {
  ++attempt_;
  // A cancelled unpacking removes its archive as it ends: that must not be the new one.
  unpacker.waitForStopped();
  // The book's index travels as the task's identifier text; the callbacks turn it back into a
  // number, so they do not depend on bookIndex_.
  downloader->createDownloadFileTask(packageUrl(bookId), getBookSaveFullPath(bookId),
                                     int2str(bookIndex));
  // A cancelled task never calls back; these are the running one's.
  downloader->onTaskProgress = [this](const engine::DownloadTask&, std::int64_t,
                                      std::int64_t received, std::int64_t expected) {
    // Without a length from the server there is no percentage to show, rather than one
    // divided by zero.
    float percent = expected > 0 ? static_cast<float>(static_cast<double>(received) * 100.0 /
                                                      static_cast<double>(expected))
                                 : -1.0f;
    // For example, 512 of 2048 bytes gives 25; an expected length of 0 or less gives -1, which
    // shows the caption without a number.
    updatePercentUI(downCaption, percent);
  };
  downloader->onFileTaskSuccess = [this](const engine::DownloadTask& task) {
    unCompressBook(str2int(task.identifier));
  };
  downloader->onTaskError = [this](const engine::DownloadTask& task, int code, int,
                                   const std::string& message) {
    int index = str2int(task.identifier);
    // The dialog closes before the message opens, so the state never has both showing.
    endDialog();
    showMsg(index, false, catalogueText("down_fail"),
            catalogueText(failureKey(classifyDownloadFailure(code))), message);
  };
}

void PackageInstaller::updatePercentUI(const std::string& caption, float percent) {
  state_.progressText = progressCaption(caption, percent);
  // 130 is stored as 100, while a negative value leaves the bar where the last known percentage
  // put it.
  if (percent >= 0) state_.barPercent = percent > 100 ? 100 : percent;
  changed();
  if (onPercentText) onPercentText(state_.progressText);
}

void PackageInstaller::unCompressBook(int bookIndex) {
  int bookId = bookIdOf(engine_.configuration(), bookIndex).value;
  // Called with no download under way, this leaves the phase alone, so unpacking does not open the
  // dialog by itself.
  if (state_.busy()) state_.phase = InstallState::Phase::Unpacking;
  const int attempt = attempt_;
  // A new flag for every run: an earlier job holds its own through the shared pointer, so a cancel
  // given to it is not undone here.
  unpackCancelled_ = std::make_shared<std::atomic<bool>>(false);
  const std::string staging = stagingPath(bookId);
  const std::string aside = replacedPath(bookId);
  const std::string bookFolder = getBookSavePath(bookId);
  const std::string zipPath = getBookSaveFullPath(bookId);
  const engine::PackageLimits& limits = engine_.packageLimits();
  engine::UnpackWorker::Job job;
  job.zipPath = zipPath;
  job.folder = staging;
  job.root = engine_.fileUtils().writablePath();
  job.limits = {limits.maxUnpackedBytes, limits.maxUnpackRatio, limits.reserveBytes};
  job.before = [staging, aside] {
    // Left by an attempt the app did not live to finish.
    (void)engine::FileUtils::removeAll(staging);
    (void)engine::FileUtils::removeAll(aside);
  };
  // Runs on the worker, so it captures copies and not `this`; changing stagingHook_ later does not
  // affect a job already built. The order matters: the hook checks the staged files, then the
  // cancel flag is read, and only then is the book folder touched.
  job.afterExtract = [hook = stagingHook_, cancelled = unpackCancelled_, staging, bookFolder, aside,
                      root = job.root](std::string& error, engine::ExtractFailure& kind) {
    if (hook && !hook(staging, error)) {
      kind = engine::ExtractFailure::Damaged;
      return false;
    }
    // Cancelled while the hook ran: nothing goes into place.
    if (cancelled->load()) {
      error = engine::kExtractStoppedMessage;
      kind = engine::ExtractFailure::Stopped;
      return false;
    }
    // Failures here are reported as Write, unlike a refused hook's Damaged, and the kind later
    // selects the sentence the message box shows.
    if (!engine::FileUtils::moveEntriesInto(staging, bookFolder, aside, error, root)) {
      kind = engine::ExtractFailure::Write;
      return false;
    }
    return true;
  };
  job.afterFailure = [staging, zipPath] {
    // Nothing of a failed attempt stays: the next one downloads and unpacks afresh.
    (void)engine::FileUtils::removeAll(staging);
    std::remove(zipPath.c_str());
  };
  bool started = unpacker.start(
      std::move(job),
      [this, attempt](float percent) {
        // Compared on the main thread, where attempt_ changes, so no lock is needed.
        if (attempt == attempt_) updatePercentUI(unzipCaption, percent);
      },
      [this, bookIndex, attempt](const engine::UnpackWorker::Outcome& outcome) {
        if (attempt == attempt_) unCompressBookDone(bookIndex, outcome);
      });
  if (!started) {
    // A refused start calls neither callback, so the end is reported from here; otherwise the
    // dialog would stay in its unpacking phase.
    unCompressBookDone(
        bookIndex, {false, engine::ExtractFailure::Damaged, "the last unpacking is still running"});
  }
}

void PackageInstaller::unCompressBookDone(int bookIndex,
                                          const engine::UnpackWorker::Outcome& outcome) {
  lastError = outcome.ok ? std::string() : outcome.error;
  endDialog();
  if (outcome.ok) {
    // Set only after a successful outcome, when the files are already in the book folder.
    storeSetting(engine_.settings(), bookDownFinishSetting(bookIndex), true);
    showMsg(bookIndex, true, catalogueText("down_finish"), catalogueText("down_finish_tip"));
  } else {
    showMsg(bookIndex, false, catalogueText("unzip_fail"),
            catalogueText(failureKey(classifyUnpackFailure(static_cast<int>(outcome.failure)))),
            lastError);
  }
}

void PackageInstaller::endDialog() {
  state_.phase = InstallState::Phase::Idle;
  changed();
}

void PackageInstaller::showMsg(int bookIndex, bool success, const std::string& title,
                               const std::string& body, const std::string& detail) {
  // Filled by position, so the values must follow the field order of InstallState::Message.
  state_.message = {true,  success, bookNameOf(engine_.configuration(), bookIndex),
                    title, body,    detail};
  playEffect(engine_, success ? kRightSound : kWrongSound);
  changed();
}

void PackageInstaller::closeMsg() {
  state_.message.shown = false;
  changed();
}

}  // namespace wf

/*
 * Unpacks a zip into a folder, one entry after another, and gives up at the first fault. Each
 * entry passes the stop check, the progress report and the name check before it touches the disk;
 * then it becomes a folder, or its parent folders are made and its data extracted. It all runs on
 * the caller's thread, so UnpackWorker's progress callback is called on the worker and has to post
 * to the main thread itself.
 */
#include "library/package_unpacker.h"

#include <minizip/unzip.h>

#include "engine/storage/file_utils.h"
#include "engine/storage/zip_archive.h"

namespace wf {

namespace {

using engine::FileUtils;

// A null flag means the caller can't stop the run.
bool stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load();
}

// Creates every folder on the way to a file entry, left to right: archives need not hold
// folder entries of their own.
bool makeParents(const std::string& folder, const std::string& name, std::string& lastError) {
  // Each slash ends one folder: "a/b/c.txt" makes "a", then "a/b"; "c.txt" has no slash after it
  // and is left to the extraction.
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    std::string dir = folder + name.substr(0, slash);
    if (!FileUtils::isDirectoryExist(dir) && !FileUtils::createDirectory(dir)) {
      lastError = "can not create directory " + dir;
      return false;
    }
  }
  return true;
}

}  // namespace

bool uncompress(const std::string& zipPath, const std::string& folder,
                const std::function<void(float)>& progress, std::string& lastError,
                const std::atomic<bool>* stop) {
  auto report = [&progress](float percent) {
    if (progress) progress(percent);
  };
  report(0);
  engine::ZipArchive zip;
  std::string error;
  // The archive must open as a whole zip (its central directory read to the end) before
  // anything is written: a cut or foreign download stops here.
  if (!zip.open(zipPath, error)) {
    lastError = "can not open downloaded zip file " + zipPath;
    return false;
  }
  const auto& entries = zip.entries();
  const std::size_t count = entries.size();
  // An archive with no entries skips the loop, so the division by count is never reached and the
  // run succeeds with only 0 reported.
  for (std::size_t i = 0; i < count; ++i) {
    // The flag is read only here, so an entry already being extracted is finished first.
    if (stopped(stop)) {
      lastError = "unpacking stopped";
      return false;
    }
    report(static_cast<float>(i + 1) * 100.0f / static_cast<float>(count));
    const std::string& name = entries[i].name;
    std::string why;
    if (!engine::isSafeEntryName(name, why)) {
      lastError = "can not unpack unsafe entry " + name;
      return false;
    }
    // Joined without a separator: folder must already end in a slash.
    std::string fullPath = folder + name;
    if (entries[i].isDirectory) {
      if (!FileUtils::createDirectory(fullPath)) {
        lastError = "can not create directory " + fullPath;
        return false;
      }
      continue;
    }
    if (!makeParents(folder, name, lastError)) return false;
    engine::ExtractFault fault;
    if (zip.extractEntry(i, fullPath, error, &fault)) continue;
    using Step = engine::ExtractFault::Step;
    switch (fault.step) {
      case Step::OpenEntry:
        lastError = "can not open file " + name;
        break;
      case Step::OpenDestination:
        lastError = "can not open destination file " + fullPath;
        break;
      case Step::Write:
        lastError = "can not write destination file " + fullPath;
        break;
      default:
        // A read fault that carries no code is shown with minizip's UNZ_ERRNO, so the message
        // never gives 0 as its error code.
        lastError = "can not read zip file " + name + " , error code is " +
                    std::to_string(fault.code == 0 ? UNZ_ERRNO : fault.code);
        break;
    }
    return false;
  }
  return true;
}

}  // namespace wf

#include "engine/storage/zip_extract.h"

#include <minizip/unzip.h>

#include "engine/storage/file_utils.h"

namespace wf::engine {

namespace {

// Creates every folder on the way to a file entry, left to right: archives need not hold
// folder entries of their own.
bool makeParents(const std::string& folder, const std::string& name, std::string& error) {
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    std::string dir = folder + name.substr(0, slash);
    if (!FileUtils::isDirectoryExist(dir) && !FileUtils::createDirectory(dir)) {
      error = "can not create directory " + dir;
      return false;
    }
  }
  return true;
}

}  // namespace

bool extractArchive(const std::string& zipPath, const std::string& folder,
                    const std::function<void(float)>& progress, std::string& error,
                    const StopRequest& stop) {
  auto report = [&progress](float percent) {
    if (progress) progress(percent);
  };
  report(0);
  ZipArchive zip;
  std::string detail;
  // The archive must open as a whole zip (its central directory read to the end) before
  // anything is written: a cut or foreign download stops here.
  if (!zip.open(zipPath, detail)) {
    error = "can not open downloaded zip file " + zipPath;
    return false;
  }
  const auto& entries = zip.entries();
  const std::size_t count = entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (stop && stop()) {
      error = kExtractStoppedMessage;
      return false;
    }
    report(static_cast<float>(i + 1) * 100.0f / static_cast<float>(count));
    const std::string& name = entries[i].name;
    std::string why;
    if (!isSafeEntryName(name, why)) {
      error = "can not unpack unsafe entry " + name;
      return false;
    }
    std::string fullPath = folder + name;
    if (entries[i].isDirectory) {
      if (!FileUtils::createDirectory(fullPath)) {
        error = "can not create directory " + fullPath;
        return false;
      }
      continue;
    }
    if (!makeParents(folder, name, error)) return false;
    ExtractFault fault;
    if (zip.extractEntry(i, fullPath, detail, &fault, stop)) continue;
    using Step = ExtractFault::Step;
    switch (fault.step) {
      case Step::Stopped:
        error = kExtractStoppedMessage;
        break;
      case Step::OpenEntry:
        error = "can not open file " + name;
        break;
      case Step::OpenDestination:
        error = "can not open destination file " + fullPath;
        break;
      case Step::Write:
        error = "can not write destination file " + fullPath;
        break;
      default:
        error = "can not read zip file " + name + " , error code is " +
                std::to_string(fault.code == 0 ? UNZ_ERRNO : fault.code);
        break;
    }
    return false;
  }
  return true;
}

}  // namespace wf::engine

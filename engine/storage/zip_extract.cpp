#include "engine/storage/zip_extract.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/storage/file_utils.h"
#include "engine/storage/root_writes.h"

namespace wf::engine {

namespace {

// Creates every folder on the way to a file entry, left to right: archives need not hold
// folder entries of their own. `made` is the deepest folder this run already made or found,
// so the entries of one folder cost no look-up each.
bool makeParents(const std::string& root, const std::string& folder, const std::string& name,
                 std::string& made, std::string& error) {
  const std::size_t last = name.rfind('/');
  if (last == std::string::npos) return true;
  if (made.size() == folder.size() + last && made.compare(folder.size(), last, name, 0, last) == 0)
    return true;
  const std::string dir = folder + name.substr(0, last);
  std::string why;
  if (!openFolderBelow(root, dir, why)) {
    error = "can not create directory " + dir;
    return false;
  }
  made = folder + name.substr(0, last);
  return true;
}

// The limits' checks before anything is written; false with the error and its kind.
bool withinLimits(const std::string& zipPath, const std::string& folder,
                  const std::vector<ZipEntry>& entries, const ExtractLimits& limits,
                  std::string& error, ExtractFailure& kind) {
  std::uint64_t declared = 0;
  for (const ZipEntry& e : entries) {
    declared = e.size > UINT64_MAX - declared ? UINT64_MAX : declared + e.size;
  }
  std::error_code ec;
  const std::uint64_t archiveBytes = std::filesystem::file_size(zipPath, ec);
  std::uint64_t allowed = limits.maxBytes;
  if (limits.maxRatio > 0 && !ec) {
    const std::uint64_t byRatio =
        archiveBytes > UINT64_MAX / limits.maxRatio ? UINT64_MAX : archiveBytes * limits.maxRatio;
    allowed = std::min(allowed, byRatio);
  }
  if (declared > allowed) {
    error = "the package unpacks to " + std::to_string(declared) + " bytes, more than the " +
            std::to_string(allowed) + " allowed";
    kind = ExtractFailure::TooLarge;
    return false;
  }
  if (limits.reserveBytes == 0) return true;
  if (!FileUtils::leavesReserve(folder, declared, limits.reserveBytes, "unpack", error)) {
    kind = ExtractFailure::NoSpace;
    return false;
  }
  return true;
}

// Asked between chunks: whether free space still holds the reserve, the next stretch of
// writing and what the writer may still hold in its buffer.
class SpaceWatch {
 public:
  SpaceWatch(const std::string& folder, const ExtractLimits& limits, const ZipArchive& zip)
      : folder_(folder), limits_(limits), zip_(zip) {}

  bool isShort() {
    if (limits_.reserveBytes == 0) return false;
    // Many small entries inflate little but each takes at least a block: they count as well.
    if (zip_.inflatedBytes() < nextCheck_ && ++calls_ < kCallsPerCheck) return false;
    calls_ = 0;
    nextCheck_ = zip_.inflatedBytes() + kFreeSpaceCheckBytes;
    std::optional<std::uint64_t> free = FileUtils::freeBytes(folder_);
    constexpr std::uint64_t kAhead = 2 * kFreeSpaceCheckBytes;
    tripped_ = free && *free < limits_.reserveBytes + kAhead;
    return tripped_;
  }
  bool tripped() const { return tripped_; }

 private:
  const std::string& folder_;
  const ExtractLimits& limits_;
  const ZipArchive& zip_;
  static constexpr int kCallsPerCheck = 16;
  std::uint64_t nextCheck_ = 0;
  int calls_ = 0;
  bool tripped_ = false;
};

}  // namespace

bool extractArchive(const std::string& zipPath, const std::string& folder,
                    const std::function<void(float)>& progress, std::string& error,
                    const StopRequest& stop, const ExtractLimits& limits, ExtractFailure* failure,
                    const std::string& root) {
  ExtractFailure kind = ExtractFailure::None;
  bool ok = [&] {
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
      kind = ExtractFailure::Damaged;
      return false;
    }
    const auto& entries = zip.entries();
    std::string folderError;
    if (!folder.empty() && !openFolderBelow(root, folder, folderError)) {
      error = "can not create directory " + folder;
      kind = ExtractFailure::Write;
      return false;
    }
    if (!withinLimits(zipPath, folder, entries, limits, error, kind)) return false;
    SpaceWatch space(folder, limits, zip);
    StopRequest stopOrShort = [&] { return (stop && stop()) || space.isShort(); };
    auto stopped = [&] {
      if (space.tripped()) {
        error = "free space fell to the reserve of " + std::to_string(limits.reserveBytes) +
                " bytes while unpacking";
        kind = ExtractFailure::NoSpace;
      } else {
        error = kExtractStoppedMessage;
        kind = ExtractFailure::Stopped;
      }
      return false;
    };
    const std::size_t count = entries.size();
    std::string madeFolder;
    for (std::size_t i = 0; i < count; ++i) {
      if (stopOrShort()) return stopped();
      report(static_cast<float>(i + 1) * 100.0f / static_cast<float>(count));
      const std::string& name = entries[i].name;
      std::string why;
      if (!isSafeEntryName(name, why)) {
        error = "can not unpack unsafe entry " + name;
        kind = ExtractFailure::Damaged;
        return false;
      }
      std::string fullPath = folder + name;
      if (entries[i].isDirectory) {
        if (!openFolderBelow(root, fullPath, folderError)) {
          error = "can not create directory " + fullPath;
          kind = ExtractFailure::Write;
          return false;
        }
        continue;
      }
      if (!makeParents(root, folder, name, madeFolder, error)) {
        kind = ExtractFailure::Write;
        return false;
      }
      ExtractFault fault;
      if (zip.extractEntry(i, fullPath, detail, &fault, stopOrShort, root)) continue;
      using Step = ExtractFault::Step;
      kind = ExtractFailure::Damaged;
      switch (fault.step) {
        case Step::Stopped:
          return stopped();
        case Step::OpenEntry:
          error = "can not open file " + name;
          break;
        case Step::OpenDestination:
          error = "can not open destination file " + fullPath;
          kind = ExtractFailure::Write;
          break;
        case Step::Write:
          error = "can not write destination file " + fullPath;
          kind = ExtractFailure::Write;
          break;
        default:
          error = "can not read zip file " + name + " , error code is " +
                  std::to_string(fault.code == 0 ? UNZ_ERRNO : fault.code);
          break;
      }
      return false;
    }
    return true;
  }();
  if (failure != nullptr) *failure = kind;
  return ok;
}

}  // namespace wf::engine

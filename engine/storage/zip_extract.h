#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/storage/zip_archive.h"

namespace wf::engine {

// Extracts a whole zip archive into a folder, entry by entry in archive order, on the calling
// thread. `progress` gets 0 first, then (i + 1) * 100 / count before entry i is written, so 100
// shows while the last entry is still being written. Entry names are outside input: an unsafe
// one fails the whole run before anything of it is written; folders on the way to a file are
// made even when the archive holds no entry for them. `stop` is asked before every entry and
// between chunks of at most kZipChunkBytes within one, so a request ends the run within one
// chunk; the entry it cut short is removed. On failure `error` holds the technical message and
// `failure`, when given, its kind; entries already written stay.
//
// `limits` bound what the archive may make: the sum of its entries' declared sizes (which is
// also the most they may inflate to) against maxBytes and maxRatio x the archive's size, and,
// with the free space on the folder's file system, the declared sum plus reserveBytes, all
// before anything is written. While writing, free space is looked at again every
// kFreeSpaceCheckBytes or every few entries, so the run stops before the reserve is crossed even
// when the file system's own overhead (a block for each small file) or another writer takes more
// than the sizes said.
struct ExtractLimits {
  std::uint64_t maxBytes = UINT64_MAX;
  std::uint64_t maxRatio = 0;      // 0: no ratio bound
  std::uint64_t reserveBytes = 0;  // 0: free space is not looked at
};
enum class ExtractFailure {
  None,
  Damaged,   // not a whole zip, an unsafe or unreadable entry, a CRC or size mismatch
  TooLarge,  // beyond the limits' sizes
  NoSpace,   // the free space would fall under the reserve
  Write,     // a folder or a file could not be made or written
  Stopped,   // the stop request ended it
};
inline constexpr std::uint64_t kFreeSpaceCheckBytes = 256 * 1024;

// Below the writable `root`, folders and files are made as root_writes.h makes them: a link or
// pipe planted in the folder is replaced, never followed or opened.
[[nodiscard]] bool extractArchive(const std::string& zipPath, const std::string& folder,
                                  const std::function<void(float percent)>& progress,
                                  std::string& error, const StopRequest& stop = {},
                                  const ExtractLimits& limits = {},
                                  ExtractFailure* failure = nullptr, const std::string& root = {});

// The message of a run that a stop request ended.
inline constexpr const char* kExtractStoppedMessage = "unpacking stopped";

}  // namespace wf::engine

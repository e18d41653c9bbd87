#pragma once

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
// chunk; the entry it cut short is removed. On failure `error` holds the message the user is
// shown; entries already written stay.
[[nodiscard]] bool extractArchive(const std::string& zipPath, const std::string& folder,
                                  const std::function<void(float percent)>& progress,
                                  std::string& error, const StopRequest& stop = {});

// The message of a run that a stop request ended.
inline constexpr const char* kExtractStoppedMessage = "unpacking stopped";

}  // namespace wf::engine

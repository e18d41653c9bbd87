#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace wf {

// Unpacks a downloaded textbook package into the book folder, entry by entry in archive order.
// `progress` gets 0 first, then (i + 1) * 100 / count before entry i is written, so 100 shows
// while the last entry is still being written. Entry names are outside input: an unsafe one
// fails the whole run before anything of it is written. On failure `lastError` holds the
// message the message box shows; files already written stay. `stop`, when set, ends the run
// early between chunks of work (the screen that asked for it has gone).
bool uncompress(const std::string& zipPath, const std::string& folder,
                const std::function<void(float)>& progress, std::string& lastError,
                const std::atomic<bool>* stop = nullptr);

}  // namespace wf

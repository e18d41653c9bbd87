#pragma once

// Writing below the writable root so that nothing planted there can send a write elsewhere or
// block it: a link, a pipe or a device at a name the app writes is removed, never followed or
// opened. Paths are full paths below `root` (which ends in "/"); the root itself is followed,
// as it may be a link the user made. Each folder from the root down is opened from its parent
// with O_NOFOLLOW | O_DIRECTORY and made with mkdirat where missing; anything but a folder at a
// folder's name is removed and a folder made in its place. A path not below the root (or an
// empty root) walks from its own parent folder as given, so its last name is still never
// followed.
//
//   std::string error;
//   UniqueFd fd = createFileBelow(root, root + "105/105.zip.part", error);
//   if (!fd) ...;

#include <string>
#include <vector>

namespace wf::engine {

// An open descriptor, closed when it goes (close errors of a file that was written are the
// writer's to check: take it with release()).
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The folder `folder` below `root`, made where missing, opened for use with the *at calls. With
// `make` false nothing is made or replaced: a missing folder or a link on the way fails.
UniqueFd openFolderBelow(const std::string& root, const std::string& folder, std::string& error,
                         bool make = true);

// A new, empty regular file at `path` (its folders made), created with O_CREAT | O_EXCL |
// O_NOFOLLOW after whatever stood at its name is removed. Write-only, blocking, close-on-exec.
UniqueFd createFileBelow(const std::string& root, const std::string& path, std::string& error);

// An existing regular file at `path` opened to append; a link, pipe or device there is not opened
// (and nothing blocks on it).
UniqueFd appendFileBelow(const std::string& root, const std::string& path, std::string& error);

// Renames `from` over `to`, each name taken inside its own checked folder (renameat).
bool renameBelow(const std::string& root, const std::string& from, const std::string& to,
                 std::string& error);

// The names in the open folder `folder` (not "." and ".."), listed through the descriptor.
bool listFolder(int folder, std::vector<std::string>& names);

// Removes whatever is at `path` (a file, a link, a pipe; a folder with all it holds), never
// following a link; true when nothing is there any more.
bool removeBelow(const std::string& root, const std::string& path, std::string& error);

// Writes `bytes` to "<path>.part" (made as createFileBelow makes it), checking the write and the
// close, then renames it over `path`, so a reader never sees half a file and a failure leaves the
// old one. False with a message (and no part file left) when any step fails.
[[nodiscard]] bool writeFileBelow(const std::string& root, const std::string& path,
                                  const std::string& bytes, std::string& error);

}  // namespace wf::engine

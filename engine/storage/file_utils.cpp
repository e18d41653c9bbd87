/*
 * Finds, opens, reads and moves files, and works out which folder the app may write to. Reading
 * goes through openRegularFile, which walks a path below the given root one folder descriptor at a
 * time and takes a plain open for other paths; keepRegular then makes the final check on what was
 * opened. A FileUtils object holds the writable root, which readablePath passes on as that root,
 * and the ordered search folders. Moves and replacing writes are built on the descriptor-based
 * helpers of root_writes. Failures come back as false, -1 or an empty value, with errno or an
 * error text giving the reason.
 */
#include "engine/storage/file_utils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/storage/plist.h"
#include "engine/storage/root_writes.h"

namespace wf::engine {

namespace {

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// HOME wins when it is set and not empty; otherwise the user's password entry is asked. An empty
// result means that neither gave a folder.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// Opened without blocking (a pipe has no writer), then kept only when it is a regular file.
int keepRegular(int fd) {
  // A failed open passes through with its errno untouched, so callers can wrap the open call
  // directly. From here on this function owns fd and closes it on each refusal.
  if (fd < 0) return -1;
  // Zeroed: a failed fstat leaves it unwritten, and it is read for the reason below.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder gives EISDIR; a pipe, a device, a socket or a failed fstat (mode still 0) gives
    // EINVAL, which readRegularFile words as "not a regular file". The code is held in a variable
    // because close may change errno.
    int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = why;
    return -1;
  }
  // Non-blocking mode was only for the open, so it is cleared before the descriptor is handed out.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int why = errno;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

// O_NONBLOCK keeps the open of a pipe from waiting for a writer, and O_NOCTTY keeps a terminal
// from becoming the process's controlling terminal.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Walks `relative` from the folder `dir` (which it closes), one segment at a time, following
// no link.
int openBeneath(int dir, const std::string& relative) {
  std::size_t begin = 0;
  // For "a//b/f" the loop opens a, skips the empty segment, opens b and then opens f as the file.
  // When a folder fails to open, dir becomes -1 and the loop ends with errno still set by that
  // openat.
  while (dir >= 0) {
    std::size_t slash = relative.find('/', begin);
    std::string segment =
        relative.substr(begin, slash == std::string::npos ? slash : slash - begin);
    // Refused in any position, the last one included, since ".." would climb out of the folder
    // already opened.
    if (segment == "..") {
      ::close(dir);
      errno = EACCES;
      return -1;
    }
    // No slash left means this segment is the file itself. A path ending in "/" arrives here with
    // an empty segment, which openat rejects with ENOENT.
    if (slash == std::string::npos) {
      int fd = ::openat(dir, segment.c_str(), kReadFlags | O_NOFOLLOW);
      int why = errno;
      ::close(dir);
      errno = why;
      return keepRegular(fd);
    }
    begin = slash + 1;
    if (segment.empty() || segment == ".") continue;
    int next = ::openat(dir, segment.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // The parent is closed whether or not the child opened, so one folder descriptor is held
    // between steps. Its errno is saved around the close for the caller.
    int why = errno;
    ::close(dir);
    errno = why;
    dir = next;
  }
  return -1;
}

}  // namespace

int openRegularFile(const std::string& path, const std::string& root) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  // The root counts only when it ends in "/" and the path goes on beyond it. With root "/d/",
  // "/d/a" is walked, while "/data/a" and "/d/" itself take the plain open, which follows links.
  if (root.empty() || root.back() != '/' || path.size() <= root.size() ||
      path.compare(0, root.size(), root) != 0) {
    return keepRegular(::open(path.c_str(), kReadFlags));
  }
  // The root itself is followed: it may be a link the user made.
  int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  return openBeneath(dir, path.substr(root.size()));
}

bool readRegularFile(const std::string& path, const std::string& root, std::string& bytes,
                     std::string& error, std::uint64_t maxBytes) {
  bytes.clear();
  int fd = openRegularFile(path, root);
  if (fd < 0) {
    // With O_NOFOLLOW a link as the last segment gives ELOOP, and a link or file where a folder is
    // expected gives ENOTDIR, so both share one wording.
    error = "cannot open " + path + ": " +
            (errno == ELOOP || errno == ENOTDIR ? std::string("a link or not a folder on the way")
             : errno == EINVAL                  ? std::string("not a regular file")
                                                : std::string(std::strerror(errno)));
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal arrived before any data was read; nothing is lost by reading again.
      if (errno == EINTR) continue;
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    // Counted as read, not from the size up front: the file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      // The limit is tested before the chunk is appended. With maxBytes 100000, a first chunk of
      // 65536 is kept and a second full one would make 131072, so the read stops there and the
      // first chunk is dropped too.
      error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
      bytes.clear();
      bytes.shrink_to_fit();
      ::close(fd);
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) {
    error = "cannot close " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string FileUtils::readablePath(const std::string& path) const {
  // Opened only to learn whether the rules allow it: the descriptor is closed at once and the
  // caller gets the path back.
  int fd = openRegularFile(path, writablePath_);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

std::string FileUtils::defaultWritablePath(const std::string& appName) {
  const std::string folder = withSlash(appName);
  // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // With XDG_DATA_HOME "/x" and appName "app" the result is "/x/app/". Without it, a home of "/h"
  // gives "/h/.local/share/app/", and no home at all gives "./app/".
  if (xdg && xdg[0] == '/') return withSlash(xdg) + folder;
  std::string home = homeFolder();
  if (home.empty()) return "./" + folder;
  return withSlash(home) + ".local/share/" + folder;
}

bool FileUtils::setWritablePath(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "the writable folder has no name";
    return false;
  }
  std::string folder = withSlash(path);
  if (!createDirectory(folder)) {
    error = "cannot create the writable folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // Making entries in a folder takes write and search permission, so both are asked for. The
  // member is assigned only after this check, so a refused path leaves the previous root in force.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "the writable folder " + folder + " is not writable: " + std::strerror(errno);
    return false;
  }
  writablePath_ = folder;
  return true;
}

void FileUtils::keepUnusableWritablePath(const std::string& path) {
  if (!path.empty()) writablePath_ = withSlash(path);
}

void FileUtils::addSearchPath(const std::string& folder) {
  if (folder.empty()) return;
  // The slash is added before comparing, so "res" and "res/" count as one folder. A repeated
  // folder keeps its first place in the search order.
  std::string f = withSlash(folder);
  if (std::find(searchPaths_.begin(), searchPaths_.end(), f) == searchPaths_.end()) {
    searchPaths_.push_back(f);
  }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty() || name.front() == '/') return name;
  // The first folder that holds the name wins, so a file in an earlier folder hides one of the
  // same name in a later one.
  for (const std::string& folder : searchPaths_) {
    std::string candidate = folder + name;
    if (isFileExist(candidate)) return candidate;
  }
  return name;
}

bool FileUtils::isFileExist(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts as existing here even where
  // openRegularFile would refuse it.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // Each prefix ending before a "/" is a parent; the whole path is the last one.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    // "/a/b" makes "/a" and then "/a/b"; the search starts at index 1 so that the leading slash
    // does not yield an empty first prefix.
    std::string prefix = path.substr(0, end);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  // EEXIST was accepted above even when the thing in place is a file, so the final path is checked
  // to be a folder. errno is set by hand because setWritablePath puts it in its message.
  if (!isDirectoryExist(path)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) {
  return readPlistMap(path);
}

std::optional<std::uint64_t> FileUtils::freeBytes(const std::string& path) {
  std::string at = path.empty() ? std::string(".") : path;
  for (;;) {
    struct statvfs fs {};
    if (::statvfs(at.c_str(), &fs) == 0)
      return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
    // Only a missing path or a non-folder on the way is worth retrying one level up; other errors,
    // or having reached the top, end the search. "/d/new/x/" is tried as given, then as "/d/new",
    // then as "/d".
    if ((errno != ENOENT && errno != ENOTDIR) || at == "/" || at == ".") return std::nullopt;
    while (at.size() > 1 && at.back() == '/') at.pop_back();
    std::size_t slash = at.rfind('/');
    at = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
  }
}

bool FileUtils::leavesReserve(const std::string& folder, std::uint64_t needed,
                              std::uint64_t reserve, const std::string& doing, std::string& error) {
  std::optional<std::uint64_t> free = freeBytes(folder);
  // The reserve is compared first because the unsigned subtraction would wrap below zero, and
  // subtracting avoids the overflow that needed + reserve could have. With 100 free and a reserve
  // of 64, 36 needed bytes pass and 37 do not.
  if (!free || (*free >= reserve && *free - reserve >= needed)) return true;
  error = "not enough free space to " + doing + ": " + std::to_string(needed) +
          " bytes needed beside the reserve of " + std::to_string(reserve) + ", " +
          std::to_string(*free) + " free";
  return false;
}

bool FileUtils::removeAll(const std::string& path) {
  // "link/" names the folder the link points to: without the slash the link itself goes and
  // nothing it points to is touched.
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  std::error_code ec;
  std::filesystem::remove_all(name, ec);
  // symlink_status looks at the entry itself, so a leftover link counts as still there even when
  // its target is gone.
  return !ec && !std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

bool FileUtils::moveEntriesInto(const std::string& from, const std::string& to,
                                const std::string& aside, std::string& error,
                                const std::string& root) {
  std::string why;
  UniqueFd toDir, asideDir, fromDir;
  // The order matters: aside is removed first, so the folder opened under its name starts out
  // empty. The source is opened without making it, so a missing one is an error and not an empty
  // move.
  if (removeBelow(root, aside, why)) {
    toDir = openFolderBelow(root, to, why);
    asideDir = openFolderBelow(root, aside, why);
    fromDir = openFolderBelow(root, from, why, false);
  }
  if (!toDir || !asideDir || !fromDir) {
    error = "can not prepare " + aside + " and " + to + ": " + why;
    return false;
  }
  // All names are collected before the first move, so the renames do not change a folder that is
  // still being read.
  std::vector<std::string> names;
  if (!listFolder(fromDir.get(), names)) {
    error = "can not list " + from + ": " + std::strerror(errno);
    return false;
  }
  // Each move a renameat between the folders opened above, whatever their names lead to now.
  auto move = [](int fromFd, const std::string& name, int toFd) {
    return ::renameat(fromFd, name.c_str(), toFd, name.c_str()) == 0;
  };
  // Undo journal: each entry moved in, and whether an old one was set aside for it.
  std::vector<std::pair<std::string, bool>> done;
  auto undo = [&] {
    // Newest first, and for each entry the new one leaves before the old one returns, because both
    // use the same name in the target folder.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      (void)move(toDir.get(), it->first, fromDir.get());
      if (it->second) (void)move(asideDir.get(), it->first, toDir.get());
    }
  };
  for (const std::string& name : names) {
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a link count as an entry to set aside, even when it points
    // nowhere.
    const bool replaced = ::fstatat(toDir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // The old entry is moved out and not overwritten: a rename cannot replace a folder that has
    // contents, and undo needs the old entry intact.
    if (replaced && !move(toDir.get(), name, asideDir.get())) {
      error = "can not move " + to + name + " aside: " + std::strerror(errno);
      undo();
      return false;
    }
    if (!move(fromDir.get(), name, toDir.get())) {
      error = "can not move " + name + " into " + to + ": " + std::strerror(errno);
      // This entry is not in the journal yet, so its old version is put back here before undo
      // handles the earlier ones.
      if (replaced) (void)move(asideDir.get(), name, toDir.get());
      undo();
      return false;
    }
    done.emplace_back(name, replaced);
  }
  // Everything is in place: what is left over is only space to give back.
  if (!removeAll(aside) || !removeAll(from)) {
    // The new entries stay in place in this case: false here reports leftovers and does not mean
    // that the moves were undone.
    error = "can not remove " + aside + " or " + from;
    return false;
  }
  return true;
}

// The empty root makes writeFileBelow treat the path as outside any root, so its parent folders
// are used as given, links included, and made when missing.
bool writeFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  // The part file's name is never followed: whatever stands there is replaced.
  return writeFileBelow("", path, bytes, error);
}

}  // namespace wf::engine

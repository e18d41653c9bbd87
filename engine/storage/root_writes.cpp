/*
 * Creates, appends to, renames, removes and writes files relative to open folder descriptors, so
 * that once a folder is open its path is not looked up again. startOf opens the root, or the
 * path's own parent when it lies outside the root, and walk goes down from there segment by
 * segment; parentOf returns the last folder together with the final name, on which the public
 * functions then act. Below the root, a link or file standing where a folder belongs is replaced
 * by a folder when the walk may make folders, and refused otherwise. Failures give false or an
 * empty UniqueFd plus a message, built from errno before another call can change it.
 */
#include "engine/storage/root_writes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/storage/file_utils.h"

namespace wf::engine {

namespace {

// O_NOFOLLOW makes the open of a link fail, which openOrMakeFolder and removeEntry count on;
// startOf takes the flag off for the root and for parents outside it.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The trailing slash is required so that "/d/" does not match "/data/x". The root itself is not
// below itself.
bool isBelow(const std::string& root, const std::string& path) {
  return !root.empty() && root.back() == '/' && path.size() > root.size() &&
         path.compare(0, root.size(), root) == 0;
}

std::string reason() {
  return std::strerror(errno);
}

// Removes the entry `name` of the folder `dir`, whatever it is; a folder goes with all it
// holds, walked without following links. True when nothing is there any more.
bool removeEntry(int dir, const std::string& name) {
  // unlinkat without flags removes a file or the link itself. A folder is refused with EISDIR on
  // Linux or EPERM under POSIX, and only those two go on to the recursive part.
  if (::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT) return true;
  if (errno != EISDIR && errno != EPERM) return false;
  const int sub = ::openat(dir, name.c_str(), kFolderFlags);
  if (sub < 0) return false;
  // Listed through its own descriptor: the folder opened, never a path looked up again.
  DIR* listing = ::fdopendir(sub);
  // Once fdopendir succeeds the listing owns sub and closedir closes it; only on this failure must
  // it be closed by hand.
  if (listing == nullptr) {
    ::close(sub);
    return false;
  }
  bool ok = true;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string child = entry->d_name;
    if (child == "." || child == "..") continue;
    // The call stands before "&& ok" so that the remaining children are still removed after one
    // has failed.
    ok = removeEntry(sub, child) && ok;
  }
  ::closedir(listing);
  // AT_REMOVEDIR works only on an empty folder, so it comes after the children and is not tried
  // when one of them stayed.
  return ok && (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// Opens the folder `name` in `dir`, making it, or putting a folder in place of whatever else is
// there.
int openOrMakeFolder(int dir, const std::string& name) {
  // mkdirat gives no descriptor, so a folder made in one round is opened in the next. A missing
  // name takes two rounds: ENOENT and mkdirat, then the open. The third leaves room for one change
  // by another process, and the limit keeps the loop from running on.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::openat(dir, name.c_str(), kFolderFlags);
    if (fd >= 0) return fd;
    if (errno == ELOOP || errno == ENOTDIR) {
      // A link, a file or a pipe where a folder of ours belongs.
      if (!removeEntry(dir, name)) return -1;
    } else if (errno != ENOENT) {
      return -1;
    }
    // EEXIST means that something appeared since the open; the next round looks at what it is.
    if (::mkdirat(dir, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  }
  errno = ELOOP;
  return -1;
}

// The folder a walk starts from, and the path below it.
int startOf(const std::string& root, const std::string& path, std::string& rest, bool make = true) {
  if (isBelow(root, path)) {
    // With root "/d/" and path "/d/a/b" the walk starts in "/d/" with "a/b" left to go. The root
    // may itself be a link, hence the flag removed below.
    rest = path.substr(root.size());
    return ::open(root.c_str(), kFolderFlags & ~O_NOFOLLOW);
  }
  // Outside the root: from the path's own parent, as given.
  const std::size_t slash = path.rfind('/');
  // A bare name lies in the current folder.
  if (slash == std::string::npos) {
    rest = path;
    return ::open(".", kFolderFlags);
  }
  rest = path.substr(slash + 1);
  // For "/x" the slash is at index 0 and the parent would come out empty, so "/" is named
  // outright.
  const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  // Made as given, links and all: only what is below the root is ours to judge.
  if (make && !FileUtils::createDirectory(parent)) return -1;
  return ::open(parent.c_str(), kFolderFlags & ~O_NOFOLLOW);
}

// Walks `relative` from `dir` (taken over), making folders; the folder that holds its last name,
// and that name (empty when `relative` ends in "/").
UniqueFd walk(int dir, const std::string& relative, std::string& last, std::string& error,
              bool make = true) {
  // Owning the descriptor from the start closes it on each early return. A negative dir is
  // startOf's failure, whose errno is still current.
  UniqueFd at(dir);
  if (!at) {
    error = reason();
    return {};
  }
  std::size_t begin = 0;
  for (;;) {
    const std::size_t slash = relative.find('/', begin);
    std::string segment =
        relative.substr(begin, slash == std::string::npos ? slash : slash - begin);
    if (segment == "..") {
      error = "a \"..\" in the path";
      return {};
    }
    // "a/b/f" returns the folder b with last = "f"; "a/b/" returns b with an empty last. A final
    // "." is also turned into an empty name, which parentOf refuses.
    if (slash == std::string::npos) {
      last = segment == "." ? std::string() : segment;
      return at;
    }
    begin = slash + 1;
    if (segment.empty() || segment == ".") continue;
    UniqueFd next(make ? openOrMakeFolder(at.get(), segment)
                       : ::openat(at.get(), segment.c_str(), kFolderFlags));
    if (!next) {
      error = "cannot make the folder " + segment + ": " + reason();
      return {};
    }
    // The assignment closes the parent's descriptor and keeps the child's.
    at = std::move(next);
  }
}

UniqueFd parentOf(const std::string& root, const std::string& path, std::string& name,
                  std::string& error) {
  std::string rest;
  // Both startOf and walk run with make at its default here, so missing folders on the way are
  // made for each caller of parentOf, renames and removals included.
  const int start = startOf(root, path, rest);
  UniqueFd dir = walk(start, rest, name, error);
  if (dir && name.empty()) {
    error = "no file name";
    return {};
  }
  return dir;
}

// O_NONBLOCK off again: it was there only so that a pipe could not hold the open.
bool blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) (void)::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check, an object moved onto itself would close the descriptor it is meant to
  // keep.
  if (this != &other) {
    if (fd_ >= 0) (void)::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

bool listFolder(int folder, std::vector<std::string>& names) {
  names.clear();
  // closedir closes the descriptor it was given, so a duplicate is listed and the caller's stays
  // open. The two share one read position, which is why the listing is rewound before reading.
  const int copy = ::dup(folder);
  if (copy < 0) return false;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return false;
  }
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return true;
}

UniqueFd openFolderBelow(const std::string& root, const std::string& folder, std::string& error,
                         bool make) {
  std::string rest;
  // The added slash makes walk enter the last segment too: "/d/a/" ends inside a, while "/d/a"
  // would end in "/d/" with "a" as the leftover name.
  const int start = startOf(root, folder.back() == '/' ? folder : folder + "/", rest, make);
  std::string last;
  UniqueFd dir = walk(start, rest, last, error, make);
  if (dir) return dir;
  error = "cannot open " + folder + ": " + error;
  return {};
}

UniqueFd createFileBelow(const std::string& root, const std::string& path, std::string& error) {
  std::string name;
  UniqueFd dir = parentOf(root, path, name, error);
  if (!dir) {
    error = "cannot create " + path + ": " + error;
    return {};
  }
  // Whatever holds the name is removed first, a folder with all its contents included.
  if (!removeEntry(dir.get(), name)) {
    error = "cannot remove what stands at " + path + ": " + reason();
    return {};
  }
  // O_EXCL fails if something has taken the name again since the removal, so a descriptor returned
  // from here belongs to a newly made file.
  UniqueFd fd(::openat(dir.get(), name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (!fd || !blocking(fd.get())) {
    error = "cannot create " + path + ": " + reason();
    return {};
  }
  return fd;
}

UniqueFd appendFileBelow(const std::string& root, const std::string& path, std::string& error) {
  std::string name;
  UniqueFd dir = parentOf(root, path, name, error);
  if (!dir) {
    error = "cannot open " + path + ": " + error;
    return {};
  }
  // There is no O_CREAT, so the file must already exist. With O_NONBLOCK a pipe that has no reader
  // fails here at once; one that has a reader opens and is turned away by the fstat check below.
  UniqueFd fd(
      ::openat(dir.get(), name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    error = "cannot open " + path + ": " + reason();
    return {};
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !blocking(fd.get())) {
    error = "cannot open " + path + ": not a regular file";
    return {};
  }
  return fd;
}

bool renameBelow(const std::string& root, const std::string& from, const std::string& to,
                 std::string& error) {
  std::string fromName, toName;
  UniqueFd fromDir = parentOf(root, from, fromName, error);
  // The target is resolved only when the source was, so error keeps the first reason.
  UniqueFd toDir = fromDir ? parentOf(root, to, toName, error) : UniqueFd();
  if (!fromDir || !toDir) {
    error = "cannot rename " + from + ": " + error;
    return false;
  }
  // renameat replaces an existing file at the target in one step and acts on a link itself, not on
  // what it points to.
  if (::renameat(fromDir.get(), fromName.c_str(), toDir.get(), toName.c_str()) != 0) {
    error = "cannot rename " + from + " to " + to + ": " + reason();
    return false;
  }
  return true;
}

bool removeBelow(const std::string& root, const std::string& path, std::string& error) {
  // A trailing slash would leave parentOf with no name to remove, so "x/" is treated as "x". A
  // name that is already gone counts as removed.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  std::string name;
  UniqueFd dir = parentOf(root, trimmed, name, error);
  if (!dir) {
    error = "cannot remove " + path + ": " + error;
    return false;
  }
  if (!removeEntry(dir.get(), name)) {
    error = "cannot remove " + path + ": " + reason();
    return false;
  }
  return true;
}

bool writeFileBelow(const std::string& root, const std::string& path, const std::string& bytes,
                    std::string& error) {
  const std::string part = path + ".part";
  UniqueFd fd = createFileBelow(root, part, error);
  if (!fd) return false;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool written = true;
  while (left > 0 && written) {
    const ssize_t n = ::write(fd.get(), data, left);
    if (n < 0 && errno == EINTR) continue;
    // write may take only part of the data, so the loop moves on by what was taken. A result of 0
    // counts as failure, since retrying it might never end.
    written = n > 0;
    if (written) {
      data += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // Some write errors show up only at close, so its result is checked before the rename. release
  // hands the descriptor over, so the destructor does not close it a second time.
  const bool closed = ::close(fd.release()) == 0;
  // Takes the clean-up's own message, so that error keeps the reason for the original failure.
  std::string ignored;
  if (!written || !closed) {
    error = "cannot write " + part;
    (void)removeBelow(root, part, ignored);
    return false;
  }
  // The old file is untouched until this rename, which runs only after the part file was written
  // and closed in full.
  if (!renameBelow(root, part, path, error)) {
    (void)removeBelow(root, part, ignored);
    return false;
  }
  return true;
}

}  // namespace wf::engine

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/value.h"

namespace wf::engine {

// Opens a file for reading only when it is a regular file: a pipe, device, folder or socket in
// its place gives -1 (errno says why), and the open never blocks on one. For a
// path below `root` (a folder ending with "/"; the root itself may be a link) no link is
// followed: each folder below the root is opened from its parent with O_NOFOLLOW, and a ".."
// segment is refused. An empty root follows links as a plain open does. The descriptor is
// blocking and close-on-exec.
int openRegularFile(const std::string& path, const std::string& root);
// Reads such a file whole; false with a message saying why (missing, not a regular file,
// a link below the root, a read error, more than `maxBytes`: nothing of such a file is held).
bool readRegularFile(const std::string& path, const std::string& root, std::string& bytes,
                     std::string& error, std::uint64_t maxBytes = UINT64_MAX);

// Writes `bytes` to "<path>.part" (whatever stood at that name removed, never followed or
// opened), checking the write and close, then renames it over path, so a reader never sees half
// a file and a failure leaves the old one. False with a message (and no part file left) when any
// step fails. Below the writable root, writeFileBelow (root_writes.h) also checks the folders.
[[nodiscard]] bool writeFileReplacing(const std::string& path, const std::string& bytes,
                                      std::string& error);

// Where files are: the writable root and the resource search paths for bare names.
class FileUtils {
 public:
  // The app's per-user data folder ($XDG_DATA_HOME/<appName>/ or ~/.local/share/<appName>/).
  static std::string defaultWritablePath(const std::string& appName);

  // Always ends with "/". Created if missing.
  const std::string& writablePath() const { return writablePath_; }
  [[nodiscard]] bool setWritablePath(const std::string& path, std::string& error);
  // Takes a named root that setWritablePath refused (read-only, or not a folder), so a run can
  // still read what is there; every write below it then fails and reports so.
  void keepUnusableWritablePath(const std::string& path);

  // Folders searched, in order, for a bare or relative name. The app adds the resources root
  // and each subfolder of its layout.
  void addSearchPath(const std::string& folder);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  // An absolute path is returned as it is; a bare name is looked up in the search paths and
  // returned as the first existing match, or unchanged when none exists.
  std::string fullPathForFilename(const std::string& name) const;

  // The path when it opens as a regular file by the rules of openRegularFile with the writable
  // root, else empty: what the texture cache and the audio player are handed.
  std::string readablePath(const std::string& path) const;

  static bool isFileExist(const std::string& path);
  static bool isDirectoryExist(const std::string& path);
  // Creates the folder and its parents; true when it exists afterwards.
  [[nodiscard]] static bool createDirectory(const std::string& path);
  // Bytes an unprivileged writer may still use on the file system that holds path (or, when
  // path does not exist yet, its nearest existing parent); nothing when it cannot be told.
  static std::optional<std::uint64_t> freeBytes(const std::string& path);
  // Whether `needed` more bytes below `folder` leave at least `reserve` of its free space (also
  // true when that cannot be told). False sets error: "not enough free space to <doing>: ...",
  // with the bytes needed, the reserve and the free space.
  static bool leavesReserve(const std::string& folder, std::uint64_t needed, std::uint64_t reserve,
                            const std::string& doing, std::string& error);
  // Removes a file or a folder with everything below it (links are removed, never followed);
  // true when nothing is left at path.
  static bool removeAll(const std::string& path);
  // Moves every top-level entry of the folder `from` into the folder `to` (created if missing),
  // each replacing what `to` held under its name, then removes `from`. What is replaced is
  // first moved into `aside` (made empty first) and removed once all are in; when a move fails,
  // the entries moved so far go back and the replaced ones return. False (error set) then.
  // Below the writable `root` the three folders are made real folders first (a link planted at
  // one is replaced, never followed) and every move is a renameat inside them.
  static bool moveEntriesInto(const std::string& from, const std::string& to,
                              const std::string& aside, std::string& error,
                              const std::string& root = {});
  // The root dictionary of a property-list file, or an empty map.
  static ValueMap getValueMapFromFile(const std::string& path);

 private:
  std::string writablePath_;
  std::vector<std::string> searchPaths_;
};

}  // namespace wf::engine

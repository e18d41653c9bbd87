#include "engine/storage/file_utils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/storage/plist.h"

namespace wf::engine {

namespace {

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

}  // namespace

std::string FileUtils::defaultWritablePath(const std::string& appName) {
  const std::string folder = withSlash(appName);
  // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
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
  std::string f = withSlash(folder);
  if (std::find(searchPaths_.begin(), searchPaths_.end(), f) == searchPaths_.end()) {
    searchPaths_.push_back(f);
  }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty() || name.front() == '/') return name;
  for (const std::string& folder : searchPaths_) {
    std::string candidate = folder + name;
    if (isFileExist(candidate)) return candidate;
  }
  return name;
}

bool FileUtils::isFileExist(const std::string& path) {
  struct stat st;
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
    std::string prefix = path.substr(0, end);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  if (!isDirectoryExist(path)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) {
  return readPlistMap(path);
}

}  // namespace wf::engine

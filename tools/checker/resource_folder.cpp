/*
 * Adds a missing trailing slash to the folder, then tries its root and three fixed subfolders; an
 * empty folder gives relative paths.
 */
#include "tools/checker/resource_folder.h"

#include "engine/storage/file_utils.h"

namespace wf::checker {

bool resourceExists(const std::string& resourcesDir, const std::string& name) {
  std::string root = resourcesDir;
  if (!root.empty() && root.back() != '/') root += '/';
  for (const char* sub : {"", "ui/", "words/", "sounds/"}) {
    if (engine::FileUtils::isFileExist(root + sub + name)) return true;
  }
  return false;
}

}  // namespace wf::checker

#include "content/record_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/storage/file_utils.h"

namespace wf {

namespace {

// Anything at the path, a link included (not followed).
bool somethingAt(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool renamePath(const std::string& from, const std::string& to, std::string& error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
  return false;
}

// A failed export's staging folder goes; one that cannot is only in the way of the next export,
// which clears it first.
void dropStaging(const std::string& staging) {
  if (!engine::FileUtils::removeAll(staging))
    std::fprintf(stderr, "export: %s left behind\n", staging.c_str());
}

}  // namespace

bool writeRecordExport(const std::vector<ExportFile>& files, const std::string& folder,
                       std::string& error) {
  std::string target = folder;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  const std::string staging = target + ".new";
  const std::string aside = target + ".old";
  // A run cut off between the two renames below left the last export aside: it comes back.
  if (!somethingAt(target) && engine::FileUtils::isDirectoryExist(aside) &&
      !renamePath(aside, target, error))
    return false;
  if (!engine::FileUtils::removeAll(staging) || !engine::FileUtils::createDirectory(staging)) {
    error = "cannot create " + staging;
    return false;
  }
  for (const ExportFile& f : files) {
    if (!engine::writeFileReplacing(staging + "/" + f.name, f.text, error)) {
      dropStaging(staging);
      return false;
    }
  }
  const bool hadExport = somethingAt(target);
  if (hadExport && !engine::FileUtils::removeAll(aside)) {
    error = "cannot clear " + aside;
    dropStaging(staging);
    return false;
  }
  if (hadExport && !renamePath(target, aside, error)) {
    dropStaging(staging);
    return false;
  }
  if (!renamePath(staging, target, error)) {
    std::string restoreError;
    if (hadExport && !renamePath(aside, target, restoreError)) error += "; " + restoreError;
    dropStaging(staging);
    return false;
  }
  // The new export is in place; the old one only takes room now.
  if (hadExport && !engine::FileUtils::removeAll(aside))
    std::fprintf(stderr, "export: the last export stays in %s\n", aside.c_str());
  return true;
}

}  // namespace wf

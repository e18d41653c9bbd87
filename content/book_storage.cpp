/*
 * Puts a check for an empty root in front of the path builders, so a caller must test for an empty
 * path before using it; nothing here looks at the disk.
 */
#include "content/book_storage.h"

#include "content/book_paths.h"

namespace wf {

std::string getFileFullPath(const std::string& writableRoot, BookId id, const std::string& name) {
  return writableRoot.empty() ? std::string() : fileFullPath(writableRoot, id, name);
}

std::string getBookSavePath(const std::string& writableRoot, BookId id) {
  return writableRoot.empty() ? std::string() : bookSavePath(writableRoot, id);
}

std::string getBookSaveFullPath(const std::string& writableRoot, BookId id) {
  return writableRoot.empty() ? std::string() : bookSaveFullPath(writableRoot, id);
}

}  // namespace wf

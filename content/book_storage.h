#pragma once

#include <string>

#include "content/book_id.h"

namespace wf {

// Paths of a book's package under the writable root (see book_paths.h for the layout), which
// the caller takes from its engine. Without a writable root every path is empty rather than
// relative to wherever the process happens to run.
std::string getFileFullPath(const std::string& writableRoot, BookId id, const std::string& name);
std::string getBookSavePath(const std::string& writableRoot, BookId id);
std::string getBookSaveFullPath(const std::string& writableRoot, BookId id);

}  // namespace wf

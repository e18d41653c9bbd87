#pragma once

#include <string>

namespace wf {

// Paths of a book's package under the running engine's writable root (see book_paths.h for the
// layout). Without a running engine there is no root, and every path is empty rather than
// relative to wherever the process happens to run.
std::string getFileFullPath(int id, const std::string& name);
std::string getBookSavePath(int id);
std::string getBookSaveFullPath(int id);

}  // namespace wf

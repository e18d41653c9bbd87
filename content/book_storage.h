#pragma once

#include <string>

#include "content/book_id.h"

namespace wf::engine {
class Engine;
}

namespace wf {

// Paths of a book's package under the engine's writable root (see book_paths.h for the layout).
// Without a writable root every path is empty rather than relative to wherever the process
// happens to run.
std::string getFileFullPath(const engine::Engine& engine, BookId id, const std::string& name);
// The engine's writable root, below which files are opened following no link.
std::string writableRoot(const engine::Engine& engine);
std::string getBookSavePath(const engine::Engine& engine, BookId id);
std::string getBookSaveFullPath(const engine::Engine& engine, BookId id);

// The same under the running engine, for callers that hold no engine; empty without one.
std::string getFileFullPath(int id, const std::string& name);
std::string getBookSavePath(int id);
std::string getBookSaveFullPath(int id);

}  // namespace wf

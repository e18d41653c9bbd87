#include "content/book_storage.h"

#include "content/book_paths.h"
#include "engine/engine.h"

namespace wf {

namespace {

template <class PathOf>
std::string underRoot(const engine::Engine& engine, PathOf pathOf) {
  const std::string& root = engine.fileUtils().writablePath();
  return root.empty() ? std::string() : pathOf(root);
}

}  // namespace

std::string getFileFullPath(const engine::Engine& engine, BookId id, const std::string& name) {
  return underRoot(engine, [&](const std::string& root) { return fileFullPath(root, id, name); });
}

std::string writableRoot(const engine::Engine& engine) {
  return engine.fileUtils().writablePath();
}

std::string getBookSavePath(const engine::Engine& engine, BookId id) {
  return underRoot(engine, [&](const std::string& root) { return bookSavePath(root, id); });
}

std::string getBookSaveFullPath(const engine::Engine& engine, BookId id) {
  return underRoot(engine, [&](const std::string& root) { return bookSaveFullPath(root, id); });
}

std::string getFileFullPath(int id, const std::string& name) {
  const engine::Engine* e = engine::Engine::current();
  return e ? getFileFullPath(*e, BookId(id), name) : std::string();
}

std::string getBookSavePath(int id) {
  const engine::Engine* e = engine::Engine::current();
  return e ? getBookSavePath(*e, BookId(id)) : std::string();
}

std::string getBookSaveFullPath(int id) {
  const engine::Engine* e = engine::Engine::current();
  return e ? getBookSaveFullPath(*e, BookId(id)) : std::string();
}

}  // namespace wf

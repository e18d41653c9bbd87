#include "content/book_storage.h"

#include "content/book_paths.h"
#include "engine/engine.h"

namespace wf {

namespace {

const std::string* writableRoot() {
  engine::Engine* e = engine::Engine::current();
  if (!e || e->fileUtils().writablePath().empty()) return nullptr;
  return &e->fileUtils().writablePath();
}

}  // namespace

std::string getFileFullPath(int id, const std::string& name) {
  const std::string* root = writableRoot();
  return root ? fileFullPath(*root, id, name) : std::string();
}

std::string getBookSavePath(int id) {
  const std::string* root = writableRoot();
  return root ? bookSavePath(*root, id) : std::string();
}

std::string getBookSaveFullPath(int id) {
  const std::string* root = writableRoot();
  return root ? bookSaveFullPath(*root, id) : std::string();
}

}  // namespace wf

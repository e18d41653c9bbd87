#include "content/book_dictionary.h"

#include "content/book_paths.h"
#include "content/book_storage.h"
#include "content/content_keys.h"
#include "engine/storage/file_utils.h"

namespace wf {

engine::ValueMap loadBookDictionary(const std::string& writableRoot, BookId id) {
  std::string path = getFileFullPath(writableRoot, id, kContentDictionaryName);
  if (path.empty()) return {};
  engine::ValueMap root = engine::FileUtils::getValueMapFromFile(path);
  auto it = root.find(kWordDictionaryKey);
  // Moved, not copied: a long book's dictionary holds thousands of keys.
  return it == root.end() ? engine::ValueMap{} : std::move(it->second).takeValueMap();
}

}  // namespace wf

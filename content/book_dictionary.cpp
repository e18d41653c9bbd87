/*
 * Reads an installed book's content dictionary from the plist in its content folder, or only tests
 * that the file parses to a map. Neither function keeps a result, so each call reads the file
 * again.
 */
#include "content/book_dictionary.h"

#include "content/book_paths.h"
#include "content/book_storage.h"
#include "content/content_keys.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/plist.h"

namespace wf {

engine::ValueMap loadBookDictionary(const std::string& writableRoot, BookId id) {
  std::string path = getFileFullPath(writableRoot, id, kContentDictionaryName);
  if (path.empty()) return {};
  engine::ValueMap root = engine::readPlistMap(path, writableRoot);
  auto it = root.find(kWordDictionaryKey);
  // Moved, not copied: a long book's dictionary holds thousands of keys.
  return it == root.end() ? engine::ValueMap{} : std::move(it->second).takeValueMap();
}

bool hasBookDictionary(const std::string& writableRoot, BookId id) {
  std::string path = getFileFullPath(writableRoot, id, kContentDictionaryName);
  if (path.empty()) return false;
  engine::PlistResult r = engine::readPlistFile(path, writableRoot);
  // Only the root is tested, so a file that passes may still lack the word dictionary and load as
  // empty.
  return r.ok && r.root.type() == engine::Value::Type::Map;
}

}  // namespace wf

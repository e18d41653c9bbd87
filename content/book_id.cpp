/*
 * Looks up a book's id and name in the catalogue by shelf index, building the key afresh on each
 * call.
 */
#include "content/book_id.h"

#include "content/content_keys.h"
#include "engine/storage/configuration.h"

namespace wf {

BookId bookIdOf(const engine::Configuration& catalogue, int bookIndex) {
  return BookId(catalogue.getInt(bookIdKey(bookIndex)));
}

std::string bookNameOf(const engine::Configuration& catalogue, int bookIndex) {
  return catalogue.getString(bookNameKey(bookIndex));
}

}  // namespace wf

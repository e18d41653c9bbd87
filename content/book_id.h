#pragma once

#include <string>

namespace wf::engine {
class Configuration;
}

namespace wf {

// A book's content id (catalogue "book%d_id"): it names the book's storage folder, archive and
// download address. A type of its own, so a shelf index cannot be passed where an id belongs.
struct BookId {
  int value = 0;

  constexpr BookId() = default;
  constexpr explicit BookId(int id) : value(id) {}
  friend constexpr bool operator==(BookId, BookId) = default;
  // Unpadded decimal, as paths and addresses use it.
  std::string text() const { return std::to_string(value); }
};

// The id of the book at a shelf index (1-based); 0 when the catalogue has none.
BookId bookIdOf(const engine::Configuration& catalogue, int bookIndex);
// The book's name (catalogue "book%d_name"); empty when the catalogue has none.
std::string bookNameOf(const engine::Configuration& catalogue, int bookIndex);

}  // namespace wf

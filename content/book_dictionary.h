#pragma once

#include "content/book_id.h"
#include "engine/base/value.h"

namespace wf::engine {
class Engine;
}

namespace wf {

// The content dictionary of an installed package: the map under "dict" of the content folder's
// "strings.plist". Empty when the package, the file or the key is missing or malformed.
engine::ValueMap loadBookDictionary(const engine::Engine& engine, BookId id);

// Whether the content folder's "strings.plist" reads as a dictionary: what an installed book
// must have before its catalogue opens (its files may have been removed since).
bool hasBookDictionary(const engine::Engine& engine, BookId id);

}  // namespace wf

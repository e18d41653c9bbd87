#pragma once

#include <string>

#include "content/book_id.h"
#include "engine/base/value.h"

namespace wf {

// The content dictionary of a package installed under the writable root: the map under "dict" of
// the content folder's "strings.plist". Empty when the package, the file or the key is missing or
// malformed.
engine::ValueMap loadBookDictionary(const std::string& writableRoot, BookId id);

// Whether the content folder's "strings.plist" reads as a dictionary: what an installed book
// must have before its catalogue opens (its files may have been removed since).
bool hasBookDictionary(const std::string& writableRoot, BookId id);

}  // namespace wf

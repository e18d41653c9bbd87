#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/text_occurrences.h"
#include "engine/base/value.h"

namespace wf::engine {
class Engine;
}  // namespace wf::engine

namespace wf {

// Where a word of a book occurs in the text of the book's installed package, found on the
// engine's background worker so the screen asking never waits on a file: the stored index, or
// one built again from the package (and stored) when it is missing, older than the package or
// not ours. `done` runs later on the main thread with the places, in page then region order;
// none when the word occurs nowhere or the package cannot be read. False, and `done` never
// runs, when the book has no package installed. `wordDictionary` is the catalogue's word
// dictionary, for the book's words should the index be built again.
bool findInBookText(engine::Engine& engine, const engine::ValueMap& wordDictionary, int bookIndex,
                    const std::string& word, std::function<void(std::vector<TextPlace>)> done);

}  // namespace wf

#pragma once

#include <string>

#include "engine/base/value.h"
#include "tools/checker/check_report.h"

namespace wf::checker {

// The shelf the app shows; keys of later books are never read.
constexpr int kShelfBooks = 8;

// Checks a catalogue file: the format rule, every key of books 1 to 8, counts that agree with
// the word keys present, unit counts the screens can lay out, and (with a resources folder)
// every word recording and picture and every interface picture.
CheckReport checkCatalogue(const std::string& path, const std::string& resourcesDir = "");

// The same checks on an already loaded catalogue (the entries of its "data").
void checkCatalogueData(const engine::ValueMap& data, const std::string& resourcesDir,
                        CheckReport& report);

// A catalogue value that the app reads as an integer: an integer, or decimal digits as text.
bool isCatalogueInteger(const engine::Value& value);

}  // namespace wf::checker

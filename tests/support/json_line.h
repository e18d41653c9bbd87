#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/value.h"

namespace wf::test {

// One JSON object (a trace line) as a map of its fields: strings, numbers (whole numbers that
// fit an int are Int, others Float), booleans, null, nested objects and arrays. Empty when the
// text is not one well-formed object.
std::optional<engine::ValueMap> parseJsonObject(const std::string& text);

// The event holds each of the fields with exactly that value.
bool hasFields(const engine::ValueMap& event,
               std::initializer_list<std::pair<std::string, engine::Value>> fields);

// Every line of a JSON Lines text (a trace) parsed; a line that is not an object fails the
// running test and is left out.
std::vector<engine::ValueMap> parseJsonLines(const std::string& text);

}  // namespace wf::test

#pragma once

#include <string>
#include <string_view>

#include "engine/base/value.h"

namespace wf::engine {

struct PlistResult {
  bool ok = false;
  Value root;         // the top-level element (usually a map); Null when not ok
  std::string error;  // why it was not read, for tools and logs
};

// Reads an XML property list: dict, array, string, integer, real, true, false; date and data
// as strings. Never throws; malformed, truncated or over-deep input gives ok = false.
[[nodiscard]] PlistResult parsePlist(std::string_view xml);
// Only a regular file is read; below `root` (see openRegularFile) no link is followed.
[[nodiscard]] PlistResult readPlistFile(const std::string& path, const std::string& root = {});

// The root dictionary of a property-list file, or an empty map for anything else.
ValueMap readPlistMap(const std::string& path, const std::string& root = {});

}  // namespace wf::engine

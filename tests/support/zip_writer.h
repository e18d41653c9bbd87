#pragma once

#include <string>
#include <vector>

namespace wf::test {

struct ZipFixtureEntry {
  std::string name;  // written as given, so hostile names can be made
  std::string bytes;
};

// Writes a deflated zip archive with minizip; false (and the reason) when any step fails.
bool writeZip(const std::string& path, const std::vector<ZipFixtureEntry>& entries,
              std::string& error);

}  // namespace wf::test

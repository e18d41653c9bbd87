#pragma once

#include <optional>
#include <string>

#include "tools/checker/check_report.h"

namespace wf::checker {

struct PackageOptions {
  std::optional<int> id;     // the book's content id; from the file name when not given
  std::string resourcesDir;  // where bare word recordings are looked up; empty: not checked
};

// Entries larger than this are not read (a page picture or the content dictionary).
constexpr std::uint64_t kMaxEntryBytes = 64ull << 20;
// All entries of a package together inflate to no more than this; what is left is not read.
constexpr std::uint64_t kMaxPackageBytes = 1ull << 30;

// Checks a textbook package: readable zip, safe entry names under the id folder, the content
// dictionary, page numbers, page pictures, region rectangles and recordings, catalogue rows.
CheckReport checkPackage(const std::string& zipPath, const PackageOptions& options);
// The same on archive bytes in memory; options.id must be set.
CheckReport checkPackageBytes(std::string bytes, const PackageOptions& options);

}  // namespace wf::checker

#pragma once

#include <cstdint>

namespace wf::engine {

// What a downloaded package may take on the disk. The peer and the archive are outside input:
// these bound what they can make the app write, and the reserve keeps room for the settings
// (and anything else the app stores) whatever a download or an unpack does.
struct PackageLimits {
  // The largest archive a download may bring, announced or received.
  std::uint64_t maxPackageBytes = std::uint64_t{2} << 30;
  // The most an archive may unpack to, in bytes and as a multiple of its own size.
  std::uint64_t maxUnpackedBytes = std::uint64_t{4} << 30;
  std::uint64_t maxUnpackRatio = 8;
  // Free space a download or an unpack never takes.
  std::uint64_t reserveBytes = std::uint64_t{64} << 20;
};

}  // namespace wf::engine

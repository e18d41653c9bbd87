#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wf::test {

// One entry of an archive written byte by byte, so that what a zip library would never write
// (links, shared data, foreign methods, lying sizes) can be made.
struct RawZipEntry {
  std::string name;
  std::string data;              // stored as given: already compressed when method != 0
  std::uint16_t method = 0;      // 0 stored, 8 deflated, 12 bzip2...
  std::int64_t size = -1;        // declared uncompressed size; -1: data.size()
  std::int64_t crc = -1;         // -1: the CRC of data
  bool symlink = false;          // made on Unix with a link's mode; data is the target
  int sharesLocalHeaderOf = -1;  // the central record points at this earlier entry's header
  bool zip64 = false;            // the size in a Zip64 extra field even when 32 bits hold it
};

// The whole archive: local headers and data, central directory, end record. Declared sizes of
// 4 GiB and more (or of entries marked zip64) are written as Zip64 extra fields.
std::string rawZip(const std::vector<RawZipEntry>& entries);

std::uint32_t crcOf(const std::string& data);

// Raw deflate bytes (method 8) of data.
std::string deflated(const std::string& data);

}  // namespace wf::test

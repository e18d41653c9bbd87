/*
 * Builds zip archives field by field in memory, using zlib only for checksums and deflate. rawZip
 * goes over the entries once, appending local headers and data to the output while the matching
 * central records gather in a second string; that string follows the last entry, and the end
 * record closes the archive. Declared sizes, checksums and methods are not compared with the data.
 */
#include "support/raw_zip.h"

#include <zlib.h>

namespace wf::test {

std::uint32_t crcOf(const std::string& data) {
  return static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

namespace {

void put(std::string& out, std::uint64_t v, int bytes) {
  // Zip fields are little-endian, lowest byte first: 0x0021 in 2 bytes becomes 21 00.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

std::string rawZip(const std::vector<RawZipEntry>& entries) {
  std::string out;
  std::string central;
  // Where each entry's local header starts, with one item per entry even when it shares a header,
  // so sharesLocalHeaderOf can index it directly. It must name an earlier entry.
  std::vector<std::uint64_t> offsets;
  for (const RawZipEntry& e : entries) {
    const std::uint64_t size = e.size < 0 ? e.data.size() : static_cast<std::uint64_t>(e.size);
    const std::uint32_t crc = e.crc < 0 ? crcOf(e.data) : static_cast<std::uint32_t>(e.crc);
    const bool zip64 = e.zip64 || size >= 0xffffffffu;
    std::string extra;
    if (zip64) {
      // Field id 1, then the length of what follows, 8, then the uncompressed size alone. The
      // compressed size and the offset stay in their 32-bit fields.
      put(extra, 0x0001, 2);
      put(extra, 8, 2);
      put(extra, size, 8);
    }
    auto header = [&](std::string& to, bool isCentral) {
      put(to, isCentral ? 0x02014b50 : 0x04034b50, 4);
      if (isCentral) put(to, e.symlink ? 0x031e : 0x0014, 2);  // made by: Unix or DOS
      put(to, zip64 ? 45 : 20, 2);                             // version needed
      put(to, 0, 2);                                           // flags
      put(to, e.method, 2);
      put(to, 0, 2);       // time
      // Years since 1980 from bit 9, month from bit 5, day below: 0 + (1 << 5) + 1 = 0x21.
      put(to, 0x0021, 2);  // date: 1980-01-01
      put(to, crc, 4);
      put(to, e.data.size(), 4);
      put(to, zip64 ? 0xffffffffu : size, 4);
      put(to, e.name.size(), 2);
      put(to, extra.size(), 2);
    };
    std::uint64_t offset = out.size();
    if (e.sharesLocalHeaderOf >= 0) {
      offset = offsets[static_cast<std::size_t>(e.sharesLocalHeaderOf)];
    } else {
      header(out, false);
      out += e.name + extra + e.data;
    }
    offsets.push_back(offset);
    header(central, true);
    put(central, 0, 2);  // comment length
    put(central, 0, 2);  // disk
    put(central, 0, 2);  // internal attributes
    // The upper 16 bits hold the Unix mode: 0120000 marks a symbolic link, 0777 its permissions.
    put(central, e.symlink ? 0120777u << 16 : 0, 4);
    put(central, offset, 4);
    central += e.name + extra;
  }
  const std::uint64_t centralAt = out.size();
  out += central;
  const std::uint64_t count = entries.size();
  // 0xffff in the 16-bit count is itself the sign to look in the Zip64 record, so exactly 65535
  // entries already need one.
  if (count >= 0xffff) {
    // Zip64 end record and its locator, for more entries than 16 bits count.
    const std::uint64_t end64At = out.size();
    put(out, 0x06064b50, 4);
    // The record's size without its first 12 bytes: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put(out, 44, 8);
    put(out, 45, 2);
    put(out, 45, 2);
    put(out, 0, 4);
    put(out, 0, 4);
    put(out, count, 8);
    put(out, count, 8);
    put(out, central.size(), 8);
    put(out, centralAt, 8);
    put(out, 0x07064b50, 4);
    put(out, 0, 4);
    put(out, end64At, 8);
    put(out, 1, 4);
  }
  put(out, 0x06054b50, 4);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, count >= 0xffff ? 0xffff : count, 2);
  put(out, count >= 0xffff ? 0xffff : count, 2);
  put(out, central.size(), 4);
  put(out, centralAt, 4);
  put(out, 0, 2);  // comment length
  return out;
}

std::string deflated(const std::string& data) {
  z_stream z{};
  // Negative window bits give bare deflate data without zlib's header and checksum, which is what
  // method 8 holds.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound is the worst case, so a single deflate call with Z_FINISH can complete.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace wf::test

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wf::engine {

// True when an archive entry name stays inside the folder it is unpacked into: not empty, no
// NUL, no backslash, not absolute, no drive letter, no ".." segment. `why` names the fault.
[[nodiscard]] bool isSafeEntryName(std::string_view name, std::string& why);

// Bytes of an archive opened from memory and the read position minizip moves over them.
struct ZipMemorySource {
  std::string bytes;
  std::uint64_t pos = 0;
};

// The step at which extracting an entry failed, so a caller can word its own message.
struct ExtractFault {
  enum class Step { None, OpenEntry, Read, OpenDestination, Write, Stopped };
  Step step = Step::None;
  int code = 0;  // minizip's result for Read: a negative read, or UNZ_CRCERROR at the close
};

struct ZipEntry {
  std::string name;  // as stored, embedded NULs kept so they can be refused
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;  // uncompressed size as the archive declares it (Zip64 sizes read)
  std::uint32_t crc = 0;
  int method = 0;  // compression method number: 0 stored, 8 deflated; others are refused
  bool isDirectory = false;
  bool isSymlink = false;  // made on Unix with a link's file mode: unpacking would follow it
};

// The compression method's common name ("bzip2" for 12), or "unknown".
const char* compressionMethodName(int method);

// Asked between chunks of an entry's bytes (at most kZipChunkBytes each): true ends the
// extraction there. Empty never stops.
using StopRequest = std::function<bool()>;
inline constexpr std::size_t kZipChunkBytes = 8192;

// A zip archive opened for reading (minizip). The entry list is read once at open; entries
// are then read or extracted by index. Every failure is a false result with a message.
class ZipArchive {
 public:
  // An archive claiming more entries than this is treated as unusable.
  static constexpr std::uint64_t kMaxEntries = 200000;

  ZipArchive() = default;
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  [[nodiscard]] bool open(const std::string& path, std::string& error);
  // Opens an archive held in memory (the bytes are kept by the archive).
  [[nodiscard]] bool openMemory(std::string bytes, std::string& error);
  void close();
  bool isOpen() const { return handle_ != nullptr; }

  const std::vector<ZipEntry>& entries() const { return entries_; }
  std::optional<std::size_t> find(std::string_view name) const;

  // Reads a whole entry, refusing one whose declared or actual size exceeds maxSize. A CRC
  // mismatch or a truncated stream is an error.
  [[nodiscard]] bool readEntry(std::size_t index, std::uint64_t maxSize, std::string& out,
                               std::string& error);
  // Writes an entry to path as a new file (whatever stood there removed, as root_writes.h does
  // below `root`), opened only once the entry itself has opened; every write and the close are
  // checked. `fault`, when given, names the failing step. A stop request ends it within one
  // chunk and removes the unfinished file (step Stopped).
  [[nodiscard]] bool extractEntry(std::size_t index, const std::string& path, std::string& error,
                                  ExtractFault* fault = nullptr, const StopRequest& stop = {},
                                  const std::string& root = {});

  // Where the entry's compressed bytes start in the archive, read from its local header without
  // inflating anything; they end compressedSize bytes later.
  [[nodiscard]] bool dataOffset(std::size_t index, std::uint64_t& offset, std::string& error);
  // Bytes inflated by every read and extraction since the archive was opened.
  std::uint64_t inflatedBytes() const { return inflated_; }

 private:
  struct Position {
    std::uint64_t inDirectory = 0;
    std::uint64_t number = 0;
    // minizip read the entry's size itself, so its check at the close covers the CRC; when not
    // (Zip64 sizes it misses), the CRC is computed here instead.
    bool minizipChecksCrc = true;
  };

  [[nodiscard]] bool readDirectory(std::string& error);
  // Refuses an archive whose end record is cut short, as unzip does; minizip reads past it.
  [[nodiscard]] bool checkEndRecord(const std::string& tail, std::string& error);
  [[nodiscard]] bool openCurrent(std::size_t index, std::string& error);
  // The archive's bytes [offset, offset + n): a view into the memory archive, or read from the
  // file into the block buffer. Fewer bytes at the end of the file; false on a read error.
  [[nodiscard]] bool readRaw(std::uint64_t offset, std::size_t n, const char*& data,
                             std::size_t& got);
  // A stored entry, copied from its known data offset in large blocks and checked against its
  // CRC here, without minizip's reader between the archive and sink.
  template <typename Sink>
  [[nodiscard]] bool streamStored(std::size_t index, std::uint64_t offset, Sink&& sink,
                                  std::string& error, ExtractFault& fault, const StopRequest& stop);
  // The entry's data offset, its local header checked by minizip; errors worded as an open's.
  [[nodiscard]] bool dataStart(std::size_t index, std::uint64_t& offset, std::string& error);
  // Opens the entry, calls opened (false stops with its own error), then streams the entry to
  // sink in chunks; sink returns false to stop with its own error.
  template <typename Opened, typename Sink>
  [[nodiscard]] bool streamCurrent(std::size_t index, std::uint64_t maxSize, Opened&& opened,
                                   Sink&& sink, std::string& error, ExtractFault& fault,
                                   const StopRequest& stop = {});

  void* handle_ = nullptr;
  int fd_ = -1;  // the archive file, read directly for stored entries
  std::unique_ptr<char[]> block_;
  ZipMemorySource memory_;
  std::vector<ZipEntry> entries_;
  std::vector<Position> positions_;
  std::uint64_t inflated_ = 0;
};

}  // namespace wf::engine

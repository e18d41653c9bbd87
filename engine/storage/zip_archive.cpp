#include "engine/storage/zip_archive.h"
#include "engine/storage/root_writes.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace wf::engine {

namespace {

constexpr std::size_t kChunkSize = kZipChunkBytes;
// Stored entries are read from the archive in blocks of this size and output is written in
// them: most files of a package then cost one read(2) and one write(2).
constexpr std::size_t kBlockBytes = 256 * 1024;

bool writeAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// A file written through one block-sized buffer, which gathers the inflating reader's chunks;
// anything larger than a chunk (a stored entry's blocks) goes straight through when nothing
// waits in the buffer.
class OutputFile {
 public:
  ~OutputFile() {
    // Only a file already failed is left open here; its result is the failure reported.
    if (fd_ >= 0) (void)::close(fd_);
  }
  bool open(const std::string& root, const std::string& path) {
    std::string error;
    fd_ = createFileBelow(root, path, error).release();
    return fd_ >= 0;
  }
  bool isOpen() const { return fd_ >= 0; }
  bool write(const char* data, std::size_t n) {
    if (used_ == 0 && n > kChunkSize) return writeAll(fd_, data, n);
    if (!buffer_) buffer_.reset(new char[kBlockBytes]);
    while (n > 0) {
      const std::size_t take = std::min(n, kBlockBytes - used_);
      std::memcpy(buffer_.get() + used_, data, take);
      used_ += take;
      data += take;
      n -= take;
      if (used_ == kBlockBytes && !flush()) return false;
    }
    return true;
  }
  bool flush() {
    const bool ok = writeAll(fd_, buffer_.get(), used_);
    used_ = 0;
    return ok;
  }
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) {
  return opaque;
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<ZipMemorySource*>(stream);
  std::uint64_t left = s->bytes.size() - s->pos;
  uLong n = size < left ? size : static_cast<uLong>(left);
  std::memcpy(buf, s->bytes.data() + s->pos, n);
  s->pos += n;
  return n;
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
  return static_cast<ZipMemorySource*>(stream)->pos;
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<ZipMemorySource*>(stream);
  std::uint64_t size = s->bytes.size();
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = s->pos;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = size;
      break;
    default:
      return -1;
  }
  // minizip steps back over an extra field with a relative seek by a wrapped unsigned offset,
  // which a file seek takes as negative; so does this one.
  if (origin == ZLIB_FILEFUNC_SEEK_CUR && static_cast<std::int64_t>(offset) < 0) {
    const std::uint64_t back = 0 - offset;
    if (back > base) return -1;
    s->pos = base - back;
    return 0;
  }
  if (offset > size || base > size - offset) return -1;
  s->pos = base + offset;
  return 0;
}

int ZCALLBACK memClose(voidpf, voidpf) {
  return 0;
}
int ZCALLBACK memError(voidpf, voidpf) {
  return 0;
}

std::uint64_t littleEndian(const std::string& bytes, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

// minizip 1.1 compares the 32-bit size fields with (unsigned long)-1, which never matches on a
// 64-bit system, so the Zip64 sizes it should take from the extra field are taken here.
void applyZip64Sizes(const std::string& extra, unz_file_info64& info) {
  const bool bigSize = info.uncompressed_size == 0xffffffffu;
  const bool bigCompressed = info.compressed_size == 0xffffffffu;
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const auto id = littleEndian(extra, at, 2);
    const std::size_t body = at + 4;
    const std::size_t end = body + littleEndian(extra, at + 2, 2);
    if (end > extra.size()) return;
    if (id == 0x0001) {
      std::size_t p = body;
      if (bigSize && p + 8 <= end) {
        info.uncompressed_size = littleEndian(extra, p, 8);
        p += 8;
      }
      if (bigCompressed && p + 8 <= end) info.compressed_size = littleEndian(extra, p, 8);
      return;
    }
    at = end;
  }
}

bool isUnixSymlink(const unz_file_info64& info) {
  constexpr unsigned long kMadeOnUnix = 3;
  constexpr unsigned long kTypeMask = 0170000, kLink = 0120000;
  return (info.version >> 8) == kMadeOnUnix && ((info.external_fa >> 16) & kTypeMask) == kLink;
}

bool isDriveLetter(std::string_view name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

}  // namespace

const char* compressionMethodName(int method) {
  switch (method) {
    case 0:
      return "stored";
    case 1:
      return "shrunk";
    case 6:
      return "imploded";
    case 8:
      return "deflated";
    case 9:
      return "deflate64";
    case 12:
      return "bzip2";
    case 14:
      return "LZMA";
    case 93:
      return "Zstandard";
    case 95:
      return "xz";
    case 98:
      return "PPMd";
    case 99:
      return "AES-encrypted";
    default:
      return "unknown";
  }
}

bool isSafeEntryName(std::string_view name, std::string& why) {
  if (name.empty()) {
    why = "empty name";
    return false;
  }
  if (name.find('\0') != std::string_view::npos) {
    why = "name holds a NUL byte";
    return false;
  }
  if (name.find('\\') != std::string_view::npos) {
    why = "name holds a backslash";
    return false;
  }
  if (name.front() == '/') {
    why = "absolute path";
    return false;
  }
  if (isDriveLetter(name)) {
    why = "drive letter";
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") {
      why = "\"..\" segment";
      return false;
    }
    start = end + 1;
  }
  return true;
}

ZipArchive::~ZipArchive() {
  close();
}

void ZipArchive::close() {
  if (handle_ != nullptr) unzClose(static_cast<unzFile>(handle_));
  handle_ = nullptr;
  // Read only: a failed close loses nothing.
  if (fd_ >= 0) (void)::close(fd_);
  fd_ = -1;
  entries_.clear();
  positions_.clear();
  memory_ = ZipMemorySource{};
  inflated_ = 0;
}

bool ZipArchive::open(const std::string& path, std::string& error) {
  close();
  handle_ = unzOpen64(path.c_str());
  if (handle_ == nullptr) {
    error = "can not open zip file " + path;
    return false;
  }
  // The end record and its comment are at most 22 + 65535 bytes from the end.
  std::string tail;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  bool read = fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size >= 0;
  if (read) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    tail.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, 22 + 65535)));
    const ssize_t n =
        ::pread(fd_, tail.data(), tail.size(), static_cast<off_t>(size - tail.size()));
    read = n >= 0 && static_cast<std::size_t>(n) == tail.size();
  }
  if (!read) {
    error = "can not read the end of zip file " + path;
    close();
    return false;
  }
  return checkEndRecord(tail, error) && readDirectory(error);
}

bool ZipArchive::checkEndRecord(const std::string& tail, std::string& error) {
  // minizip takes the last end-record signature; so does this check.
  for (std::size_t at = tail.size() < 4 ? 0 : tail.size() - 4 + 1; at-- > 0;) {
    if (tail.compare(at, 4, "PK\x05\x06", 4) != 0) continue;
    if (at + 22 <= tail.size() && at + 22 + littleEndian(tail, at + 20, 2) <= tail.size()) {
      return true;
    }
    error = "the archive is cut short: its end record is incomplete";
    close();
    return false;
  }
  return true;  // no end record at all: minizip refuses the archive itself
}

bool ZipArchive::openMemory(std::string bytes, std::string& error) {
  close();
  memory_.bytes = std::move(bytes);
  memory_.pos = 0;
  zlib_filefunc64_def funcs{};
  funcs.zopen64_file = memOpen;
  funcs.zread_file = memRead;
  funcs.zwrite_file = memWrite;
  funcs.ztell64_file = memTell;
  funcs.zseek64_file = memSeek;
  funcs.zclose_file = memClose;
  funcs.zerror_file = memError;
  // minizip hands the opaque pointer back as the stream; the member outlives the handle.
  funcs.opaque = &memory_;
  handle_ = unzOpen2_64("memory", &funcs);
  if (handle_ == nullptr) {
    error = "not a readable zip archive";
    memory_ = ZipMemorySource{};
    return false;
  }
  const std::size_t tailSize = std::min<std::size_t>(memory_.bytes.size(), 22 + 65535);
  return checkEndRecord(memory_.bytes.substr(memory_.bytes.size() - tailSize), error) &&
         readDirectory(error);
}

bool ZipArchive::readDirectory(std::string& error) {
  auto* zip = static_cast<unzFile>(handle_);
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
    error = "can not read the archive's global info";
    close();
    return false;
  }
  if (global.number_entry > kMaxEntries) {
    error = "archive claims " + std::to_string(global.number_entry) + " entries";
    close();
    return false;
  }
  int rc = unzGoToFirstFile(zip);
  for (std::uint64_t i = 0; i < global.number_entry; ++i) {
    if (rc != UNZ_OK) {
      error = "can not reach entry " + std::to_string(i + 1) + " of " +
              std::to_string(global.number_entry);
      close();
      return false;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      error = "can not read the info of entry " + std::to_string(i + 1);
      close();
      return false;
    }
    // The full stored name, NULs included: a buffer one longer than the stored length.
    std::string name(info.size_filename + 1, '\0');
    std::string extra(info.size_file_extra, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), extra.data(), extra.size(),
                                nullptr, 0) != UNZ_OK) {
      error = "can not read the name of entry " + std::to_string(i + 1);
      close();
      return false;
    }
    name.resize(info.size_filename);
    const ZPOS64_T minizipSize = info.uncompressed_size;
    applyZip64Sizes(extra, info);
    unz64_file_pos pos{};
    if (unzGetFilePos64(zip, &pos) != UNZ_OK) {
      error = "can not locate entry " + std::to_string(i + 1);
      close();
      return false;
    }
    ZipEntry entry;
    entry.isDirectory = !name.empty() && name.back() == '/';
    entry.name = std::move(name);
    entry.compressedSize = info.compressed_size;
    entry.size = info.uncompressed_size;
    entry.crc = static_cast<std::uint32_t>(info.crc);
    entry.method = static_cast<int>(info.compression_method);
    entry.isSymlink = isUnixSymlink(info);
    entries_.push_back(std::move(entry));
    positions_.push_back(
        {pos.pos_in_zip_directory, pos.num_of_file, minizipSize == info.uncompressed_size});
    if (i + 1 < global.number_entry) rc = unzGoToNextFile(zip);
  }
  return true;
}

std::optional<std::size_t> ZipArchive::find(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return i;
  }
  return std::nullopt;
}

bool ZipArchive::openCurrent(std::size_t index, std::string& error) {
  if (handle_ == nullptr || index >= entries_.size()) {
    error = "no entry " + std::to_string(index);
    return false;
  }
  auto* zip = static_cast<unzFile>(handle_);
  unz64_file_pos pos{positions_[index].inDirectory, positions_[index].number};
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK) {
    error = "can not reach entry " + entries_[index].name;
    return false;
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    error = "can not open entry " + entries_[index].name;
    return false;
  }
  return true;
}

template <typename Opened, typename Sink>
bool ZipArchive::streamCurrent(std::size_t index, std::uint64_t maxSize, Opened&& opened,
                               Sink&& sink, std::string& error, ExtractFault& fault,
                               const StopRequest& stop) {
  using Step = ExtractFault::Step;
  if (index < entries_.size() && entries_[index].size > maxSize) {
    error =
        "entry " + entries_[index].name + " is larger than " + std::to_string(maxSize) + " bytes";
    fault = {Step::Read, UNZ_BADZIPFILE};
    return false;
  }
  if (index < entries_.size() && entries_[index].method != 0 && entries_[index].method != 8) {
    const int method = entries_[index].method;
    error = "entry " + entries_[index].name + " is compressed with method " +
            std::to_string(method) + " (" + compressionMethodName(method) +
            "), which is not supported";
    fault = {Step::OpenEntry, 0};
    return false;
  }
  if (index < entries_.size() && entries_[index].method == 0) {
    std::uint64_t offset = 0;
    if (!dataStart(index, offset, error)) {
      fault = {Step::OpenEntry, 0};
      return false;
    }
    if (!opened(error)) {
      fault = {Step::OpenDestination, 0};
      return false;
    }
    return streamStored(index, offset, sink, error, fault, stop);
  }
  if (!openCurrent(index, error)) {
    fault = {Step::OpenEntry, 0};
    return false;
  }
  auto* zip = static_cast<unzFile>(handle_);
  if (!opened(error)) {
    fault = {Step::OpenDestination, 0};
    unzCloseCurrentFile(zip);
    return false;
  }
  const std::string& name = entries_[index].name;
  char buffer[kChunkSize];
  std::uint64_t total = 0;
  // minizip computes the CRC while reading and compares it at the close once it has handed out
  // the size it knows: that is the one check, except for an entry whose size minizip missed
  // (Zip64), whose CRC only this loop can check.
  const bool ownCrc = !positions_[index].minizipChecksCrc;
  uLong crc = ::crc32(0, nullptr, 0);
  for (;;) {
    if (stop && stop()) {
      error = "extracting entry " + name + " was stopped";
      fault = {Step::Stopped, 0};
      unzCloseCurrentFile(zip);
      return false;
    }
    int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
    if (n < 0) {
      error = "can not read entry " + name + ", error code is " + std::to_string(n);
      fault = {Step::Read, n};
      unzCloseCurrentFile(zip);
      return false;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    inflated_ += static_cast<std::uint64_t>(n);
    if (ownCrc) crc = ::crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
    // The declared size can lie; it and the cap hold for what is actually inflated.
    if (total > entries_[index].size && total <= maxSize) {
      error = "entry " + name + " inflates to more than the " +
              std::to_string(entries_[index].size) + " bytes it declares";
      fault = {Step::Read, UNZ_BADZIPFILE};
      unzCloseCurrentFile(zip);
      return false;
    }
    if (total > maxSize) {
      error = "entry " + name + " is larger than " + std::to_string(maxSize) + " bytes";
      fault = {Step::Read, UNZ_BADZIPFILE};
      unzCloseCurrentFile(zip);
      return false;
    }
    if (!sink(buffer, static_cast<std::size_t>(n), error)) {
      fault = {Step::Write, 0};
      unzCloseCurrentFile(zip);
      return false;
    }
  }
  int rc = unzCloseCurrentFile(zip);
  // minizip checks the CRC only once the declared size has been read, so a stream that ends
  // early would otherwise pass as a whole entry.
  if (total < entries_[index].size) {
    error = "entry " + name + " ends after " + std::to_string(total) + " of its " +
            std::to_string(entries_[index].size) + " bytes";
    fault = {Step::Read, UNZ_BADZIPFILE};
    return false;
  }
  if (rc == UNZ_CRCERROR || (ownCrc && crc != entries_[index].crc)) {
    error = "entry " + name + " fails its CRC check";
    fault = {Step::Read, UNZ_CRCERROR};
    return false;
  }
  if (rc != UNZ_OK) {
    error = "can not close entry " + name;
    fault = {Step::Read, rc};
    return false;
  }
  return true;
}

bool ZipArchive::dataStart(std::size_t index, std::uint64_t& offset, std::string& error) {
  if (handle_ == nullptr || index >= entries_.size()) {
    error = "no entry " + std::to_string(index);
    return false;
  }
  auto* zip = static_cast<unzFile>(handle_);
  unz64_file_pos pos{positions_[index].inDirectory, positions_[index].number};
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK) {
    error = "can not reach entry " + entries_[index].name;
    return false;
  }
  // Opened raw, so minizip checks the local header against the directory as it does for any
  // entry it opens, and reads none of the data.
  if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK) {
    error = "can not open entry " + entries_[index].name;
    return false;
  }
  offset = unzGetCurrentFileZStreamPos64(zip);
  unzCloseCurrentFile(zip);
  return true;
}

bool ZipArchive::readRaw(std::uint64_t offset, std::size_t n, const char*& data, std::size_t& got) {
  if (fd_ < 0) {
    const std::uint64_t size = memory_.bytes.size();
    got = offset >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
    data = memory_.bytes.data() + (offset >= size ? size : offset);
    return true;
  }
  if (!block_) block_.reset(new char[kBlockBytes]);
  got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, block_.get() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  data = block_.get();
  return true;
}

template <typename Sink>
bool ZipArchive::streamStored(std::size_t index, std::uint64_t offset, Sink&& sink,
                              std::string& error, ExtractFault& fault, const StopRequest& stop) {
  using Step = ExtractFault::Step;
  const ZipEntry& entry = entries_[index];
  // What the entry's data can give: its declared size, unless its stored bytes end sooner.
  std::uint64_t left = std::min(entry.size, entry.compressedSize);
  std::uint64_t total = 0;
  uLong crc = ::crc32(0, nullptr, 0);
  const char* block = nullptr;
  std::size_t blockSize = 0;
  std::size_t done = 0;  // of the block, checked and counted
  // Read in blocks, but asked and counted chunk by chunk as the inflating reader is, so a stop
  // and the free-space watch act at the same points; a block is handed on once all of it passed.
  for (;;) {
    if (stop && stop()) {
      error = "extracting entry " + entry.name + " was stopped";
      fault = {Step::Stopped, 0};
      return false;
    }
    if (done == blockSize) {
      if (left == 0) break;
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBlockBytes));
      if (!readRaw(offset, want, block, blockSize) || blockSize == 0) {
        // As minizip words a read that the archive file can not satisfy.
        error = "can not read entry " + entry.name + ", error code is " + std::to_string(UNZ_ERRNO);
        fault = {Step::Read, UNZ_ERRNO};
        return false;
      }
      offset += blockSize;
      left -= blockSize;
      done = 0;
    }
    const std::size_t n = std::min(kChunkSize, blockSize - done);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(block + done), static_cast<uInt>(n));
    done += n;
    total += n;
    inflated_ += n;
    if (done == blockSize && !sink(block, blockSize, error)) {
      fault = {Step::Write, 0};
      return false;
    }
  }
  if (total < entry.size) {
    error = "entry " + entry.name + " ends after " + std::to_string(total) + " of its " +
            std::to_string(entry.size) + " bytes";
    fault = {Step::Read, UNZ_BADZIPFILE};
    return false;
  }
  if (crc != entry.crc) {
    error = "entry " + entry.name + " fails its CRC check";
    fault = {Step::Read, UNZ_CRCERROR};
    return false;
  }
  return true;
}

bool ZipArchive::dataOffset(std::size_t index, std::uint64_t& offset, std::string& error) {
  if (dataStart(index, offset, error)) return true;
  if (index < entries_.size()) error = "can not reach the data of entry " + entries_[index].name;
  return false;
}

bool ZipArchive::readEntry(std::size_t index, std::uint64_t maxSize, std::string& out,
                           std::string& error) {
  out.clear();
  ExtractFault fault;
  return streamCurrent(
      index, maxSize, [](std::string&) { return true; },
      [&out](const char* data, std::size_t n, std::string&) {
        out.append(data, n);
        return true;
      },
      error, fault);
}

bool ZipArchive::extractEntry(std::size_t index, const std::string& path, std::string& error,
                              ExtractFault* faultOut, const StopRequest& stop,
                              const std::string& root) {
  ExtractFault fault;
  OutputFile file;
  bool ok = streamCurrent(
      index, UINT64_MAX,
      [&file, &path, &root](std::string& err) {
        if (file.open(root, path)) return true;
        err = "can not open destination file " + path;
        return false;
      },
      [&file, &path](const char* data, std::size_t n, std::string& err) {
        if (file.write(data, n)) return true;
        err = "can not write " + path;
        return false;
      },
      error, fault, stop);
  if (ok && !file.flush()) {
    error = "can not write " + path;
    fault = {ExtractFault::Step::Write, 0};
    ok = false;
  }
  // A failed close may lose written bytes: it fails the entry even when every write went through.
  const bool opened = file.isOpen();
  if (opened && !file.close() && ok) {
    error = "can not close " + path;
    fault = {ExtractFault::Step::Write, 0};
    ok = false;
  }
  // A stopped entry is known to be unfinished: nothing of it is left to pass for whole.
  std::string removeError;
  if (fault.step == ExtractFault::Step::Stopped && opened &&
      !removeBelow(root, path, removeError)) {
    error += "; can not remove the unfinished " + path;
  }
  if (faultOut != nullptr) *faultOut = fault;
  return ok;
}

}  // namespace wf::engine

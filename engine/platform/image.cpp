#include "engine/platform/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>

// libjpeg's header needs FILE declared first.
#include <jpeglib.h>

namespace wf::engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// No real picture file comes near this; a larger one is refused before it is read.
constexpr long long kMaxImageFileBytes = 64ll << 20;

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}
std::uint32_t bigEndian16(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 8) | p[1];
}

bool isPng(const std::string& bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}
bool isJpeg(const std::string& bytes) {
  return bytes.size() >= 3 && static_cast<std::uint8_t>(bytes[0]) == 0xff &&
         static_cast<std::uint8_t>(bytes[1]) == 0xd8 && static_cast<std::uint8_t>(bytes[2]) == 0xff;
}

// The first chunk of a PNG must be IHDR: length 13, then width and height.
bool pngSize(const std::uint8_t* data, std::size_t n, ImageSize& size, std::string& error) {
  if (n < 8 + 8 + 8 || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    error = "a PNG without its header chunk";
    return false;
  }
  size.width = bigEndian32(data + 16);
  size.height = bigEndian32(data + 20);
  return true;
}

// Walks the JPEG markers up to the first frame header (SOFn), which holds height and width.
bool jpegSize(const std::uint8_t* data, std::size_t n, ImageSize& size, std::string& error) {
  std::size_t pos = 2;
  while (true) {
    if (pos >= n || data[pos] != 0xff) break;
    while (pos < n && data[pos] == 0xff) ++pos;  // a marker, after any fill bytes
    if (pos >= n) break;
    const std::uint8_t marker = data[pos++];
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length follows
    if (marker == 0xd9 || marker == 0xda) break;  // image data or the end, and no frame yet
    if (pos + 2 > n) break;
    const std::uint32_t length = bigEndian16(data + pos);
    if (length < 2) break;
    const bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      if (length < 7 || pos + 7 > n) break;
      size.height = bigEndian16(data + pos + 3);
      size.width = bigEndian16(data + pos + 5);
      return true;
    }
    pos += length;
  }
  error = "a JPEG without a frame header before its image data";
  return false;
}

bool decodePng(const std::string& bytes, const ImageSize& size, PixelImage& out,
               std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = png.message;
    return false;
  }
  // The codec reads the same header; a disagreement means the walk above was fooled.
  if (png.width != size.width || png.height != size.height) {
    png_image_free(&png);
    error = "a PNG whose header could not be read consistently";
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  out.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr codec) {
  auto* failure = reinterpret_cast<JpegFailure*>(codec->err);
  codec->err->format_message(codec, failure->message);
  std::longjmp(failure->jump, 1);
}

// Warnings (a stream that ends early is filled in grey) are the codec's to make up for; a
// picture that still decodes is used, as any viewer would.
void jpegQuiet(j_common_ptr) {}

// Only plain data lives in this frame across the jump, so nothing is skipped that needs a
// destructor; `out` belongs to the caller.
bool decodeJpeg(const std::string& bytes, const ImageSize& size, PixelImage& out,
                std::string& error) {
  jpeg_decompress_struct codec;
  JpegFailure failure;
  codec.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = jpegFail;
  failure.manager.output_message = jpegQuiet;
  failure.message[0] = '\0';
  if (setjmp(failure.jump) != 0) {
    jpeg_destroy_decompress(&codec);
    error = failure.message;
    return false;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&codec, TRUE);
  if (codec.image_width != size.width || codec.image_height != size.height) {
    jpeg_destroy_decompress(&codec);
    error = "a JPEG whose header could not be read consistently";
    return false;
  }
  codec.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&codec);
  out.width = static_cast<int>(codec.output_width);
  out.height = static_cast<int>(codec.output_height);
  const std::size_t rowBytes = static_cast<std::size_t>(codec.output_width) * 4;
  out.rgba.resize(rowBytes * codec.output_height);
  while (codec.output_scanline < codec.output_height) {
    JSAMPROW row = out.rgba.data() + rowBytes * codec.output_scanline;
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  return true;
}

bool readPictureFile(const std::string& path, std::string& bytes, std::string& error) {
  // Without blocking: a pipe in place of a picture has no writer to wait for.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (fd >= 0 && file == nullptr) ::close(fd);
  if (file == nullptr) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = ::fstat(::fileno(file), &st) == 0;
  if (!ok) {
    error = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a file";
    ok = false;
  } else if (st.st_size > kMaxImageFileBytes) {
    error = std::to_string(st.st_size) + " bytes, larger than any picture file";
    ok = false;
  } else {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!ok) error = "cannot be read completely";
  }
  std::fclose(file);
  return ok;
}

// IMG_Init loads the codec libraries on first use and is not safe to race.
void initCodecsOnce() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

// An SDL stream that collects what the encoder writes, so the file itself is written (and its
// close checked) by us rather than by the codec.
struct MemorySink {
  std::vector<std::uint8_t> bytes;
  Sint64 position = 0;
};

Sint64 sinkSize(SDL_RWops* ops) {
  return static_cast<Sint64>(static_cast<MemorySink*>(ops->hidden.unknown.data1)->bytes.size());
}

Sint64 sinkSeek(SDL_RWops* ops, Sint64 offset, int whence) {
  auto* sink = static_cast<MemorySink*>(ops->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? sink->position
                                        : static_cast<Sint64>(sink->bytes.size());
  if (base + offset < 0) return -1;
  sink->position = base + offset;
  return sink->position;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}

size_t sinkWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
  auto* sink = static_cast<MemorySink*>(ops->hidden.unknown.data1);
  const std::size_t n = size * count;
  const auto end = static_cast<std::size_t>(sink->position) + n;
  if (end > sink->bytes.size()) sink->bytes.resize(end);
  std::memcpy(sink->bytes.data() + sink->position, data, n);
  sink->position = static_cast<Sint64>(end);
  return count;
}

int sinkClose(SDL_RWops* ops) {
  SDL_FreeRW(ops);
  return 0;
}

}  // namespace

std::optional<ImageSize> readImageSize(const std::string& bytes, std::string& error) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  ImageSize size;
  bool ok = false;
  if (isPng(bytes)) {
    ok = pngSize(data, bytes.size(), size, error);
  } else if (isJpeg(bytes)) {
    ok = jpegSize(data, bytes.size(), size, error);
  } else {
    error = "neither a PNG nor a JPEG";
  }
  if (!ok) return std::nullopt;
  if (size.width == 0 || size.height == 0) {
    error = "no pixels (" + std::to_string(size.width) + " x " + std::to_string(size.height) + ")";
    return std::nullopt;
  }
  return size;
}

std::optional<PixelImage> decodeImage(const std::string& bytes, std::string& error) {
  auto size = readImageSize(bytes, error);
  if (!size) return std::nullopt;
  if (size->width > kMaxImageSide || size->height > kMaxImageSide) {
    error = std::to_string(size->width) + " x " + std::to_string(size->height) +
            " pixels, above the limit of " + std::to_string(kMaxImageSide) + " x " +
            std::to_string(kMaxImageSide);
    return std::nullopt;
  }
  PixelImage image;
  const bool decoded =
      isPng(bytes) ? decodePng(bytes, *size, image, error) : decodeJpeg(bytes, *size, image, error);
  if (!decoded) return std::nullopt;
  return image;
}

std::optional<PixelImage> decodeImageFile(const std::string& path, std::string& error) {
  std::string bytes;
  if (!readPictureFile(path, bytes, error)) return std::nullopt;
  return decodeImage(bytes, error);
}

bool writePng(const PixelImage& image, const std::string& path) {
  if (image.empty() ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return false;
  }
  initCodecsOnce();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return false;
  MemorySink sink;
  SDL_RWops* ops = SDL_AllocRW();
  if (ops == nullptr) {
    SDL_FreeSurface(surface);
    return false;
  }
  ops->type = SDL_RWOPS_UNKNOWN;
  ops->size = sinkSize;
  ops->seek = sinkSeek;
  ops->read = sinkRead;
  ops->write = sinkWrite;
  ops->close = sinkClose;
  ops->hidden.unknown.data1 = &sink;
  const bool encoded = IMG_SavePNG_RW(surface, ops, 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded || sink.bytes.empty()) return false;

  // Written beside the target and renamed over it, so a failed write never leaves half a picture.
  const std::string partial = path + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written =
      std::fwrite(sink.bytes.data(), 1, sink.bytes.size(), out) == sink.bytes.size();
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace wf::engine

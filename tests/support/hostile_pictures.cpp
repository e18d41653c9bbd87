#include "support/hostile_pictures.h"

#include <zlib.h>

#include <vector>

namespace wf::test {

namespace {

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

}  // namespace

std::string pngDeclaring(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32(header, width);
  put32(header, height);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  chunk(png, "IHDR", header);
  // Each row is a filter byte and one byte per pixel.
  std::vector<Bytef> raw((static_cast<std::size_t>(width) + 1) * rows, 0);
  uLongf packedSize = ::compressBound(raw.size());
  std::vector<Bytef> packed(packedSize);
  ::compress(packed.data(), &packedSize, raw.data(), raw.size());
  chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
  chunk(png, "IEND", "");
  return png;
}

std::string jpegDeclaring(std::uint16_t width, std::uint16_t height) {
  std::string jpeg("\xff\xd8", 2);
  // A comment segment first, so the size is found by walking the markers, not at a fixed place.
  jpeg += std::string("\xff\xfe\x00\x06test", 8);
  jpeg += std::string("\xff\xc0\x00\x11\x08", 5);
  jpeg += static_cast<char>(height >> 8);
  jpeg += static_cast<char>(height & 0xff);
  jpeg += static_cast<char>(width >> 8);
  jpeg += static_cast<char>(width & 0xff);
  jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  jpeg += std::string("\xff\xd9", 2);
  return jpeg;
}

}  // namespace wf::test

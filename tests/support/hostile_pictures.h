#pragma once

#include <cstdint>
#include <string>

namespace wf::test {

// A grey PNG whose header declares width x height; only the first `rows` rows of pixel data
// follow (all zero), so a huge declared size costs a few kilobytes on disk.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height, std::uint32_t rows);

// A JPEG made of its start, a frame header declaring width x height and its end: enough for
// anything that reads sizes from headers, and no picture to decode.
std::string jpegDeclaring(std::uint16_t width, std::uint16_t height);

}  // namespace wf::test

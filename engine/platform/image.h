#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wf::engine {

// Bytes that resize() leaves as they are: a decoder writes every one of them anyway, so filling
// them with zeros first would only touch each picture's memory twice.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct PixelBytes : std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> {
  using Base = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;
  using Base::Base;
  PixelBytes() = default;
  // Pixels made elsewhere as a plain byte vector.
  PixelBytes(const std::vector<std::uint8_t>& bytes) : Base(bytes.begin(), bytes.end()) {}
};

// Decoded pixels, RGBA8 row-major, top row first. Plain data: safe to make on a worker thread.
// resize() leaves new bytes unset; assign() or insert() to give them a value.
struct PixelImage {
  int width = 0;
  int height = 0;
  PixelBytes rgba;

  bool empty() const { return width <= 0 || height <= 0; }
};

// The largest picture decoded, per side: room to spare above the largest real one, and a
// bound on the memory a hostile header can ask for.
constexpr std::uint32_t kMaxImageSide = 4096;

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Width and height as a PNG (IHDR) or JPEG (frame header) declares them, read from the header
// alone; nothing when the bytes are neither or declare no pixels (error says why).
[[nodiscard]] std::optional<ImageSize> readImageSize(const std::string& bytes, std::string& error);

// Decodes PNG or JPEG bytes. Thread-safe. The size is read from the header first and a picture
// larger than kMaxImageSide on a side is refused undecoded. On failure error says why, to follow
// the picture's name ("5000 x 5000 pixels, above the limit of 4096 x 4096").
[[nodiscard]] std::optional<PixelImage> decodeImage(const std::string& bytes, std::string& error);
// The same for a file, which is read whole first (a missing one gives an error too).
[[nodiscard]] std::optional<PixelImage> decodeImageFile(const std::string& path,
                                                        std::string& error);
// For callers that only need the pixels (tests, benchmarks, screenshots they made themselves).
[[nodiscard]] inline std::optional<PixelImage> decodeImageFile(const std::string& path) {
  std::string ignored;
  return decodeImageFile(path, ignored);
}

// Writes pixels as a PNG file; false when the file could not be written completely.
[[nodiscard]] bool writePng(const PixelImage& image, const std::string& path);

}  // namespace wf::engine

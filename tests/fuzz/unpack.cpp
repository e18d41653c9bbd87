#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/zip_extract.h"

// Any bytes as a downloaded package, unpacked for real into a scratch book folder: the unpacker
// must report, never crash, and never write beside the book folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept on the heap so it is still there when the exit handler removes the folder.
  static const std::string* const scratch = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-fuzz-XXXXXX").string();
    auto* made = new std::string(std::string(::mkdtemp(pattern.data())) + "/");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*scratch, ec);
    });
    return made;
  }();
  const std::string& root = *scratch;
  const std::string book = root + "book/";
  std::filesystem::remove_all(book);
  std::filesystem::create_directories(book);
  const std::string zip = root + "package.zip";
  std::FILE* f = std::fopen(zip.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
  std::string error;
  // Failing is fine for any bytes; only a crash or a file outside the book folder is a fault.
  (void)wf::engine::extractArchive(zip, book, nullptr, error);
  // Only the archive and the book folder may sit in the scratch root.
  for (const auto& e : std::filesystem::directory_iterator(root)) {
    std::string name = e.path().filename().string();
    if (name != "book" && name != "package.zip") std::abort();
  }
  return 0;
}

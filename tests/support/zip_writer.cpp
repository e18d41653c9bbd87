#include "support/zip_writer.h"

#include <minizip/zip.h>

namespace wf::test {

bool writeZip(const std::string& path, const std::vector<ZipFixtureEntry>& entries,
              std::string& error) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) {
    error = "can not create " + path;
    return false;
  }
  bool ok = true;
  for (const ZipFixtureEntry& e : entries) {
    zip_fileinfo info{};
    // minizip takes the name as a C string: a name with a NUL is cut there, which is what
    // a hostile archive holds too once a C reader sees it.
    if (zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK ||
        zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
      error = "can not write entry " + e.name;
      ok = false;
      break;
    }
  }
  if (zipClose(zip, nullptr) != ZIP_OK && ok) {
    error = "can not close " + path;
    ok = false;
  }
  return ok;
}

}  // namespace wf::test

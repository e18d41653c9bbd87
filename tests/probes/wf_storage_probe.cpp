// Links wf_storage alone.
#include <string>

#include "engine/storage/zip_archive.h"

int main() {
  wf::engine::ZipArchive zip;
  std::string error;
  // Success here means the open was refused, hence the swapped codes.
  return zip.openMemory("", error) ? 1 : 0;
}

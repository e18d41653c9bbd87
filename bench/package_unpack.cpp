// The app's unpacker as a small command of its own, for bench/package_unpack.sh to time next to
// `bsdtar -xf`. It links the storage layer alone, so its process starts as lean as bsdtar's,
// and unpacks as the installer's worker does: the package limits, a stop request asked between
// chunks and the progress kept for the screen.
//
//   bench_package_unpack unpack ZIP FOLDER   unpack ZIP into FOLDER
//   bench_package_unpack start               nothing: the process's own start
//
// Exit status 0 on success; the failure's message goes to standard error.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/storage/package_limits.h"
#include "engine/storage/zip_extract.h"

namespace {

int unpack(const std::string& zip, const std::string& folder) {
  const wf::engine::PackageLimits limits;
  std::atomic<bool> stop{false};
  std::atomic<float> shown{0};
  std::string error;
  wf::engine::ExtractFailure failure = wf::engine::ExtractFailure::None;
  if (wf::engine::extractArchive(
          zip, folder, [&shown](float percent) { shown = percent; }, error,
          [&stop] { return stop.load(); },
          {limits.maxUnpackedBytes, limits.maxUnpackRatio, limits.reserveBytes}, &failure)) {
    return 0;
  }
  std::fprintf(stderr, "unpack: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) return unpack(argv[2], argv[3]);
  if (argc == 2 && std::strcmp(argv[1], "start") == 0) return 0;
  std::fprintf(stderr, "usage: bench_package_unpack unpack ZIP FOLDER | start\n");
  return 2;
}

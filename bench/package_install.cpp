// The app's package installation steps as a command, so bench/package_install.sh can time them
// next to the tools a user would use instead (unzip, bsdtar, curl) on the same files:
//
//   bench_package_install unpack ZIP FOLDER     the unpacker, as the installer runs it
//   bench_package_install download URL DEST     the downloader on the network worker
//   bench_package_install install URL ROOT ID   both, as the book menu chains them
//   bench_package_install start                 nothing: the process's own start, which a
//                                               bench takes off to leave the unpacking
//
// Exit status 0 on success; the failure's message goes to standard error.
#include <cstdio>
#include <string>
#include <thread>

#include "engine/base/main_thread_queue.h"
#include "engine/net/downloader.h"
#include "engine/net/net_worker.h"
#include "engine/storage/zip_extract.h"

namespace {

using wf::engine::Downloader;

int unpack(const std::string& zip, const std::string& folder) {
  std::string error;
  if (wf::engine::extractArchive(zip, folder, nullptr, error)) return 0;
  std::fprintf(stderr, "unpack: %s\n", error.c_str());
  return 1;
}

int download(const std::string& url, const std::string& dest) {
  wf::engine::MainThreadQueue queue;
  int status = -1;
  {
    wf::engine::NetWorker worker(queue);
    Downloader downloader(worker, nullptr);
    downloader.onFileTaskSuccess = [&](const wf::engine::DownloadTask&) { status = 0; };
    downloader.onTaskError = [&](const wf::engine::DownloadTask&, int, int,
                                 const std::string& message) {
      std::fprintf(stderr, "download: %s\n", message.c_str());
      status = 1;
    };
    downloader.onTaskProgress = [](const wf::engine::DownloadTask&, std::int64_t, std::int64_t,
                                   std::int64_t) {};
    downloader.createDownloadFileTask(url, dest, "1");
    // Drained far more often than the app's frames, so the time measured is the transfer's and
    // not a frame's wait for its completion.
    while (status < 0) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "unpack" && argc == 4) return unpack(argv[2], argv[3]);
  if (mode == "download" && argc == 4) return download(argv[2], argv[3]);
  if (mode == "start" && argc == 2) return 0;
  if (mode == "install" && argc == 5) {
    std::string root = argv[3];
    std::string id = argv[4];
    std::string folder = root + id + "/";
    int rc = download(argv[2], folder + id + ".zip");
    return rc != 0 ? rc : unpack(folder + id + ".zip", folder);
  }
  std::fprintf(stderr,
               "usage: bench_package_install unpack ZIP FOLDER | download URL DEST | "
               "install URL ROOT ID | start\n");
  return 2;
}

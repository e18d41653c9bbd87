#pragma once

// What a download task came to, as the transfer behind the downloader (libcurl on the desktop,
// the browser's Fetch on the web) hands it to the shared end of a task.

#include <string>

#include "engine/net/downloader.h"

namespace wf::engine {

struct Downloader::Outcome {
  bool ok = false;
  DownloadError code = DownloadError::Network;
  int internal = 0;
  std::string message;
};

}  // namespace wf::engine

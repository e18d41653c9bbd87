#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wf::test {

// Named pipes planted in place of files, and a watchdog for them: should a reader still block
// on one after `seconds`, the watchdog opens each for writing and closes it again, which lets
// the reader go on, and records that it had to. A regression then fails the test instead of
// hanging it.
class FifoWatchdog {
 public:
  FifoWatchdog(std::vector<std::string> fifos, double seconds);
  ~FifoWatchdog();
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Makes a named pipe at the path; false when it could not.
  static bool plant(const std::string& path);
  // True once the watchdog had to release a blocked reader.
  bool fired();

 private:
  std::vector<std::string> fifos_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace wf::test

/*
 * Runs one thread that sleeps until the destructor sets the finished flag or the time runs out;
 * after a timeout it releases blocked pipe readers about every 50 ms until the destructor stops
 * it. The mutex guards both flags.
 */
#include "support/fifo_watchdog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace wf::test {

FifoWatchdog::FifoWatchdog(std::vector<std::string> fifos, double seconds)
    : fifos_(std::move(fifos)) {
  thread_ = std::thread([this, seconds] {
    std::unique_lock lock(mutex_);
    if (done_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; }))
      return;
    fired_ = true;
    lock.unlock();
    // Until the test ends: a reader may open the next pipe after the first was released.
    while (true) {
      for (const std::string& fifo : fifos_) {
        // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of blocking
        // this thread too.
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
      lock.lock();
      if (done_.wait_for(lock, std::chrono::milliseconds(50), [this] { return finished_; })) return;
      lock.unlock();
    }
  });
}

FifoWatchdog::~FifoWatchdog() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  thread_.join();
}

bool FifoWatchdog::plant(const std::string& path) {
  ::unlink(path.c_str());
  return ::mkfifo(path.c_str(), 0600) == 0;
}

bool FifoWatchdog::fired() {
  std::lock_guard lock(mutex_);
  return fired_;
}

}  // namespace wf::test

#include "engine/platform/sdl/xdg_url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>

extern char** environ;

namespace wf::engine {

namespace {

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool XdgUrlOpener::acceptable(const std::string& url) {
  std::size_t schemeEnd = 0;
  if (startsWithNoCase(url, "https://")) {
    schemeEnd = 8;
  } else if (startsWithNoCase(url, "http://")) {
    schemeEnd = 7;
  } else if (startsWithNoCase(url, "file:///")) {
    // A folder of this machine, by absolute path (the export's): shown in the file manager. A
    // file is never handed on, as the opener might run it.
    if (url.back() != '/') return false;
    schemeEnd = 7;
  } else {
    return false;
  }
  if (url.size() == schemeEnd) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool XdgUrlOpener::open(const std::string& url) {
  if (!acceptable(url)) return false;
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  // The app blocks its stop signals for the watcher thread, and libraries ignore some (SIGPIPE);
  // an exec keeps both. The browser starts as if from a shell: nothing blocked, every signal at
  // its default.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  pid_t pid = 0;
  bool ready =
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
      posix_spawnattr_setsigmask(&attr, &none) == 0 &&
      posix_spawnattr_setsigdefault(&attr, &all) == 0;
  bool spawned = ready && posix_spawnp(&pid, "xdg-open", nullptr, &attr, argv, environ) == 0;
  posix_spawnattr_destroy(&attr);
  if (!spawned) return false;
  // Reap the child off the main thread so no zombie is left and the frame loop never waits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace wf::engine

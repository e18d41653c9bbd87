#include "engine/platform/sdl/xdg_url_opener.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

TEST(XdgUrlOpener, OnlyPlainWebAddressesAreHandedOver) {
  const struct Case {
    const char* url;
    bool accepted;
  } cases[] = {
      {"http://example.org/a?b=c", true},
      {"https://example.org", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"file:///home/ann/.local/share/wordfinch/export/", true},
      {"FILE:///tmp/a%20b/", true},
      {"file:///", true},
      {"file:///tmp/export/run.desktop", false},
      {"file://host/export/", false},
      {"file:///tmp/a b/", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
      {"https://example.org/ --version", false},
      {"https://example.org/\n", false},
      {" https://example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(XdgUrlOpener::acceptable(c.url), c.accepted) << c.url;
  XdgUrlOpener opener;
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
}

// A stand-in opener on PATH reports its argument, the signal mask and the ignored signals it
// started with.
// The caller blocks and ignores some, as the app's stop-signal watcher and its libraries do; the
// opener must see none of them.
TEST(XdgUrlOpener, TheOpenerStartsWithNoSignalBlockedOrIgnored) {
  test::ScratchDir dir;
  const std::string report = dir.file("report");
  // awk, not a shell: a shell clears its signal mask when it starts.
  dir.write("xdg-open",
            "#!/usr/bin/awk -f\n"
            "BEGIN {\n"
            "  out = \"" +
                report +
                ".part\"\n"
                "  print ARGV[1] > out\n"
                "  while ((getline line < \"/proc/self/status\") > 0)\n"
                "    if (line ~ /^Sig(Blk|Ign):/) print line > out\n"
                "  close(out)\n"
                "  system(\"mv '\" out \"' '" +
                report +
                "'\")\n"
                "}\n");
  ASSERT_EQ(::chmod(dir.file("xdg-open").c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  ASSERT_EQ(::setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1), 0);

  sigset_t blocked;
  sigset_t previousMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousPipe = {};
  struct sigaction previousHup = {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previousHup), 0);

  XdgUrlOpener opener;
  bool opened = opener.open("https://example.org/a?b=c");

  ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  ::sigaction(SIGPIPE, &previousPipe, nullptr);
  ::sigaction(SIGHUP, &previousHup, nullptr);
  ::setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(opened);

  // The child runs on its own; wait for its report (a bound, not a measured time).
  std::ifstream in;
  for (int i = 0; i < 1000 && !in.is_open(); ++i) {
    in.open(report);
    if (!in.is_open()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(in.is_open()) << "the stand-in opener never reported";
  std::string argument;
  std::string blockedLine;
  std::string ignoredLine;
  ASSERT_TRUE(std::getline(in, argument) && std::getline(in, blockedLine) &&
              std::getline(in, ignoredLine));
  EXPECT_EQ(argument, "https://example.org/a?b=c");
  EXPECT_EQ(blockedLine, "SigBlk:\t0000000000000000");
  ASSERT_EQ(ignoredLine.rfind("SigIgn:\t", 0), 0u) << ignoredLine;
  // Bit n-1 is signal n. The C library keeps the signals between 32 and SIGRTMIN for itself
  // (a spawned child starts with them ignored, and its own C library takes them over); every
  // signal a program may use is at its default.
  unsigned long long ignored = std::stoull(ignoredLine.substr(8), nullptr, 16);
  for (int sig = 32; sig < SIGRTMIN; ++sig) ignored &= ~(1ull << (sig - 1));
  EXPECT_EQ(ignored, 0u) << ignoredLine;
}

}  // namespace
}  // namespace wf::engine

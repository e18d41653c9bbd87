// Stretching a 3 s spoken recording to 0.75 x and 1.25 x at its pitch, next to `sox tempo` on the
// same file in the same run. CPU time on one core (this thread; sox's own as a child), as a share
// of the recording's length and as a ratio to sox.
//
//   bench_stretch_bench [ROUNDS]      (default 10 rounds of each)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/time_stretch.h"

namespace {

namespace fs = std::filesystem;

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double childrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a program without a shell; true when it exits with 0.
bool run(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// 44.1 kHz stereo 16-bit samples of a raw file.
bool readRaw(const std::string& path, wf::engine::Pcm& pcm) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  pcm.rate = 44100;
  pcm.channels = 2;
  pcm.samples.resize(bytes.size() / 2);
  std::memcpy(pcm.samples.data(), bytes.data(), pcm.samples.size() * 2);
  return true;
}

}  // namespace

constexpr double kShareLimit = 0.0045;
constexpr double kRatioLimit = 0.2;

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const fs::path dir = fs::temp_directory_path() / ("wf_stretch_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string speech = (dir / "speech.wav").string();
  const std::string wav = (dir / "recording.wav").string();
  const std::string raw = (dir / "recording.raw").string();
  // A spoken sentence, padded or cut to exactly 3 s at the app's mixer format.
  if (!run({"flite", "-t",
            "Good morning, class. Let us read the story about the little bird together.", "-o",
            speech}) ||
      !run({"sox", "-q", speech, "-r", "44100", "-c", "2", "-b", "16", wav, "pad", "0", "3", "trim",
            "0", "3"}) ||
      !run({"sox", "-q", wav, "-t", "raw", raw})) {
    std::fprintf(stderr, "stretch bench: flite and sox are needed (scripts/setup)\n");
    return 1;
  }
  wf::engine::Pcm pcm;
  if (!readRaw(raw, pcm) || pcm.frames() == 0) {
    std::fprintf(stderr, "stretch bench: cannot read %s\n", raw.c_str());
    return 1;
  }
  const double length = pcm.seconds();
  std::printf("recording: %.2f s, %d Hz, %d channels; %d rounds of each\n", length, pcm.rate,
              pcm.channels, rounds);
  std::printf("%-8s %14s %14s %12s %12s\n", "speed", "ours CPU/len", "sox CPU/len", "ours/sox",
              "limit");
  int failures = 0;
  for (double speed : {0.75, 1.25}) {
    double ours = 0;
    std::size_t frames = 0;
    for (int i = 0; i < rounds; ++i) {
      const double start = threadCpuSeconds();
      wf::engine::Pcm in;
      readRaw(raw, in);
      frames += wf::engine::stretchPcm(in, speed).frames();
      ours += threadCpuSeconds() - start;
    }
    const double soxStart = childrenCpuSeconds();
    const std::string out = (dir / "sox_out.wav").string();
    for (int i = 0; i < rounds; ++i) {
      if (!run({"sox", "-q", wav, out, "tempo", "-s", std::to_string(speed)})) {
        std::fprintf(stderr, "stretch bench: sox tempo failed\n");
        return 1;
      }
    }
    const double sox = childrenCpuSeconds() - soxStart;
    const double oursShare = ours / rounds / length;
    const double soxShare = sox / rounds / length;
    const double ratio = soxShare > 0 ? oursShare / soxShare : 0;
    // Near the figures (0.003 of a core per second of sound, 0.10-0.13 x sox with its process
    // start): a 1.5 x regression fails.
    const bool ok = oursShare < kShareLimit && ratio < kRatioLimit;
    failures += ok ? 0 : 1;
    std::printf("%-8.2f %14.4f %14.4f %12.2f %6.4f, %.2fx%s\n", speed, oursShare, soxShare, ratio,
                kShareLimit, kRatioLimit, ok ? "" : "  OVER");
    if (frames == 0) ++failures;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return failures == 0 ? 0 : 2;
}

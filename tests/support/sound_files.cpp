/*
 * Makes small audio fixtures on disk. The WAV is built completely in memory, header first and then
 * zeroed samples, and written in one call. The MP3 comes from a child sox process, whose exit is
 * waited for so the file is finished on return.
 */
#include "support/sound_files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace wf::test {

namespace {

// Shifting puts the low byte first whatever the host's byte order: 8000 (0x1F40) becomes 40 1F 00
// 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool writeWav(const std::string& path, double seconds, int sampleRate) {
  const auto frames = static_cast<std::uint32_t>(seconds * sampleRate);
  const std::uint32_t dataBytes = frames * 2;
  std::vector<std::uint8_t> bytes;
  putTag(bytes, "RIFF");
  // Counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the data
  // header make 36.
  put32(bytes, 36 + dataBytes);
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  put32(bytes, 16);
  put16(bytes, 1);  // PCM
  put16(bytes, 1);  // mono
  put32(bytes, static_cast<std::uint32_t>(sampleRate));
  put32(bytes, static_cast<std::uint32_t>(sampleRate) * 2);
  put16(bytes, 2);
  put16(bytes, 16);
  putTag(bytes, "data");
  put32(bytes, dataBytes);
  bytes.resize(bytes.size() + dataBytes, 0);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose runs first so that the file is closed after a short write too, and a failed flush
  // counts as failure.
  return std::fclose(out) == 0 && written;
}

bool writeMp3(const std::string& path, double seconds) {
  std::vector<std::string> args = {
      "sox", "-q", "-n", "-r", "44100", path, "synth", std::to_string(seconds), "sine", "440"};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace wf::test

#pragma once

#include <string>

namespace wf::test {

// A silent 16-bit mono PCM WAV file of the given length; returns false when it cannot be written.
bool writeWav(const std::string& path, double seconds, int sampleRate = 8000);
// An MP3 of a tone made by sox (run without a shell); false when sox is missing or fails.
bool writeMp3(const std::string& path, double seconds);

}  // namespace wf::test

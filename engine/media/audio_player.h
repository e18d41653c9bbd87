#pragma once

#include <functional>
#include <string>

#include "engine/platform/audio_output.h"

namespace wf::engine {

class Trace;

// Effects and the background-music channel by name, resolved through the search paths.
// Each call is recorded in the trace with the name as the app gave it.
class AudioPlayer {
 public:
  using Resolver = std::function<std::string(const std::string&)>;

  AudioPlayer(AudioOutput& output, Resolver resolvePath, Trace* trace);

  void preloadEffect(const std::string& name);
  void playEffect(const std::string& name, bool loop = false, float pitch = 1, float pan = 0,
                  float gain = 1);
  // `speed` other than 1 (0.75, 1.25) stretches the recording at its pitch; the trace line
  // then carries it.
  void playBackgroundMusic(const std::string& name, bool loop = false, float speed = 1);
  void stopBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();

 private:
  std::string resolve(const std::string& name) const;

  AudioOutput& output_;
  Resolver resolvePath_;
  Trace* trace_;
};

}  // namespace wf::engine

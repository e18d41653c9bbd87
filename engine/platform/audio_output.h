#pragma once

#include <string>

namespace wf::engine {

// Short effects mixed freely, and one background-music channel used for recordings.
// Paths are full paths; a missing or undecodable file plays for no time.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void preloadEffect(const std::string& path) = 0;
  virtual void playEffect(const std::string& path, float pitch, float pan, float gain,
                          bool loop) = 0;
  // `speed` 1 plays the file as recorded; 0.75 or 1.25 plays it slower or faster at the same
  // pitch, and the music counts as playing for the stretched length (preparing it included).
  // A recording longer than kMaxStretchSeconds (time_stretch.h) plays as recorded. Returns the
  // speed it plays at.
  virtual float playMusic(const std::string& path, bool loop, float speed) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // Playing and not paused.
  virtual bool isMusicPlaying() const = 0;
};

}  // namespace wf::engine

#pragma once

#include <string>
#include <unordered_map>

#include "engine/platform/audio_output.h"
#include "engine/platform/clock.h"

namespace wf::engine {

// Audio without a device: background music counts as playing from the app time it started for
// the file's real decoded length (divided by the speed); effects are accepted silently. Files are
// decoded (once per path) on SDL's dummy audio driver only to learn their length.
class VirtualAudio : public AudioOutput {
 public:
  explicit VirtualAudio(const Clock& clock);
  ~VirtualAudio() override;
  VirtualAudio(const VirtualAudio&) = delete;
  VirtualAudio& operator=(const VirtualAudio&) = delete;

  // Seconds of sound in the file; 0 when it is missing or undecodable.
  double durationOf(const std::string& path);

  void preloadEffect(const std::string& path) override;
  void playEffect(const std::string& path, float pitch, float pan, float gain, bool loop) override;
  float playMusic(const std::string& path, bool loop, float speed) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;

 private:
  double playedSoFar() const;

  const Clock& clock_;
  bool opened_ = false;
  std::unordered_map<std::string, double> durations_;

  bool active_ = false;
  bool loop_ = false;
  bool paused_ = false;
  double duration_ = 0;
  double startedAt_ = 0;
  double pausedAt_ = 0;
  double pausedTotal_ = 0;
};

}  // namespace wf::engine

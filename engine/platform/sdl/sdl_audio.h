#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/platform/audio_output.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace wf::engine {

// SDL2_mixer output: effects as cached chunks on free channels, recordings on the music channel.
// Without an audio device everything is accepted and nothing plays.
class SdlAudio : public AudioOutput {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool opened() const { return opened_; }

  void preloadEffect(const std::string& path) override;
  void playEffect(const std::string& path, float pitch, float pan, float gain, bool loop) override;
  void playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;

 private:
  Mix_Chunk* chunk(const std::string& path);
  void evictOne();

  bool opened_ = false;
  // Most recently used first.
  std::list<std::pair<std::string, Mix_Chunk*>> chunks_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Mix_Chunk*>>::iterator> index_;
  Mix_Music* music_ = nullptr;
};

}  // namespace wf::engine

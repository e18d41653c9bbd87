#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/job_queue.h"
#include "engine/platform/audio_output.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace wf::engine {

// SDL2_mixer output: effects as cached chunks on free channels, recordings on the music channel.
// A recording at another speed is decoded and stretched on a worker thread, kept per file and
// speed, and played on a reserved channel; until it is ready it counts as playing. Without an
// audio device everything is accepted and nothing plays.
class SdlAudio : public AudioOutput {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool opened() const { return opened_; }

  void preloadEffect(const std::string& path) override;
  void playEffect(const std::string& path, float pitch, float pan, float gain, bool loop) override;
  void playMusic(const std::string& path, bool loop, float speed) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;

 private:
  struct Stretched {
    std::vector<std::int16_t> samples;  // the chunk's samples, owned here
    Mix_Chunk* chunk = nullptr;
  };
  struct StretchJob {
    std::string path;
    float speed = 1;
    std::uint64_t request = 0;
  };
  using StretchKey = std::pair<std::string, float>;

  Mix_Chunk* chunk(const std::string& path);
  void evictOne();
  void haltAllMusic();
  void stretchLoop();
  // With mutex_ held: starts the stretched chunk on its channel for the current request.
  void startStretched(Mix_Chunk* c);
  // With mutex_ held: the stretched sound of the key, most recently used first.
  Mix_Chunk* cachedStretch(const StretchKey& key);
  void keepStretch(const StretchKey& key, Stretched sound);

  bool opened_ = false;
  // Most recently used first.
  std::list<std::pair<std::string, Mix_Chunk*>> chunks_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Mix_Chunk*>>::iterator> index_;
  Mix_Music* music_ = nullptr;

  mutable std::mutex mutex_;
  std::list<std::pair<StretchKey, Stretched>> stretched_;  // most recently used first
  std::uint64_t request_ = 0;                              // the latest playMusic at another speed
  std::uint64_t pending_ = 0;  // that request while its sound is being prepared
  bool loopStretched_ = false;
  bool pausedStretched_ = false;
  JobQueue<StretchJob> jobs_;
  std::thread worker_;
};

}  // namespace wf::engine

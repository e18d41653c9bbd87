#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/job_queue.h"
#include "engine/platform/audio_output.h"
#include "engine/platform/time_stretch.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace wf::engine {

// SDL2_mixer output: effects as cached chunks on free channels, recordings on the music channel.
// A recording at another speed is decoded on a worker thread and stretched while it plays, by the
// mixer's music hook, so only the decoded sound is held; until it is ready it counts as playing.
// One longer than kMaxStretchSeconds plays as recorded. Without an audio device everything is
// accepted and nothing plays.
//
// Locks: mutex_ guards the requests; streamMutex_ guards the stream the audio thread reads and is
// taken last and never held across a call into the mixer, which takes the audio lock.
class SdlAudio : public AudioOutput {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool opened() const { return opened_; }

  void preloadEffect(const std::string& path) override;
  void playEffect(const std::string& path, float pitch, float pan, float gain, bool loop) override;
  float playMusic(const std::string& path, bool loop, float speed) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;

 private:
  struct StretchJob {
    std::string path;
    float speed = 1;
    bool loop = false;
    std::uint64_t request = 0;
  };

  Mix_Chunk* chunk(const std::string& path);
  void evictOne();
  void haltAllMusic();
  // The mixer's own music player again, for a recording played as recorded.
  void unhook();
  void stretchLoop();
  // The music hook, on the audio thread: the stream's next samples, or the silence the mixer
  // laid down.
  static void fillMusic(void* self, std::uint8_t* stream, int len);

  bool opened_ = false;
  // Most recently used first.
  std::list<std::pair<std::string, Mix_Chunk*>> chunks_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Mix_Chunk*>>::iterator> index_;
  Mix_Music* music_ = nullptr;

  mutable std::mutex mutex_;
  std::uint64_t request_ = 0;  // the latest playMusic at another speed
  std::uint64_t pending_ = 0;  // that request while its sound is being prepared
  bool pausedStretched_ = false;
  bool hooked_ = false;  // the music hook is installed

  mutable std::mutex streamMutex_;
  std::unique_ptr<StretchStream> stream_;
  bool streamPaused_ = false;
  JobQueue<StretchJob> jobs_;
  std::thread worker_;
};

}  // namespace wf::engine

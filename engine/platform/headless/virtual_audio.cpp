/*
 * Answers how long background music would still be playing without sounding it. The mixer is
 * opened only to decode files and learn their length; playMusic stores that length, stretched for
 * the speed, and the pause and resume calls keep the time books that isMusicPlaying compares with
 * the clock.
 */
#include "engine/platform/headless/virtual_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/platform/time_stretch.h"

namespace wf::engine {

namespace {

double decodedChunkSeconds(const std::string& path) {
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) return 0;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  double seconds = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
    // The mixer converts a chunk to its opened format on loading, so that format, not the file's,
    // gives the frame size: 16-bit stereo is 4 bytes a frame, and 176400 bytes at 44100 Hz last 1
    // second.
    const double bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8.0) * channels;
    seconds = chunk->alen / bytesPerFrame / frequency;
  }
  Mix_FreeChunk(chunk);
  return seconds;
}

// The dummy device's thread sleeps one buffer at a time, and closing waits for it to wake: a
// short buffer keeps shutdown from waiting on it (lengths do not depend on the buffer).
constexpr int kDummyBufferFrames = 256;

}  // namespace

// The caller has set SDL's audio driver to the dummy one, so no device is ever opened.
VirtualAudio::VirtualAudio(const Clock& clock) : clock_(clock) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kDummyBufferFrames) != 0) {
    // Undone here because the destructor returns early while opened_ is false; every file then
    // lasts 0 seconds.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  opened_ = true;
}

VirtualAudio::~VirtualAudio() {
  if (!opened_) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double VirtualAudio::durationOf(const std::string& path) {
  auto it = durations_.find(path);
  if (it != durations_.end()) return it->second;
  double seconds = 0;
  if (opened_) {
    if (Mix_Music* music = Mix_LoadMUS(path.c_str())) {
      seconds = Mix_MusicDuration(music);
      Mix_FreeMusic(music);
      if (seconds <= 0) seconds = decodedChunkSeconds(path);
    }
  }
  // Written this way round so that a NaN becomes 0 too. Failures are cached as well: a file
  // missing at first keeps length 0.
  if (!(seconds > 0)) seconds = 0;
  durations_.emplace(path, seconds);
  return seconds;
}

void VirtualAudio::preloadEffect(const std::string&) {}

void VirtualAudio::playEffect(const std::string&, float, float, float, bool) {}

float VirtualAudio::playMusic(const std::string& path, bool loop, float speed) {
  active_ = true;
  loop_ = loop;
  paused_ = false;
  const double recorded = durationOf(path);
  const float played = playableSpeed(recorded, speed);
  duration_ = stretchedSeconds(recorded, played);
  startedAt_ = clock_.now();
  pausedTotal_ = 0;
  return played;
}

void VirtualAudio::stopMusic() {
  active_ = false;
  paused_ = false;
}

void VirtualAudio::pauseMusic() {
  if (!active_ || paused_) return;
  paused_ = true;
  pausedAt_ = clock_.now();
}

void VirtualAudio::resumeMusic() {
  if (!active_ || !paused_) return;
  paused_ = false;
  pausedTotal_ += clock_.now() - pausedAt_;
}

double VirtualAudio::playedSoFar() const {
  // A running pause freezes the end point, so pausedTotal_ holds finished pauses only. Started at
  // 10, paused at 12, resumed at 15: at 16, 3 seconds have played.
  const double until = paused_ ? pausedAt_ : clock_.now();
  return until - startedAt_ - pausedTotal_;
}

bool VirtualAudio::isMusicPlaying() const {
  // Zero length is tested before loop_, or an unreadable looped file would play for ever.
  if (!active_ || paused_ || duration_ <= 0) return false;
  return loop_ || playedSoFar() < duration_;
}

}  // namespace wf::engine

/*
 * Plays effects and recordings through SDL_mixer, with a worker thread that prepares recordings at
 * a changed speed. An effect is looked up in a small chunk cache and goes to a free channel, while
 * a recording at speed 1 uses the mixer's music player. At another speed playMusic starts a cached
 * stretched chunk or queues a job, and stretchLoop decodes, stretches and stores the sound, then
 * starts it if its request number is still the pending one. Both threads share the stretched
 * cache, the request numbers and the pause and loop flags, so mutex_ guards them; the worker never
 * touches the effect cache or music_.
 */
#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/time_stretch.h"

namespace wf::engine {

namespace {

// Larger than kChannels on purpose to keep: at most 16 cached chunks can be playing at once, so a
// full cache of 24 has an idle one for evictOne to free.
constexpr std::size_t kChunkCacheSize = 24;
constexpr std::size_t kStretchCacheSize = 16;
constexpr int kChannels = 16;
// Reserved for stretched recordings: effects never take it.
constexpr int kStretchChannel = 0;

// The file decoded to the mixer's output format and stretched; empty when it cannot be read.
Pcm stretchedFile(const std::string& path, float speed) {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // The samples are copied below as native signed 16-bit values, so another output format is
  // refused.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) return {};
  Mix_Chunk* decoded = Mix_LoadWAV(path.c_str());
  if (decoded == nullptr) return {};
  Pcm pcm;
  pcm.rate = rate;
  pcm.channels = channels;
  pcm.samples.resize(decoded->alen / sizeof(std::int16_t));
  if (!pcm.samples.empty()) {
    std::memcpy(pcm.samples.data(), decoded->abuf, pcm.samples.size() * sizeof(std::int16_t));
  }
  Mix_FreeChunk(decoded);
  return stretchPcm(pcm, speed);
}

// Maps 0..1 to the mixer's 0..255, clamping first: 0.5 gives 128 and 1.5 gives 255.
Uint8 panVolume(float side) {
  return static_cast<Uint8>(std::lround(255 * std::clamp(side, 0.f, 1.f)));
}

}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(kStretchChannel + 1);
  opened_ = true;
  // Started last, once the device is open; without a device there is no thread, and the destructor
  // returns before the join.
  worker_ = std::thread([this] { stretchLoop(); });
}

SdlAudio::~SdlAudio() {
  if (!opened_) return;
  // The worker must end before anything is freed, as it could still start a sound; the join waits
  // for a stretch in progress. Channels and music are then halted before their chunks go.
  jobs_.close();
  worker_.join();
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_ != nullptr) Mix_FreeMusic(music_);
  for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
  for (auto& [key, sound] : stretched_) Mix_FreeChunk(sound.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::evictOne() {
  // Only a chunk no channel is playing may be freed.
  for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
    bool busy = false;
    for (int ch = 0; ch < kChannels && !busy; ++ch) {
      // Mix_GetChunk still names the last chunk after a channel has finished, so Mix_Playing is
      // asked too.
      busy = Mix_Playing(ch) != 0 && Mix_GetChunk(ch) == it->second;
    }
    if (busy) continue;
    Mix_FreeChunk(it->second);
    index_.erase(it->first);
    chunks_.erase(std::next(it).base());
    return;
  }
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
  if (!opened_) return nullptr;
  auto found = index_.find(path);
  if (found != index_.end()) {
    // Splicing moves the list node without invalidating the iterator held in index_.
    chunks_.splice(chunks_.begin(), chunks_, found->second);
    return found->second->second;
  }
  Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
  if (loaded == nullptr) return nullptr;
  // Evicting only after a successful load means an unreadable file costs no cached chunk.
  if (chunks_.size() >= kChunkCacheSize) evictOne();
  chunks_.emplace_front(path, loaded);
  index_[path] = chunks_.begin();
  return loaded;
}

void SdlAudio::preloadEffect(const std::string& path) {
  chunk(path);
}

// SDL_mixer has no pitch control; effects play at their recorded pitch.
void SdlAudio::playEffect(const std::string& path, float, float pan, float gain, bool loop) {
  Mix_Chunk* c = chunk(path);
  if (c == nullptr) return;
  // With -1 the mixer picks a free unreserved channel; when none is free the effect is dropped.
  const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0) return;
  Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.f, 1.f))));
  const float p = std::clamp(pan, -1.f, 1.f);
  // The centre keeps both sides full, and panning only lowers the far side: pan 0.5 gives left
  // 128, right 255.
  Mix_SetPanning(channel, panVolume(1 - p), panVolume(1 + p));
}

void SdlAudio::stretchLoop() {
  while (auto job = jobs_.take()) {
    const StretchKey key{job->path, job->speed};
    {
      std::lock_guard lock(mutex_);
      if (job->request != pending_) continue;  // stopped or replaced before it was reached
      if (Mix_Chunk* c = cachedStretch(key)) {
        startStretched(c);
        continue;
      }
    }
    // Done without mutex_, so playMusic and stopMusic need not wait for the decoding.
    Pcm pcm = stretchedFile(job->path, job->speed);
    Stretched sound;
    // An unreadable file gives no samples, and no chunk.
    if (!pcm.samples.empty()) {
      // Moved, not copied: the chunk plays the stretched samples where they already are.
      sound.samples = std::move(pcm.samples);
      sound.chunk =
          Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                            static_cast<Uint32>(sound.samples.size() * sizeof(std::int16_t)));
    }
    std::lock_guard lock(mutex_);
    Mix_Chunk* c = sound.chunk;
    // Stored even if the request was replaced meanwhile, so playing the same file and speed again
    // finds it.
    if (c != nullptr) keepStretch(key, std::move(sound));
    if (job->request != pending_) continue;
    if (c != nullptr) {
      startStretched(c);
    } else {
      pending_ = 0;  // unreadable: plays for no time, as at 1 x
    }
  }
}

void SdlAudio::startStretched(Mix_Chunk* c) {
  pending_ = 0;
  if (Mix_PlayChannel(kStretchChannel, c, loopStretched_ ? -1 : 0) < 0) return;
  // A pause made while the sound was being prepared takes effect here.
  if (pausedStretched_) Mix_Pause(kStretchChannel);
}

Mix_Chunk* SdlAudio::cachedStretch(const StretchKey& key) {
  for (auto it = stretched_.begin(); it != stretched_.end(); ++it) {
    if (it->first != key) continue;
    stretched_.splice(stretched_.begin(), stretched_, it);
    return stretched_.front().second.chunk;
  }
  return nullptr;
}

void SdlAudio::keepStretch(const StretchKey& key, Stretched sound) {
  if (stretched_.size() >= kStretchCacheSize) {
    // The sound on the channel stays; the least recently used other one goes.
    Mix_Chunk* playing =
        Mix_Playing(kStretchChannel) != 0 ? Mix_GetChunk(kStretchChannel) : nullptr;
    for (auto it = stretched_.rbegin(); it != stretched_.rend(); ++it) {
      if (it->second.chunk == playing) continue;
      Mix_FreeChunk(it->second.chunk);
      stretched_.erase(std::next(it).base());
      break;
    }
  }
  stretched_.emplace_front(key, std::move(sound));
}

void SdlAudio::haltAllMusic() {
  Mix_HaltMusic();
  std::lock_guard lock(mutex_);
  // Request numbers start at 1, so 0 matches no job and the worker drops the one in hand.
  pending_ = 0;
  pausedStretched_ = false;
  Mix_HaltChannel(kStretchChannel);
}

void SdlAudio::playMusic(const std::string& path, bool loop, float speed) {
  if (!opened_) return;
  haltAllMusic();
  if (music_ != nullptr) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  if (speed != 1) {
    std::lock_guard lock(mutex_);
    loopStretched_ = loop;
    pending_ = ++request_;
    if (Mix_Chunk* c = cachedStretch({path, speed})) {
      startStretched(c);
    } else if (!jobs_.push({path, speed, pending_})) {
      pending_ = 0;
    }
    return;
  }
  music_ = Mix_LoadMUS(path.c_str());
  if (music_ == nullptr) return;
  // Here 1 means play once, where Mix_PlayChannel takes 0 for that.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
}

void SdlAudio::stopMusic() {
  if (opened_) haltAllMusic();
}

void SdlAudio::pauseMusic() {
  if (!opened_) return;
  Mix_PauseMusic();
  std::lock_guard lock(mutex_);
  pausedStretched_ = true;
  Mix_Pause(kStretchChannel);
}

void SdlAudio::resumeMusic() {
  if (!opened_) return;
  Mix_ResumeMusic();
  std::lock_guard lock(mutex_);
  pausedStretched_ = false;
  Mix_Resume(kStretchChannel);
}

bool SdlAudio::isMusicPlaying() const {
  if (!opened_) return false;
  if (Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0) return true;
  std::lock_guard lock(mutex_);
  if (pausedStretched_) return false;
  return pending_ != 0 || Mix_Playing(kStretchChannel) != 0;
}

}  // namespace wf::engine

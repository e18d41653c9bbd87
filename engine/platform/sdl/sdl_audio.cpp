/*
 * Plays effects from a small cache of decoded chunks, and music in one of two ways. At speed 1 the
 * mixer streams the file itself; otherwise a worker thread decodes the whole file into a
 * StretchStream, which the mixer's audio callback reads through a music hook. A request number in
 * pending_ ties a queued job to the latest playMusic call. mutex_ guards the request state and
 * streamMutex_ the stream; where both are needed, mutex_ is taken first.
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

// Larger than kChannels on purpose: with 24 chunks held and at most 16 playing, evictOne finds one
// to free.
constexpr std::size_t kChunkCacheSize = 24;
constexpr int kChannels = 16;

// The file decoded to the mixer's output format, as a stream at `speed`; none when it cannot be
// read.
std::unique_ptr<StretchStream> stretchedFile(const std::string& path, float speed, bool loop) {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // The samples are copied as 16-bit integers below, so another output format is refused.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) return nullptr;
  Mix_Chunk* decoded = Mix_LoadWAV(path.c_str());
  if (decoded == nullptr) return nullptr;
  Pcm pcm;
  pcm.rate = rate;
  pcm.channels = channels;
  pcm.samples.resize(decoded->alen / sizeof(std::int16_t));
  if (!pcm.samples.empty()) {
    std::memcpy(pcm.samples.data(), decoded->abuf, pcm.samples.size() * sizeof(std::int16_t));
  }
  Mix_FreeChunk(decoded);
  if (pcm.frames() == 0) return nullptr;
  return std::make_unique<StretchStream>(std::move(pcm), speed, loop);
}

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
  opened_ = true;
  // Started last, so a failed open leaves no thread to join.
  worker_ = std::thread([this] { stretchLoop(); });
}

SdlAudio::~SdlAudio() {
  if (!opened_) return;
  // The worker ends before the hook is removed; otherwise it could install the hook again on an
  // object being destroyed.
  jobs_.close();
  worker_.join();
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_HookMusic(nullptr, nullptr);
  if (music_ != nullptr) Mix_FreeMusic(music_);
  for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::evictOne() {
  // Only a chunk no channel is playing may be freed.
  for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
    bool busy = false;
    for (int ch = 0; ch < kChannels && !busy; ++ch) {
      busy = Mix_Playing(ch) != 0 && Mix_GetChunk(ch) == it->second;
    }
    if (busy) continue;
    Mix_FreeChunk(it->second);
    index_.erase(it->first);
    // A reverse iterator's base() is one element further on, so next(it).base() points at the
    // chunk just freed.
    chunks_.erase(std::next(it).base());
    return;
  }
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
  if (!opened_) return nullptr;
  auto found = index_.find(path);
  if (found != index_.end()) {
    // The list runs from most to least recently used. splice moves the node without invalidating
    // the iterators kept in index_.
    chunks_.splice(chunks_.begin(), chunks_, found->second);
    return found->second->second;
  }
  Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
  if (loaded == nullptr) return nullptr;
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
  const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0) return;
  // A channel keeps its volume from the previous effect, so it is set on every play.
  Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.f, 1.f))));
  const float p = std::clamp(pan, -1.f, 1.f);
  // Pan dims only the far side: -0.5 gives left 1.5, clamped to 255, and right 0.5, which is 128.
  Mix_SetPanning(channel, panVolume(1 - p), panVolume(1 + p));
}

void SdlAudio::stretchLoop() {
  while (auto job = jobs_.take()) {
    {
      std::lock_guard lock(mutex_);
      if (job->request != pending_) continue;  // stopped or replaced before it was reached
    }
    std::unique_ptr<StretchStream> stream = stretchedFile(job->path, job->speed, job->loop);
    // Declared before the lock, so the old stream is freed after the lock is released.
    std::unique_ptr<StretchStream> replaced;
    std::lock_guard lock(mutex_);
    // Decoding ran unlocked, so a stop or a newer playMusic may have changed pending_ meanwhile.
    if (job->request != pending_) continue;
    pending_ = 0;
    // An unreadable file gives no stream: it plays for no time, as at 1 x.
    if (stream == nullptr) continue;
    {
      std::lock_guard streamLock(streamMutex_);
      replaced = std::move(stream_);
      stream_ = std::move(stream);
      // Carries over a pause that arrived while the file was still being decoded.
      streamPaused_ = pausedStretched_;
    }
    if (!hooked_) {
      // Called after streamMutex_ is released: the mixer takes its audio lock here, and the
      // callback holds that lock while waiting for streamMutex_.
      Mix_HookMusic(&SdlAudio::fillMusic, this);
      hooked_ = true;
    }
  }
}

void SdlAudio::fillMusic(void* self, std::uint8_t* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  std::lock_guard lock(audio->streamMutex_);
  StretchStream* s = audio->stream_.get();
  if (s == nullptr || audio->streamPaused_ || len <= 0) return;
  const auto frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(s->channels());
  s->read(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / frameBytes);
}

void SdlAudio::unhook() {
  std::lock_guard lock(mutex_);
  if (!hooked_) return;
  Mix_HookMusic(nullptr, nullptr);
  hooked_ = false;
}

// The hook may stay installed: without a stream, fillMusic returns at once.
void SdlAudio::haltAllMusic() {
  Mix_HaltMusic();
  std::unique_ptr<StretchStream> stopped;  // freed once no lock is held
  std::lock_guard lock(mutex_);
  pending_ = 0;
  pausedStretched_ = false;
  std::lock_guard streamLock(streamMutex_);
  stopped = std::move(stream_);
  streamPaused_ = false;
}

// Returns the speed asked for when the music is stretched, and 1 when the mixer plays it as
// recorded.
float SdlAudio::playMusic(const std::string& path, bool loop, float speed) {
  if (!opened_) return speed;
  haltAllMusic();
  if (music_ != nullptr) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (speed != 1) {
    // A file that opens but whose length the decoder cannot tell may be of any length: it plays
    // as recorded, like one known to be too long.
    const double seconds = music != nullptr ? Mix_MusicDuration(music) : 0;
    const bool stretch = music == nullptr || (seconds > 0 && playableSpeed(seconds, speed) != 1);
    if (stretch) {
      if (music != nullptr) Mix_FreeMusic(music);
      std::lock_guard lock(mutex_);
      // A new number makes older jobs stale: with 5 queued and 6 pending, the worker skips 5.
      pending_ = ++request_;
      pausedStretched_ = false;
      if (!jobs_.push({path, speed, loop, pending_})) pending_ = 0;
      return speed;
    }
  }
  // While hooked, the mixer calls fillMusic in place of its own music player, so Mix_PlayMusic
  // would stay unheard.
  unhook();
  music_ = music;
  if (music_ == nullptr) return 1;
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  return 1;
}

void SdlAudio::stopMusic() {
  if (opened_) haltAllMusic();
}

void SdlAudio::pauseMusic() {
  if (!opened_) return;
  Mix_PauseMusic();
  std::lock_guard lock(mutex_);
  // Two flags for one state: the callback reads streamPaused_ under streamMutex_ and so never
  // waits for mutex_.
  pausedStretched_ = true;
  std::lock_guard streamLock(streamMutex_);
  streamPaused_ = true;
}

void SdlAudio::resumeMusic() {
  if (!opened_) return;
  Mix_ResumeMusic();
  std::lock_guard lock(mutex_);
  pausedStretched_ = false;
  std::lock_guard streamLock(streamMutex_);
  streamPaused_ = false;
}

bool SdlAudio::isMusicPlaying() const {
  if (!opened_) return false;
  if (Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0) return true;
  std::lock_guard lock(mutex_);
  if (pausedStretched_) return false;
  // Music still being decoded counts as playing, so it does not seem finished before it starts.
  if (pending_ != 0) return true;
  std::lock_guard streamLock(streamMutex_);
  return stream_ != nullptr && !stream_->ended();
}

}  // namespace wf::engine

#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace wf::engine {

namespace {

constexpr std::size_t kChunkCacheSize = 24;
constexpr int kChannels = 16;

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
}

SdlAudio::~SdlAudio() {
  if (!opened_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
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
    chunks_.erase(std::next(it).base());
    return;
  }
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
  if (!opened_) return nullptr;
  auto found = index_.find(path);
  if (found != index_.end()) {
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
  Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.f, 1.f))));
  const float p = std::clamp(pan, -1.f, 1.f);
  Mix_SetPanning(channel, panVolume(1 - p), panVolume(1 + p));
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
  if (!opened_) return;
  Mix_HaltMusic();
  if (music_ != nullptr) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  music_ = Mix_LoadMUS(path.c_str());
  if (music_ == nullptr) return;
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
}

void SdlAudio::stopMusic() {
  if (opened_) Mix_HaltMusic();
}

void SdlAudio::pauseMusic() {
  if (opened_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
  if (opened_) Mix_ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
  return opened_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

}  // namespace wf::engine

/*
 * Turns sound names into paths and passes them to the audio output, writing trace lines for
 * effects and for music starts and stops. The output gets the resolved path while the trace keeps
 * the name as given, so a trace does not depend on where the files lie. All playback state lives
 * in the output.
 */
#include "engine/media/audio_player.h"

#include "engine/automation/trace.h"

namespace wf::engine {

AudioPlayer::AudioPlayer(AudioOutput& output, Resolver resolvePath, Trace* trace)
    : output_(output), resolvePath_(std::move(resolvePath)), trace_(trace) {}

std::string AudioPlayer::resolve(const std::string& name) const {
  // An empty resolver means the name is already a path; calling an empty std::function would
  // throw.
  return resolvePath_ ? resolvePath_(name) : name;
}

void AudioPlayer::preloadEffect(const std::string& name) {
  output_.preloadEffect(resolve(name));
}

void AudioPlayer::playEffect(const std::string& name, bool loop, float pitch, float pan,
                             float gain) {
  if (trace_ != nullptr) trace_->record("effect", {{"file", Value(name)}});
  output_.playEffect(resolve(name), pitch, pan, gain, loop);
}

void AudioPlayer::playBackgroundMusic(const std::string& name, bool loop, float speed) {
  // The line tells the speed the output plays at, which is 1 for a recording too long to stretch.
  const float played = output_.playMusic(resolve(name), loop, speed);
  // Tracing comes after the start here because the line needs the speed the output returned: asked
  // for 1.25 but played at 1, it carries no speed field.
  if (trace_ == nullptr) return;
  if (played != 1) {
    trace_->record("music",
                   {{"file", Value(name)}, {"loop", Value(loop)}, {"speed", Value(played)}});
  } else {
    trace_->record("music", {{"file", Value(name)}, {"loop", Value(loop)}});
  }
}

void AudioPlayer::stopBackgroundMusic() {
  if (trace_ != nullptr) trace_->record("music-stop");
  output_.stopMusic();
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
  return output_.isMusicPlaying();
}

void AudioPlayer::pauseBackgroundMusic() {
  output_.pauseMusic();
}

void AudioPlayer::resumeBackgroundMusic() {
  output_.resumeMusic();
}

}  // namespace wf::engine

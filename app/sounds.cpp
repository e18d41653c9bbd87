/*
 * Sends short sounds to the audio player's effects and recordings to its background-music channel.
 */
#include "app/sounds.h"

#include "app/pace_buttons.h"

#include "content/book_paths.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"

namespace wf {

void playEffect(engine::Engine& engine, const std::string& name) {
  engine.audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void playClickSound(engine::Engine& engine) {
  playEffect(engine, kClickSound);
}

void stopMusicIfPlaying(engine::Engine& engine) {
  if (engine.audio().isBackgroundMusicPlaying()) engine.audio().stopBackgroundMusic();
}

// Stops the channel first because playRecording() does not, and does so without asking whether
// anything is playing.
void playWordRecording(engine::Engine& engine, int bookIndex, int unit, int word) {
  engine.audio().stopBackgroundMusic();
  playRecording(engine, wordRecordingName(bookIndex, unit, word));
}

// The speed is asked for on each call, not kept here between recordings.
void playRecording(engine::Engine& engine, const std::string& name) {
  engine.audio().playBackgroundMusic(name, false, recordingSpeed(engine));
}

}  // namespace wf

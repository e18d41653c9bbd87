#pragma once

#include <string>

namespace wf::engine {
class Engine;
}

namespace wf {

inline constexpr const char* kClickSound = "ef_btn.mp3";
// A right answer; a wrong answer or a refused touch.
inline constexpr const char* kRightSound = "ef_right.mp3";
inline constexpr const char* kWrongSound = "ef_wrong.mp3";
// A round won with at least one star.
inline constexpr const char* kFanfareSound = "ef_fanfare.mp3";

// A short sound: pitch 1.0, pan 0.0, gain 1.0, not looped.
void playEffect(engine::Engine& engine, const std::string& name);
// The click of a touch that triggers something.
void playClickSound(engine::Engine& engine);

// Stops the background-music channel when a recording plays on it.
void stopMusicIfPlaying(engine::Engine& engine);
// Stops the background-music channel and plays the word's recording once on it (never as an
// effect: whether background music still plays is how the end of a word is noticed), at the
// stored speed.
void playWordRecording(engine::Engine& engine, int bookIndex, int unit, int word);
// A recording by name or path, once, on the background-music channel at the stored speed; what
// played before is not stopped.
void playRecording(engine::Engine& engine, const std::string& name);

}  // namespace wf

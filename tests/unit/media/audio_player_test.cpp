/*
 * Checks AudioPlayer between its caller and its output. A recording output keeps each call as
 * text, in order, while the player writes its trace to a scratch file. The first test drives one
 * run of calls and compares both records: the output must see resolved paths, the trace the names
 * as given. The second runs the player with neither a resolver nor a trace.
 */
#include "engine/media/audio_player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/automation/trace.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// Records what reaches the output, so the player's resolving and forwarding can be checked.
class RecordingOutput : public AudioOutput {
 public:
  void preloadEffect(const std::string& path) override { calls.push_back("preload " + path); }
  void playEffect(const std::string& path, float pitch, float pan, float gain, bool loop) override {
    // std::to_string writes six decimals, so a pitch of 1.5 is recorded as 1.500000, and the
    // expected strings must match that form.
    calls.push_back("effect " + path + " " + std::to_string(pitch) + " " + std::to_string(pan) +
                    " " + std::to_string(gain) + (loop ? " loop" : ""));
  }
  // Records the speed asked for but returns the speed it plays at. A path containing "long"
  // returns 1 whatever was asked, which lets a test tell the two apart in the trace.
  float playMusic(const std::string& path, bool loop, float speed) override {
    calls.push_back("music " + path + (loop ? " loop" : "") +
                    (speed != 1 ? " x" + std::to_string(speed) : ""));
    playing = true;
    return path.find("long") != std::string::npos ? 1.f : speed;
  }
  void stopMusic() override {
    calls.push_back("stop");
    playing = false;
  }
  void pauseMusic() override { calls.push_back("pause"); }
  void resumeMusic() override { calls.push_back("resume"); }
  bool isMusicPlaying() const override { return playing; }

  std::vector<std::string> calls;
  // Set by playMusic and cleared by stopMusic; pausing leaves it true.
  bool playing = false;
};

TEST(AudioPlayer, ResolvesNamesAndTracesThemAsGiven) {
  test::ScratchDir dir;
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open(dir.file("trace.jsonl"), error)) << error;
  RecordingOutput output;
  // This resolver puts "/res/" before any name, even an absolute one, so "/abs/ef_ok.mp3" reaches
  // the output as "/res//abs/ef_ok.mp3" while the trace keeps the shorter form.
  AudioPlayer player(
      output, [](const std::string& name) { return "/res/" + name; }, &trace);

  player.preloadEffect("ef_click.mp3");
  player.playEffect("ef_click.mp3");
  player.playEffect("/abs/ef_ok.mp3", true, 1.5f, -0.5f, 0.25f);
  player.playBackgroundMusic("b1_w2_1.mp3");
  EXPECT_TRUE(player.isBackgroundMusicPlaying());
  player.pauseBackgroundMusic();
  player.resumeBackgroundMusic();
  player.playBackgroundMusic("b1_w2_2.mp3", true);
  player.playBackgroundMusic("b1_w2_3.mp3", false, 0.75f);
  player.playBackgroundMusic("b1_w2_4.mp3", false, 1.25f);
  // The output plays this one as recorded (too long to stretch): the line says so.
  player.playBackgroundMusic("long_talk.mp3", false, 0.75f);
  player.stopBackgroundMusic();
  EXPECT_FALSE(player.isBackgroundMusicPlaying());

  const std::vector<std::string> expectedCalls = {
      "preload /res/ef_click.mp3",
      "effect /res/ef_click.mp3 1.000000 0.000000 1.000000",
      "effect /res//abs/ef_ok.mp3 1.500000 -0.500000 0.250000 loop",
      "music /res/b1_w2_1.mp3",
      "pause",
      "resume",
      "music /res/b1_w2_2.mp3 loop",
      "music /res/b1_w2_3.mp3 x0.750000",
      "music /res/b1_w2_4.mp3 x1.250000",
      "music /res/long_talk.mp3 x0.750000",
      "stop",
  };
  // Compares the whole list, so a missing, extra or reordered call fails too.
  EXPECT_EQ(output.calls, expectedCalls);

  // The trace is still open here, so its lines must already have reached the file.
  std::ifstream in(dir.file("trace.jsonl"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Eleven calls were made, but preload, pause and resume leave no line, which makes eight. The
  // assert also keeps the loop below within the expected table.
  ASSERT_EQ(lines.size(), 8u);
  const char* expected[][2] = {
      {R"("ev":"effect")", R"("file":"ef_click.mp3")"},
      {R"("ev":"effect")", R"("file":"/abs/ef_ok.mp3")"},
      {R"("ev":"music")", R"("file":"b1_w2_1.mp3","loop":false)"},
      {R"("ev":"music")", R"("file":"b1_w2_2.mp3","loop":true)"},
      {R"("ev":"music")", R"("file":"b1_w2_3.mp3","loop":false,"speed":0.75)"},
      {R"("ev":"music")", R"("file":"b1_w2_4.mp3","loop":false,"speed":1.25)"},
      {R"("ev":"music")", R"("file":"long_talk.mp3","loop":false)"},
      {R"("ev":"music-stop")", ""},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Matches fragments rather than whole lines, so other fields on a line do not matter, but the
    // order of events does.
    EXPECT_NE(lines[i].find(expected[i][0]), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find(expected[i][1]), std::string::npos) << lines[i];
  }
  // At the recorded speed the line has no speed at all.
  for (std::size_t i : {2u, 3u, 6u})
    EXPECT_EQ(lines[i].find("speed"), std::string::npos) << lines[i];
}

// With a null resolver the name reaches the output unchanged, and with a null trace both playing
// and stopping still go through.
TEST(AudioPlayer, WorksWithoutATrace) {
  RecordingOutput output;
  AudioPlayer player(output, nullptr, nullptr);
  player.playEffect("x.mp3");
  player.stopBackgroundMusic();
  EXPECT_EQ(output.calls,
            (std::vector<std::string>{"effect x.mp3 1.000000 0.000000 1.000000", "stop"}));
}

}  // namespace
}  // namespace wf::engine

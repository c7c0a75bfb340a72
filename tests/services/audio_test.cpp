// Covers services/audio.*: buses, the voice pool, track fades, named loops, mute settings,
// button clicks and shutdown, on a mixer without a device (pulled by hand).
#include "services/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "engine/audio/mixer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "service_fixture.h"

using namespace glim;

namespace {

using glim::Audio;
using glim::GameState;
using glim::Seams;

// The mixer is declared before the tree so that it is destroyed after it, since the service in the
// tree works on a reference to the mixer. Sound positions move only when a test calls mix(), while
// fades move with the tree's steps.
class AudioTest : public glim_test::ServiceTest {
 protected:
  eng::Mixer mixer{48000};
  eng::SceneTree tree;
  Audio* audio = nullptr;

  void SetUp() override {
    ServiceTest::SetUp();
    audio = tree.root()->make_child<Audio>(mixer, gs.get());
  }
  void TearDown() override {
    // The service was given a bare pointer to the game state, so it leaves the tree, and is
    // destroyed here, before the base fixture takes its own parts down.
    tree.root()->remove_child(audio);
    ServiceTest::TearDown();
  }
  // Real seconds pass in frames of 0.1 s.
  void run(double seconds) {
    // Rounding to the nearest count keeps a product that falls just below a whole number from
    // losing a frame: 0.6 s is 6 frames.
    for (int i = 0; i < int(std::lround(seconds * 10)); ++i) tree.step(0.1);
  }
};

TEST_F(AudioTest, BusesAndTracksAtStart) {
  for (const char* b : {"Master", "SFX", "Ambience", "Music"})
    EXPECT_GE(mixer.bus_index(b), 0) << b;
  EXPECT_FLOAT_EQ(mixer.bus_volume_db("Master"), 0.0f);
  EXPECT_FLOAT_EQ(mixer.bus_volume_db("SFX"), 0.0f);
  EXPECT_FLOAT_EQ(mixer.bus_volume_db("Ambience"), -4.0f);
  EXPECT_FLOAT_EQ(mixer.bus_volume_db("Music"), -7.0f);
  // Master's volume reaches every bus: the game's buses send to it.
  mixer.set_bus_mute("Master", true);
  for (const char* b : {"SFX", "Ambience", "Music"}) EXPECT_EQ(mixer.bus_gain(b), 0.0f) << b;
  mixer.set_bus_mute("Master", false);

  for (const auto& p : {audio->music_player(), audio->ambience_player()}) {
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->is_playing());
    EXPECT_FLOAT_EQ(p->volume_db(), -80.0f);
    EXPECT_NE(p->sound(), nullptr) << "the track's file is loaded at start";
  }
  EXPECT_EQ(audio->music_player()->bus(), "Music");
  EXPECT_EQ(audio->ambience_player()->bus(), "Ambience");
  EXPECT_FALSE(audio->music_on());
  EXPECT_EQ(audio->next_voice(), 0u);
}

TEST(AudioBuses, AnExistingBusKeepsItsPlace) {
  eng::Mixer mixer;
  mixer.add_bus("Music", "Master");
  const int music = mixer.bus_index("Music");
  // Built without a tree or a game state, which shows that the constructor alone sets up the
  // buses. It finds "Music" and leaves it where it is, but still sets its volume. With Master, SFX
  // and Ambience that makes four.
  Audio audio(mixer);
  EXPECT_EQ(mixer.bus_index("Music"), music);
  EXPECT_EQ(mixer.bus_count(), 4u);
  EXPECT_FLOAT_EQ(mixer.bus_volume_db("Music"), -7.0f);
}

TEST_F(AudioTest, NinePlaysWrapToTheFirstVoice) {
  // One name per voice of the pool. Being different, they show which voice got which sound, and
  // after the eighth the rotation is back at 0.
  const char* names[] = {"coin", "dig", "drop", "eat", "splash", "step_1", "step_2", "step_3"};
  for (const char* n : names) audio->play(n, -3.0f, 1.1f);
  EXPECT_EQ(audio->next_voice(), 0u);
  for (size_t i = 0; i < Audio::POOL; ++i) {
    EXPECT_TRUE(audio->voice(i)->is_playing()) << i;
    EXPECT_EQ(audio->voice(i)->sound(), audio->sound(names[i])) << i;
  }
  mixer.update(0.0);
  // Two channels of 4800 frames, which is 0.1 s at 48000 Hz. The first sound has to be under way,
  // or the later check for position 0 could not tell a restart from a sound that never moved.
  std::vector<float> out(2 * 4800);
  mixer.mix(out.data(), 4800);  // 0.1 s into the first sound
  EXPECT_GT(audio->voice(0)->position(), 0.05);

  audio->play("click", -6.0f, 0.8f);
  EXPECT_EQ(audio->next_voice(), 1u);
  const auto& first = audio->voice(0);
  EXPECT_EQ(first->sound(), audio->sound("click"));
  EXPECT_DOUBLE_EQ(first->position(), 0.0) << "the ninth sound starts from the beginning";
  EXPECT_FLOAT_EQ(first->volume_db(), -6.0f);
  EXPECT_FLOAT_EQ(first->pitch(), 0.8f);
  EXPECT_EQ(first->bus(), "SFX");
  // The two extra voices are the music and ambience players.
  EXPECT_EQ(mixer.voice_count(), Audio::POOL + 2) << "the pool never grows";
}

TEST_F(AudioTest, SoundsLoadOnceAndAMissingOneStaysSilent) {
  // Compared with a count taken first, because the service may have loaded other sounds at its
  // start.
  const size_t before = audio->cached_sounds();
  auto a = audio->sound("coin");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(audio->sound("coin"), a);
  EXPECT_EQ(audio->cached_sounds(), before + 1);
  audio->play("no_such_sound");
  EXPECT_FALSE(audio->voice(0)->is_playing());
  EXPECT_EQ(audio->next_voice(), 1u) << "the rotation moves on all the same";
}

TEST_F(AudioTest, MusicFadesInAndOutOverTheFadeTime) {
  const auto& p = audio->music_player();
  audio->music(true);
  EXPECT_TRUE(p->is_playing());
  // The fade starts at -40 dB and not at the idle -80. It rises evenly in dB to 0 over 1.2 s, so
  // 0.6 s later it stands at -20.
  EXPECT_FLOAT_EQ(p->volume_db(), -40.0f);
  run(0.6);
  EXPECT_NEAR(p->volume_db(), -20.0f, 0.01f);
  // If this call began a new fade of 1.2 s from -20 dB, the volume would be only at -10 after the
  // next 0.6 s, not at 0.
  audio->music(true);  // already fading in: nothing changes
  run(0.6);
  EXPECT_NEAR(p->volume_db(), 0.0f, 0.01f);
  EXPECT_TRUE(audio->music_on());
  audio->music(true);
  EXPECT_FALSE(p->is_fading());

  audio->music(false);
  run(0.6);
  // The way out heads for -60 dB, lower than where the way in began, so half the time gives -30.
  EXPECT_NEAR(p->volume_db(), -30.0f, 0.01f);
  EXPECT_TRUE(p->is_playing());
  run(0.6);
  EXPECT_FALSE(p->is_playing()) << "a finished fade out stops the track";
  EXPECT_FALSE(audio->music_on());
  audio->music(false);  // already off
  EXPECT_FALSE(p->is_fading());
  EXPECT_FALSE(p->is_playing());
}

TEST_F(AudioTest, ALaterFadeRequestDecidesTheEndState) {
  const auto& amb = audio->ambience_player();
  // In, then out halfway: it ends stopped.
  audio->ambience(true);
  run(0.6);
  audio->ambience(false);
  EXPECT_FALSE(audio->ambience_on());
  run(1.2);
  EXPECT_FALSE(amb->is_playing());

  // In and finished, out, then in again halfway down: it ends on at 0 dB and keeps playing.
  audio->ambience(true);
  // The fade in has to be complete here, so that the fade out starts from full volume and is
  // caught halfway, with its stop still to come.
  run(1.2);
  audio->ambience(false);
  run(0.6);
  audio->ambience(true);
  EXPECT_TRUE(audio->ambience_on());
  run(1.2);
  EXPECT_TRUE(amb->is_playing());
  EXPECT_NEAR(amb->volume_db(), 0.0f, 0.01f);
  // The abandoned fade out would have ended 0.6 s after the turn. Waiting well past that shows
  // that its stop at the end was cancelled with it.
  run(2.0);
  EXPECT_TRUE(amb->is_playing()) << "the earlier fade out must not stop it later";
}

TEST_F(AudioTest, FadesRunInRealTimeWhileThePauseStopsTheTree) {
  tree.set_paused(true);
  tree.set_time_scale(0.0);
  audio->music(true);
  // The first argument is game time, which stands still, and the second is real time. Twelve steps
  // of 0.1 s make up the whole fade of 1.2 s.
  for (int i = 0; i < 12; ++i) tree.step(0.0, 0.1);
  EXPECT_NEAR(audio->music_player()->volume_db(), 0.0f, 0.01f);
}

TEST_F(AudioTest, NamedLoops) {
  audio->loop("sponge", false);
  EXPECT_EQ(audio->loop_player("sponge"), nullptr)
      << "stopping a loop that never ran makes no player";

  audio->loop("sponge", true, -5.0f);
  auto p = audio->loop_player("sponge");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->is_playing());
  EXPECT_TRUE(p->loop());
  EXPECT_EQ(p->bus(), "SFX");
  EXPECT_FLOAT_EQ(p->volume_db(), -5.0f);

  std::vector<float> out(2 * 4800);
  // Moves the loop off its beginning, so that a restart by the second call would show as a changed
  // position.
  mixer.mix(out.data(), 4800);
  const double pos = p->position();
  audio->loop("sponge", true, -1.0f);  // already running: not restarted, volume kept
  EXPECT_DOUBLE_EQ(p->position(), pos);
  EXPECT_FLOAT_EQ(p->volume_db(), -5.0f);

  // It repeats by itself: two seconds of a 1.2 s sound still play.
  for (int i = 0; i < 20; ++i) mixer.mix(out.data(), 4800);
  EXPECT_TRUE(p->is_playing());

  audio->loop("sponge", false);
  EXPECT_FALSE(p->is_playing());
  audio->loop("sponge", false);
  // Started without a volume, so the default of -2 dB applies. A stopped loop takes the volume of
  // the new call, while a running one kept its own above.
  audio->loop("sponge", true);
  EXPECT_EQ(audio->loop_player("sponge"), p) << "one player per name for the run";
  EXPECT_FLOAT_EQ(p->volume_db(), -2.0f);
}

TEST_F(AudioTest, MuteSettingsTable) {
  // sound, music -> SFX, Ambience, Music muted
  const std::tuple<bool, bool, bool, bool, bool> rows[] = {
      {true, true, false, false, false},
      {false, true, true, true, false},
      {true, false, false, false, true},
      {false, false, true, true, true},
  };
  for (auto [sound, music, sfx_m, amb_m, music_m] : rows) {
    mixer.set_bus_mute("Master", true);  // as the pause leaves it
    // Written straight into the data, past the model's setters, so nothing reaches the buses until
    // apply_settings() is called.
    gs->data.sound = sound;
    gs->data.music = music;
    audio->apply_settings();
    SCOPED_TRACE(testing::Message() << "sound " << sound << " music " << music);
    EXPECT_FALSE(mixer.bus_mute("Master"));
    EXPECT_EQ(mixer.bus_mute("SFX"), sfx_m);
    EXPECT_EQ(mixer.bus_mute("Ambience"), amb_m);
    EXPECT_EQ(mixer.bus_mute("Music"), music_m);
  }
}

TEST_F(AudioTest, TheGameModelsSettingsReachTheBusesThroughItsSeam) {
  glim::AudioSoundSettings seam;
  // A copy, taken while the old model still exists. The new one differs from it only in where it
  // reports sound settings, so set_sound() and set_music() alone have to change the buses.
  Seams seams = gs->seams();
  seams.sound = &seam;
  gs = std::make_unique<GameState>(seams);
  gs->start();
  gs->set_sound(false);
  EXPECT_TRUE(mixer.bus_mute("SFX"));
  EXPECT_FALSE(mixer.bus_mute("Music"));
  gs->set_music(false);
  EXPECT_TRUE(mixer.bus_mute("Music"));
}

TEST_F(AudioTest, ButtonsClickUnlessSilent) {
  auto* plain = tree.root()->make_child<eng::Button>("Play");
  auto silent_btn = std::make_unique<eng::Button>("Net");
  silent_btn->set_meta("silent", true);
  auto* silent = tree.root()->add_child(std::move(silent_btn));

  plain->pressed.emit();
  EXPECT_EQ(audio->next_voice(), 1u);
  EXPECT_EQ(audio->voice(0)->sound(), audio->sound("click"));
  EXPECT_FLOAT_EQ(audio->voice(0)->volume_db(), -6.0f);
  silent->pressed.emit();
  EXPECT_EQ(audio->next_voice(), 1u) << "a silent button makes no click";

  // A button added inside a subtree, and one that leaves and comes back, click once per press.
  auto panel = std::make_unique<eng::Node>("panel");
  // Added to the panel before the panel joins the tree, so the service has to find buttons deep
  // inside a subtree that arrives whole.
  auto* inner = panel->make_child<eng::Button>("OK");
  tree.root()->add_child(std::move(panel));
  inner->pressed.emit();
  EXPECT_EQ(audio->next_voice(), 2u);
  // Leaving and returning must not connect the click a second time. With two connections the next
  // press would move the rotation from 2 to 4 instead of 3.
  auto back = tree.root()->remove_child(plain);
  plain = static_cast<eng::Button*>(tree.root()->add_child(std::move(back)));
  plain->pressed.emit();
  EXPECT_EQ(audio->next_voice(), 3u);
}

TEST_F(AudioTest, LeavingTheTreeStopsEveryVoiceAndEmptiesTheCache) {
  audio->play("coin");
  audio->music(true);
  audio->ambience(true);
  audio->loop("sponge", true);
  // Fetched before the service leaves, so the test keeps hold of this player and can look at it
  // afterwards.
  auto loop = audio->loop_player("sponge");
  // Holding the returned owner keeps the service alive outside the tree, so its voices can still
  // be examined.
  auto owned = tree.root()->remove_child(audio);
  for (size_t i = 0; i < Audio::POOL; ++i) EXPECT_EQ(audio->voice(i)->sound(), nullptr);
  for (const auto& p : {audio->music_player(), audio->ambience_player(), loop}) {
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(p->sound(), nullptr);
  }
  EXPECT_EQ(audio->cached_sounds(), 0u);
  // Put back because TearDown() removes it from the root again.
  audio = static_cast<Audio*>(tree.root()->add_child(std::move(owned)));
}

}  // namespace

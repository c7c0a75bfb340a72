// The mixer pulled by hand and on the dummy device: bus chains, voices, pitch and rate, one-shots
// and loops, fades, WAV files through the cache, and players that outlive their mixer.
// Covers: engine/audio/mixer.cpp, sound.cpp.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/log_recorder.h"
#include "engine/core/math.h"

namespace {

using eng::Mixer;

// Stereo sound of a constant value (1 s at 48 kHz unless told).
eng::SoundRef dc(float v, size_t frames = 48000, int rate = 48000) {
  return eng::make_sound(std::vector<float>(frames * 2, v), 2, rate);
}

// Mono ramp 0, 1, 2, ... scaled by `scale`.
eng::SoundRef ramp(size_t frames, float scale, int rate = 48000) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = static_cast<float>(i) * scale;
  return eng::make_sound(std::move(s), 1, rate);
}

// The engine's mixer starts with "Master" alone; these tests use a game's usual layout.
void add_buses(Mixer& m) {
  for (const char* b : {"SFX", "Ambience", "Music"}) m.add_bus(b, "Master");
}

std::vector<float> pull(Mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);  // mix() must overwrite
  m.mix(out.data(), frames);
  return out;
}

TEST(Mixer, DecibelsToLinear) {
  struct Case {
    float db, lin;
  } cases[] = {{0, 1},       {-6.0206f, 0.5f}, {-20, 0.1f},
               {-40, 0.01f}, {6.0206f, 2.0f},  {-80, 0.0001f}};
  for (auto& c : cases) {
    EXPECT_NEAR(eng::db_to_linear(c.db), c.lin, c.lin * 1e-4) << c.db;
    EXPECT_NEAR(eng::linear_to_db(c.lin), c.db, 1e-3) << c.db;
  }
  EXPECT_TRUE(std::isinf(eng::linear_to_db(0.0f)));
}

TEST(Mixer, BusChainVolumesAndMutes) {
  Mixer m;
  EXPECT_EQ(m.bus_count(), 1u);
  add_buses(m);
  EXPECT_EQ(m.bus_count(), 4u);
  for (const char* b : {"Master", "SFX", "Ambience", "Music"}) EXPECT_GE(m.bus_index(b), 0) << b;
  m.set_bus_volume_db("Master", -2.0f);
  m.set_bus_volume_db("SFX", -4.0f);
  m.set_bus_volume_db("Music", -7.0f);
  EXPECT_NEAR(m.bus_gain("SFX"), eng::db_to_linear(-6.0f), 1e-6);
  EXPECT_NEAR(m.bus_gain("Music"), eng::db_to_linear(-9.0f), 1e-6);
  EXPECT_FLOAT_EQ(m.bus_gain("nope"), 0.0f);

  auto sfx = m.create_player("SFX");
  sfx->set_sound(dc(0.5f));
  sfx->set_volume_db(-6.0f);
  sfx->play();
  auto music = m.create_player("Music");
  music->set_sound(dc(0.25f));
  music->play();

  const float sfx_gain = eng::db_to_linear(-12.0f);
  const float music_gain = eng::db_to_linear(-9.0f);
  auto out = pull(m, 64);
  EXPECT_NEAR(out[0], 0.5f * sfx_gain + 0.25f * music_gain, 1e-5);
  EXPECT_NEAR(out[127], out[0], 1e-6);  // both channels, whole block

  // Muting SFX leaves Music; muting Master silences all. Changes ramp over one block.
  m.set_bus_mute("SFX", true);
  out = pull(m, 64);
  EXPECT_GT(out[0], 0.25f * music_gain);  // still ramping down
  EXPECT_NEAR(out[126], 0.25f * music_gain, 1e-5);
  out = pull(m, 64);
  EXPECT_NEAR(out[0], 0.25f * music_gain, 1e-6);
  m.set_bus_mute("Master", true);
  pull(m, 64);
  out = pull(m, 64);
  for (float v : out) ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(m.bus_mute("Master"));

  // A bus of our own sending into SFX multiplies along the chain.
  m.set_bus_mute("Master", false);
  m.set_bus_mute("SFX", false);
  const int sub = m.add_bus("Sub", "SFX");
  EXPECT_EQ(m.add_bus("Sub", "Music"), sub);  // existing name keeps its place and send
  m.set_bus_volume_db("Sub", -3.0f);
  EXPECT_NEAR(m.bus_gain("Sub"), eng::db_to_linear(-9.0f), 1e-6);
}

TEST(Mixer, VoiceSamplesPitchAndRateConversion) {
  Mixer m(48000);
  add_buses(m);
  auto p = m.create_player("Master");
  p->set_sound(ramp(100, 0.001f));
  p->play();
  auto out = pull(m, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], i * 0.001f);
    EXPECT_FLOAT_EQ(out[2 * i + 1], i * 0.001f);  // mono plays on both sides
  }
  // Pitch 2 skips every other frame.
  p->set_pitch(2.0f);
  p->play();
  out = pull(m, 4);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[2 * i], 2 * i * 0.001f);
  // A 24 kHz sound on a 48 kHz mixer: every second output frame is interpolated.
  p->set_pitch(1.0f);
  p->set_sound(ramp(100, 0.001f, 24000));
  p->play();
  out = pull(m, 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[2 * i], i * 0.0005f, 1e-7);
  // Starting part way in.
  p->set_sound(ramp(48000, 1e-5f));
  p->play(0.5);
  out = pull(m, 1);
  EXPECT_NEAR(out[0], 24000 * 1e-5f, 1e-6);
  EXPECT_NEAR(p->position(), 0.5 + 1.0 / 48000, 1e-9);
}

TEST(Mixer, OneShotsEndAndLoopsWrap) {
  Mixer m;
  add_buses(m);
  m.play_oneshot(dc(0.5f, 10), "SFX");
  m.play_oneshot(nullptr, "SFX");  // nothing to play: no voice
  EXPECT_EQ(m.voice_count(), 1u);
  auto out = pull(m, 16);
  EXPECT_FLOAT_EQ(out[2 * 9], 0.5f);
  for (int i = 10; i < 16; ++i) EXPECT_EQ(out[2 * i], 0.0f) << i;
  m.update(0.01);
  EXPECT_EQ(m.voice_count(), 0u);  // finished one-shots are dropped

  auto loop = m.create_player("SFX");
  loop->set_sound(ramp(10, 0.01f));
  loop->set_loop(true);
  loop->play();
  out = pull(m, 25);
  for (int i = 0; i < 25; ++i) ASSERT_FLOAT_EQ(out[2 * i], (i % 10) * 0.01f) << i;
  EXPECT_TRUE(loop->is_playing());
  // Interpolation across the loop point uses the first frame, not past the end.
  loop->set_pitch(0.5f);
  loop->play(9.0 / 48000);
  out = pull(m, 2);
  EXPECT_NEAR(out[2], 0.045f, 1e-6);  // halfway between frame 9 (0.09) and frame 0 (0)

  // Loud voices are clipped to full scale.
  m.play_oneshot(dc(0.8f, 10), "SFX");
  m.play_oneshot(dc(0.8f, 10), "SFX");
  loop->stop();
  out = pull(m, 4);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(Mixer, FadesRunLinearlyInDecibels) {
  Mixer m;
  add_buses(m);
  auto music = m.create_player("Music");
  music->set_sound(dc(0.5f));
  music->set_loop(true);
  music->set_volume_db(-40.0f);
  music->play();
  music->fade_to(0.0f, 1.2);
  m.update(0.6);
  EXPECT_NEAR(music->volume_db(), -20.0f, 1e-4);
  m.update(0.6);
  EXPECT_NEAR(music->volume_db(), 0.0f, 1e-6);
  EXPECT_FALSE(music->is_fading());

  // Fade out that stops the player at the end; a later request replaces it midway.
  music->fade_to(-60.0f, 1.2, true);
  m.update(0.3);
  EXPECT_NEAR(music->volume_db(), -15.0f, 1e-4);
  music->fade_to(0.0f, 1.2);  // back in, from where the first fade got to
  m.update(1.2);
  EXPECT_NEAR(music->volume_db(), 0.0f, 1e-6);
  EXPECT_TRUE(music->is_playing());
  music->fade_to(-60.0f, 1.2, true);
  m.update(0.6);
  EXPECT_TRUE(music->is_playing());
  m.update(0.7);
  EXPECT_FALSE(music->is_playing());
  EXPECT_NEAR(music->volume_db(), -60.0f, 1e-6);
  // set_volume_db cancels a running fade.
  music->fade_to(-30.0f, 1.0);
  music->set_volume_db(-5.0f);
  m.update(1.0);
  EXPECT_NEAR(music->volume_db(), -5.0f, 1e-6);
}

// A 16-bit mono PCM WAV file of the given samples.
std::string wav16(const std::vector<int16_t>& s, int rate) {
  auto u32 = [](std::string& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [](std::string& o, uint16_t v) {
    o += static_cast<char>(v & 0xff);
    o += static_cast<char>(v >> 8);
  };
  std::string o = "RIFF";
  u32(o, static_cast<uint32_t>(36 + s.size() * 2));
  o += "WAVEfmt ";
  u32(o, 16);
  u16(o, 1);  // PCM
  u16(o, 1);  // mono
  u32(o, static_cast<uint32_t>(rate));
  u32(o, static_cast<uint32_t>(rate * 2));
  u16(o, 2);
  u16(o, 16);
  o += "data";
  u32(o, static_cast<uint32_t>(s.size() * 2));
  for (int16_t v : s) u16(o, static_cast<uint16_t>(v));
  return o;
}

class MixerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/glim_audio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST_F(MixerFiles, LoadsWavIntoTheCacheOnce) {
  const std::string path = dir + "/coin.wav";
  ASSERT_TRUE(eng::write_file_atomic(path, wav16({0, 16384, -16384, 32767}, 22050)));
  Mixer m;
  add_buses(m);
  eng::SoundRef s = m.load(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->rate, 22050);
  ASSERT_EQ(s->frames(), 4u);
  EXPECT_NEAR(s->samples[2], 0.5f, 1e-4);  // frame 1, left
  EXPECT_NEAR(s->samples[3], 0.5f, 1e-4);  // frame 1, right (mono doubled)
  EXPECT_NEAR(s->samples[4], -0.5f, 1e-4);
  // Same path: the same sound, not read again (the file may even be gone).
  ASSERT_TRUE(eng::remove_file(path));
  EXPECT_EQ(m.load(path), s);
  EXPECT_EQ(m.cache_size(), 1u);
}

TEST_F(MixerFiles, MissingOrBrokenFilesLogOnceAndPlayNothing) {
  ASSERT_TRUE(eng::write_file_atomic(dir + "/bad.wav", "RIFF\x10\0\0\0WAVEjunkjunk"));
  Mixer m;
  add_buses(m);
  eng_test::LogRecorder log;
  eng::SoundRef a = m.load(dir + "/none.wav");
  eng::SoundRef b = m.load(dir + "/none.wav");
  eng::SoundRef c = m.load(dir + "/bad.wav");
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(log.size(), 2u) << log.joined();  // one line per file
  EXPECT_EQ(log.count("[audio] "), 2) << log.joined();
  auto p = m.create_player("SFX");
  p->set_sound(a);
  p->play();
  EXPECT_FALSE(p->is_playing());
  m.play_oneshot(c);
  auto mixed = pull(m, 8);
  for (float v : mixed) EXPECT_EQ(v, 0.0f);
}

TEST(MixerDevice, RunsOnTheDummyDriverAlongsideMainThreadCalls) {
  Mixer m;
  add_buses(m);
  if (!m.open_device()) GTEST_SKIP() << "no audio driver";
  EXPECT_TRUE(m.has_device());
  EXPECT_GT(m.rate(), 0);
  auto p = m.create_player("Music");
  p->set_sound(dc(0.1f, 4800));
  p->set_loop(true);
  p->play();
  // The callback mixes on its own thread while the main thread keeps changing things.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  int n = 0;
  while (std::chrono::steady_clock::now() < until) {
    m.play_oneshot(dc(0.1f, 100), "SFX", -6.0f, 1.0f + 0.01f * static_cast<float>(n % 7));
    p->fade_to(n % 2 ? 0.0f : -20.0f, 0.05);
    m.update(0.005);
    m.set_bus_mute("SFX", n % 3 == 0);
    ++n;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(p->position(), 0.0);  // the device pulled audio
  m.close_device();
  EXPECT_FALSE(m.has_device());
}

TEST(Mixer, PlayersOutliveTheirMixer) {
  std::shared_ptr<eng::AudioPlayer> p;
  {
    Mixer m;
    add_buses(m);
    p = m.create_player("SFX");
    p->set_sound(dc(0.5f, 10));
    p->play();
  }
  p->stop();  // no mixer behind it any more: harmless
  p->set_bus("Music");
  EXPECT_EQ(p->bus(), "Master");
}

}  // namespace

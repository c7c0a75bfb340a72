// Covers the game's 15 sound files in assets/audio (made by scripts/make_sounds.py) as the
// sound service loads them: 16-bit PCM at the expected rate, clean levels (peaks below
// -1 dBFS, no DC offset), short one-shots, long loops that wrap without a click, three
// footsteps that are not the same sound, and a folder that stays small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/core/files.h"
#include "engine/core/res_path.h"
#include "services/audio.h"

namespace {

std::string sound_path(const std::string& name) {
  return eng::resource_path(std::string(glim::Audio::DIR) + name + ".wav");
}

// Bits per sample and sample rate from the file's "fmt " chunk; {0, 0} when there is none.
std::pair<int, int> wav_format(const std::string& path) {
  const auto bytes = eng::read_file(path);
  if (!bytes || bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0) return {0, 0};
  auto u16 = [&](size_t at) {
    return int(uint8_t((*bytes)[at])) | int(uint8_t((*bytes)[at + 1])) << 8;
  };
  auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  for (size_t at = 12; at + 8 <= bytes->size();) {
    const uint32_t size = u32(at + 4);
    if (bytes->compare(at, 4, "fmt ") == 0 && at + 24 <= bytes->size()) {
      if (u16(at + 8) != 1) return {0, 0};  // not plain PCM
      return {u16(at + 22), int(u32(at + 12))};
    }
    at += 8 + size + (size & 1);
  }
  return {0, 0};
}

// Left channel (the files are mono, doubled on load).
std::vector<float> mono(const eng::Sound& s) {
  std::vector<float> out(s.frames());
  for (size_t i = 0; i < out.size(); ++i) out[i] = s.samples[2 * i];
  return out;
}

struct Levels {
  double peak = 0.0, mean = 0.0, rms = 0.0;
};
Levels levels(const std::vector<float>& x) {
  Levels l;
  for (float v : x) {
    l.peak = std::max(l.peak, double(std::abs(v)));
    l.mean += v;
    l.rms += double(v) * v;
  }
  if (!x.empty()) {
    l.mean /= double(x.size());
    l.rms = std::sqrt(l.rms / double(x.size()));
  }
  return l;
}

// The 99th percentile of the sample-to-sample steps: how far the sound moves in one sample.
double typical_step(const std::vector<float>& x) {
  std::vector<double> steps;
  for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(double(x[i]) - x[i - 1]));
  if (steps.empty()) return 0.0;
  std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
  return steps[steps.size() * 99 / 100];
}

TEST(SoundFiles, EveryFileIsCleanAndTheRightShape) {
  struct Case {
    const char* name;
    int rate;
    double min_s, max_s;
    bool loops;
  };
  const Case cases[] = {
      {"click", 44100, 0.01, 0.3, false},       {"coin", 44100, 0.1, 2.0, false},
      {"catch_ok", 44100, 0.1, 2.0, false},     {"catch_fail", 44100, 0.1, 2.0, false},
      {"net_swing", 44100, 0.1, 2.0, false},    {"dig", 44100, 0.1, 2.0, false},
      {"splash", 44100, 0.1, 2.0, false},       {"drop", 44100, 0.05, 2.0, false},
      {"eat", 44100, 0.1, 2.0, false},          {"step_1", 44100, 0.05, 0.6, false},
      {"step_2", 44100, 0.05, 0.6, false},      {"step_3", 44100, 0.05, 0.6, false},
      {"sponge", 44100, 0.5, 5.0, true},        {"amb_garden", 22050, 30.0, 120.0, true},
      {"music_calm", 22050, 60.0, 240.0, true},
  };
  const double minus_1_db = std::pow(10.0, -1.0 / 20.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = sound_path(c.name);
    const auto [bits, rate] = wav_format(path);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(rate, c.rate);
    const eng::SoundRef s = eng::load_wav(path);
    ASSERT_TRUE(s);
    EXPECT_GE(s->seconds(), c.min_s);
    EXPECT_LE(s->seconds(), c.max_s);
    const std::vector<float> x = mono(*s);
    const Levels l = levels(x);
    EXPECT_LT(l.peak, minus_1_db) << "peak below -1 dBFS";
    EXPECT_GT(l.rms, 0.01) << "not silent";
    EXPECT_LT(std::abs(l.mean), 0.002) << "no DC offset";
    if (c.loops) {
      // Played on repeat, the step from the last sample to the first is an ordinary one.
      EXPECT_LE(std::abs(double(x.front()) - x.back()), typical_step(x)) << "the loop point clicks";
    } else {
      EXPECT_LT(std::abs(x.front()), 0.05) << "starts without a click";
      EXPECT_LT(std::abs(x.back()), 0.05) << "ends without a click";
    }
  }
}

TEST(SoundFiles, TheThreeFootstepsDiffer) {
  std::vector<std::vector<float>> steps;
  for (const char* n : {"step_1", "step_2", "step_3"}) {
    const eng::SoundRef s = eng::load_wav(sound_path(n));
    ASSERT_TRUE(s) << n;
    steps.push_back(mono(*s));
  }
  // Normalised correlation of each pair over their common length: far from a copy.
  for (size_t a = 0; a < steps.size(); ++a)
    for (size_t b = a + 1; b < steps.size(); ++b) {
      const size_t n = std::min(steps[a].size(), steps[b].size());
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < n; ++i) {
        ab += double(steps[a][i]) * steps[b][i];
        aa += double(steps[a][i]) * steps[a][i];
        bb += double(steps[b][i]) * steps[b][i];
      }
      EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb), 0.8)
          << "step_" << a + 1 << " and step_" << b + 1;
    }
}

TEST(SoundFiles, TheFolderStaysSmall) {
  uintmax_t total = 0;
  for (const auto& e : std::filesystem::directory_iterator(eng::resource_path(glim::Audio::DIR)))
    if (e.path().extension() == ".wav") total += e.file_size();
  EXPECT_GT(total, 0u);
  EXPECT_LT(total, uintmax_t(20) * 1000 * 1000);
}

}  // namespace

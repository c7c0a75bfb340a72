#pragma once
// Fakes for the seams of the game model, shared by the rules' tests: a settable clock, a
// random source that hands out scripted values, and sinks that record what reached them.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/rng.h"
#include "state/seams.h"

namespace glim::fakes {

// Unix time `t` and a fixed time-zone offset `tz` (seconds east of UTC).
class FakeClock : public eng::Clock {
 public:
  explicit FakeClock(double start = 0.0) : t(start) {}
  double t = 0.0;
  int64_t tz = 0;
  double unix_time() const override { return t; }
  int64_t monotonic_ms() const override { return static_cast<int64_t>(t * 1000.0); }
  int64_t tz_offset_seconds(double) const override { return tz; }
};

// Hands out `floats` from randf (and as randf_range's fraction) and `ints` from
// randi_range, in order. What comes once a script runs out is chosen per test:
//  - `fallback` set: randf gives that value for ever;
//  - `fallback` unset: randf draws from the seeded generator;
//  - `whole_from_fractions`: next_u32 and randi_range are made from randf too (so they also
//    take the scripted fractions); otherwise they come from the generator.
class ScriptedRandom : public eng::Random {
 public:
  struct After {
    std::optional<double> fallback{};
    uint64_t seed = 1;
    bool whole_from_fractions = false;
  };

  explicit ScriptedRandom(After after)
      : fallback(after.fallback),
        generator(after.seed),
        _whole_from_fractions(after.whole_from_fractions) {}

  std::deque<double> floats;
  std::deque<int64_t> ints;
  std::optional<double> fallback;
  eng::Rng generator;

  uint32_t next_u32() override {
    if (_whole_from_fractions) return static_cast<uint32_t>(randf() * 4294967296.0);
    return generator.next_u32();
  }
  double randf() override {
    if (!floats.empty()) {
      const double v = floats.front();
      floats.pop_front();
      return v;
    }
    if (fallback) return *fallback;
    return generator.randf();
  }
  int64_t randi_range(int64_t a, int64_t b) override {
    if (!ints.empty()) {
      const int64_t v = ints.front();
      ints.pop_front();
      return v;
    }
    if (_whole_from_fractions)
      return a + static_cast<int64_t>(randf() * static_cast<double>(b - a + 1));
    return eng::Random::randi_range(a, b);
  }
  double randf_range(double a, double b) override { return a + (b - a) * randf(); }

 private:
  bool _whole_from_fractions;
};

class RecordingUsage : public UsageSink {
 public:
  std::vector<std::pair<std::string, Json>> events;
  void track(const std::string& event, const Json& props) override {
    events.emplace_back(event, props);
  }

  int count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.first == name ? 1 : 0;
    return n;
  }
  // The properties of the latest event of that name, or null.
  const Json* last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->first == name) return &it->second;
    }
    return nullptr;
  }
  // The properties of every event of that name, in order.
  std::vector<Json> named(const std::string& name) const {
    std::vector<Json> out;
    for (const auto& [e, p] : events) {
      if (e == name) out.push_back(p);
    }
    return out;
  }
};

class RecordingReview : public ReviewSink {
 public:
  std::vector<std::string> moments;
  void moment(const std::string& id) override { moments.push_back(id); }
};

// The reminder planner rewrites its schedule after every save: a save counter.
class RecordingReminders : public ReminderPlanner {
 public:
  int writes = 0;
  void write_schedule() override { ++writes; }
};

class RecordingSound : public SoundSettings {
 public:
  std::vector<std::pair<bool, bool>> applied;
  void apply_settings(bool sound, bool music) override { applied.emplace_back(sound, music); }
};

}  // namespace glim::fakes

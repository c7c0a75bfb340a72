#pragma once
// A game model on fixed seams for the rules of coins, items, quests, events
// and the wanted board: a settable clock, a scripted random source, recorded
// usage events and review moments, and a small text table.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/rng.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/weather.h"

using namespace glim;

namespace econ_test {

class FakeClock : public eng::Clock {
public:
    double t = 0.0;
    int64_t tz = 0;
    double unix_time() const override { return t; }
    int64_t monotonic_ms() const override { return static_cast<int64_t>(t * 1000.0); }
    int64_t tz_offset_seconds(double) const override { return tz; }
};

// Hands out scripted values first, then a fixed generator.
class ScriptedRandom : public eng::Random {
public:
    std::deque<double> floats;    // next results of randf (and randf_range's fraction)
    std::deque<int64_t> ints;     // next results of randi_range
    eng::Rng fallback{1234};

    uint32_t next_u32() override { return fallback.next_u32(); }
    double randf() override {
        if (floats.empty()) return eng::Random::randf();
        const double f = floats.front();
        floats.pop_front();
        return f;
    }
    int64_t randi_range(int64_t a, int64_t b) override {
        if (ints.empty()) return eng::Random::randi_range(a, b);
        const int64_t v = ints.front();
        ints.pop_front();
        return v;
    }
    double randf_range(double a, double b) override { return a + (b - a) * randf(); }
};

class RecordingUsage : public UsageSink {
public:
    std::vector<std::pair<std::string, Json>> events;
    void track(const std::string& event, const Json& props) override { events.emplace_back(event, props); }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.first == name;
        return n;
    }
    const Json* last(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }
};

class RecordingReview : public ReviewSink {
public:
    std::vector<std::string> moments;
    void moment(const std::string& id) override { moments.push_back(id); }
};

class FixtureText : public TextSource {
public:
    std::map<std::string, std::string> table = {
        {"pay_loan", "The neighbour paid back: +%d coins"},
        {"pay_wallet", "The owner sent a reward: +%d coins"},
        {"pay_fair", "Takings of the stall: +%d coins"},
        {"pay_generic", "+%d coins arrived"},
    };
    bool running() const override { return true; }
    std::string t(std::string_view key) const override {
        auto it = table.find(std::string(key));
        return it == table.end() ? std::string(key) : it->second;
    }
    std::string lower(std::string_view text) const override {
        std::string s(text);
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    }
};

// The reminder planner rewrites its schedule after every save: a save counter.
class SaveCounter : public ReminderPlanner {
public:
    int saves = 0;
    void write_schedule() override { ++saves; }
};

// Counts how often a signal fired.
struct Counter {
    int n = 0;
};

// Unix time of a UTC calendar moment.
inline double civil(int y, int m, int d, int hour = 0, int minute = 0, int second = 0) {
    return static_cast<double>(eng::unix_from_civil(y, m, d)) + hour * 3600.0 + minute * 60.0 + second;
}

// Members are public so that table-driven cases can reach them from lambdas.
class EconTest : public ::testing::Test {
public:
    FakeClock clock;
    ScriptedRandom rnd;
    RecordingUsage usage;
    RecordingReview review;
    FixtureText text;
    SaveCounter saved;
    std::filesystem::path dir;
    std::unique_ptr<GameState> gs;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("econ_test_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        clock.t = civil(2027, 6, 14, 12);
        Weather::forced = "clear";
        Weather::forced_season = "spring";
        BugDB::forced_daypart.clear();
        gs = make_game();
    }

    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Weather::forced.clear();
        Weather::forced_season.clear();
        BugDB::forced_daypart.clear();
    }

    std::unique_ptr<GameState> make_game() {
        Seams s;
        s.clock = &clock;
        s.rng = &rnd;
        s.usage = &usage;
        s.review = &review;
        s.text = &text;
        s.reminders = &saved;
        s.paths.data_dir = dir.string();
        s.paths.os_data_dir = (dir / "os").string();
        auto g = std::make_unique<GameState>(s);
        g->data = g->default_data();
        return g;
    }

    // Connects a counter to a signal without arguments.
    template <class Sig>
    std::shared_ptr<Counter> count(Sig& sig) {
        auto c = std::make_shared<Counter>();
        sig.connect(nullptr, [c]() { c->n++; });
        return c;
    }

    // A creature put straight into the save data (no catch bookkeeping); its id.
    int64_t put_bug(const std::string& type, const std::string& stage = "adult", double happy = 60.0,
                 bool bred = false, int64_t tid = 1) {
        Bug b;
        b.id = gs->data.next_id++;
        b.type = type;
        b.terrarium = tid;
        b.stage = stage;
        b.happy = happy;
        b.bred = bred;
        b.caught_at = clock.t;
        gs->data.bugs.push_back(b);
        return b.id;
    }

    void advance(double seconds) { clock.t += seconds; }
};

}  // namespace econ_test

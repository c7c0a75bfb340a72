#pragma once

#include <unistd.h>
// A GameState on a fixed clock (local noon, so the room is at its day temperature), a
// scripted random generator and recording sinks, with the set-up already bought.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/rng.h"
#include "state/game_state.h"
#include "state/seams.h"

using namespace glim;

namespace life_test {

struct FixedClock : eng::Clock {
    double now = static_cast<double>(eng::unix_from_civil(2026, 6, 1)) + 12 * 3600.0;
    double unix_time() const override { return now; }
    int64_t monotonic_ms() const override { return static_cast<int64_t>(now * 1000.0); }
    int64_t tz_offset_seconds(double) const override { return 0; }
};

// randf hands out the scripted values first, then `fallback` for ever; whole numbers come
// from an ordinary seeded generator.
struct ScriptedRandom : eng::Random {
    eng::Rng ints{7};
    std::deque<double> script;
    double fallback = 0.999999;
    int draws = 0;
    double randf() override {
        ++draws;
        if (script.empty()) return fallback;
        const double v = script.front();
        script.pop_front();
        return v;
    }
    uint32_t next_u32() override { return ints.next_u32(); }
};

struct UsageLog : UsageSink {
    std::vector<std::pair<std::string, Json>> events;
    void track(const std::string& event, const Json& props) override { events.emplace_back(event, props); }
    std::vector<Json> named(const std::string& name) const {
        std::vector<Json> out;
        for (const auto& [e, p] : events) {
            if (e == name) out.push_back(p);
        }
        return out;
    }
};

struct MomentLog : ReviewSink {
    std::vector<std::string> ids;
    void moment(const std::string& id) override { ids.push_back(id); }
};

// The reminder planner rewrites its schedule after every save: a save counter.
struct SaveCounter : ReminderPlanner {
    int saves = 0;
    void write_schedule() override { ++saves; }
};

class LifeTest : public ::testing::Test {
protected:
    LifeTest() {
        dir = std::filesystem::temp_directory_path() /
              ("life_test_" + std::to_string(::getpid()) + "_" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        seams.clock = &clock;
        seams.rng = &rng;
        seams.paths.data_dir = dir.string();
        seams.paths.os_data_dir = (dir / "os").string();
        seams.usage = &usage;
        seams.review = &moments;
        seams.reminders = &saves;
        gs = std::make_unique<GameState>(seams);
        gs->data = gs->default_data();
        gs->data.setup.desk = true;
        gs->data.setup.tank = true;
        gs->data.coins = 0;
        gs->life_event.connect(nullptr, [this](std::string kind, Bug bug, Json info) {
            events.push_back(LifeEvent{kind, bug, info});
        });
    }
    ~LifeTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    Terrarium& tank(int64_t tid = 1) { return *gs->_find_terrarium(tid); }

    // Appends a creature and returns its id.
    int64_t add(const std::string& type, const std::string& stage, int64_t tid = 1,
                double hunger = 100.0, double happy = 100.0, double growth = 0.0) {
        Bug b;
        b.id = gs->data.next_id++;
        b.type = type;
        b.stage = stage;
        b.terrarium = tid;
        b.hunger = hunger;
        b.happy = happy;
        b.growth = growth;
        gs->data.bugs.push_back(b);
        return b.id;
    }

    // Adds a terrarium of a kind without paying for it.
    int64_t add_tank(const std::string& kind) {
        const int64_t tid = gs->data.next_tid++;
        gs->data.terrariums.push_back(gs->new_terrarium(tid, kind));
        return tid;
    }

    Bug* bug(int64_t id) { return gs->_find_bug(id); }

    // Runs `seconds` of one-second live frames.
    void frames(int seconds) {
        for (int i = 0; i < seconds; ++i) gs->simulate(1.0);
    }

    int count(const std::string& kind) const {
        int n = 0;
        for (const LifeEvent& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }

    const LifeEvent& last(const std::string& kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind == kind) return *it;
        }
        static const LifeEvent none;
        return none;
    }

    std::filesystem::path dir;
    FixedClock clock;
    ScriptedRandom rng;
    UsageLog usage;
    MomentLog moments;
    SaveCounter saves;
    Seams seams;
    std::unique_ptr<GameState> gs;
    std::vector<LifeEvent> events;
};

}  // namespace life_test

// The kit's interface root with a game model behind it: a settable clock, save files kept
// in memory, a save counter, English texts, and the model and texts registered as the
// running ones while the fixture lives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "interface/panels.h"
#include "kit_fixture.h"
#include "services/loc.h"
#include "state/game_state.h"
#include "state/save_files.h"

namespace glim::test {

struct SetClock : eng::Clock {
  double t = 0.0;
  double unix_time() const override { return t; }
  int64_t monotonic_ms() const override { return int64_t(t * 1000.0); }
  int64_t tz_offset_seconds(double) const override { return 0; }
};

struct SaveCount : ReminderPlanner {
  int saves = 0;
  void write_schedule() override { ++saves; }
};

struct PacingFixture : KitFixture {
  SetClock clock;
  MemorySaveFiles files;
  SaveCount saved;
  Loc loc;
  std::unique_ptr<GameState> gs;
  Panels::Hooks old_hooks = Panels::hooks;

  PacingFixture() {
    clock.t = double(eng::unix_from_civil(2027, 6, 16)) + 12 * 3600.0;  // a Wednesday noon
    Seams s;
    s.clock = &clock;
    s.files = &files;
    s.reminders = &saved;
    s.paths.data_dir = "/mem/data";
    s.paths.os_data_dir = "/mem/os";
    gs = std::make_unique<GameState>(s);
    gs->data = gs->default_data();
    GameState::set_instance(gs.get());
    Loc::set_global(&loc);
  }
  ~PacingFixture() override {
    Panels::hooks = old_hooks;
    Loc::set_global(nullptr);
    GameState::set_instance(nullptr);
  }

  template <class T = eng::Control>
  T* find(const std::string& name, eng::Node* under = nullptr) const {
    return dynamic_cast<T*>((under ? under : layer)->find_child(name));
  }
  std::string text_of(const std::string& name, eng::Node* under = nullptr) const {
    auto* l = find<eng::Label>(name, under);
    return l ? l->text() : "<none>";
  }
  // Every label text under a node, joined by " | ".
  static std::string texts(eng::Node* n) {
    std::string out;
    if (auto* l = dynamic_cast<eng::Label*>(n)) out = l->text();
    for (size_t i = 0; i < n->child_count(); ++i) {
      std::string sub = texts(n->child(i));
      if (sub.empty()) continue;
      if (!out.empty()) out += " | ";
      out += sub;
    }
    return out;
  }
  // Lets the pop-in finish, lays out and taps the middle of a control.
  void press(eng::Control* c) {
    ASSERT_NE(c, nullptr);
    frames(30);
    root->layout();
    tap(c->global_rect().center());
  }
  size_t dialogs() const { return layer->child_control_count(); }
};

}  // namespace glim::test

// A studio in a scene tree of its own, stepped frame by frame, with its log lines recorded and
// every signal's frame noted. With a GL context the tree's views are drawn after each step,
// as the game's frame loop does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/art_atlases.h"
#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_text.h"

namespace glim::test {

struct StudioEvent {
  std::string what;  // "photos", "stages", "decor", "sticker:<type>", "idle", "atlases"
  uint64_t frame;
};

class StudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_sink([this](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
    art = tree.root()->make_child<Art>();
    art->is_found = [this](std::string_view t) {
      for (const auto& f : found)
        if (f == t) return true;
      return false;
    };
    auto note = [this](std::string what) { events.push_back({std::move(what), tree.frame()}); };
    art->photos_ready.connect(nullptr, [note] { note("photos"); });
    art->stages_ready.connect(nullptr, [note] { note("stages"); });
    art->decor_ready.connect(nullptr, [note] { note("decor"); });
    art->sticker_ready.connect(nullptr, [note](std::string t) { note("sticker:" + t); });
    art->_stickers_idle.connect(nullptr, [note] { note("idle"); });
    _atlas_conn = art->atlases_ready.connect(nullptr, [note] { note("atlases"); });
  }
  void TearDown() override {
    ArtAtlases::instance().atlases_ready.disconnect(_atlas_conn);
    tree.root()->remove_child(art);
    ArtAtlases::instance().reset();
    eng::set_ui_default_font(nullptr);
    eng::set_log_sink({});
  }

  // One frame of the game loop: the tree, then (with GL) every view in it.
  void frame() {
    tree.step(1.0 / 60.0);
    if (draw) eng::window_view().draw(tree, 16, 16, tree.real_time());
  }
  // Steps until the flag is set; false when it was not set within `max` frames.
  bool run_until(const bool& flag, int max = 4000) {
    for (int i = 0; i < max && !flag; ++i) frame();
    return flag;
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& e : events) n += e.what == what;
    return n;
  }
  const StudioEvent* first(const std::string& what) const {
    for (const auto& e : events)
      if (e.what == what) return &e;
    return nullptr;
  }
  int logged(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }

  eng::SceneTree tree;
  Art* art = nullptr;
  bool draw = false;
  std::vector<std::string> found;
  std::vector<StudioEvent> events;
  std::vector<std::string> lines;

 private:
  int _atlas_conn = 0;
};

}  // namespace glim::test

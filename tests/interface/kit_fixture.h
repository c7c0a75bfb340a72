// An interface root inside a scene tree, with the fixed-advance text service (no font files),
// a recording platform and a recorded log, for the kit's headless tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/fake_text.h"
#include "engine/ui/ui_root.h"

namespace glim::test {

struct RecordingPlatform : eng::UiPlatform {
  std::vector<std::string> opened;
  bool open_url(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

struct KitFixture : ::testing::Test {
  eng::test::FixedTextScope text;
  eng::SceneTree tree;
  eng::UiRoot* root = nullptr;
  eng::Control* layer = nullptr;
  std::shared_ptr<RecordingPlatform> plat = std::make_shared<RecordingPlatform>();
  std::vector<std::string> log;

  KitFixture() {
    eng::set_log_sink([this](eng::LogLevel, std::string_view l) { log.emplace_back(l); });
    eng::set_refusal_asserts(false);
    root = tree.root()->make_child<eng::UiRoot>();
    root->set_window_size({1280, 720});
    root->set_platform(plat);
    layer = root->add_layer("ui");
  }
  ~KitFixture() override {
    eng::set_refusal_asserts(true);
    eng::set_log_sink({});
  }
  // Lays out a widget placed at the top-left at its minimum size.
  template <class T>
  T* place(std::unique_ptr<T> w, glm::vec2 at = {100, 100}) {
    T* c = layer->add_child(std::move(w));
    c->set_anchors_preset(eng::LayoutPreset::TopLeft);
    c->set_position(at);
    root->layout();
    return c;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.step(dt);
  }
  void tap(glm::vec2 p) {
    root->touch(eng::UiTouch::press(0, p));
    root->touch(eng::UiTouch::release(0, p));
  }
};

}  // namespace glim::test

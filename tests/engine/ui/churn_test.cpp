// Random building, hiding, freeing and touching with a fixed seed: handlers free what
// they are called from, layouts run in between, and nothing may crash or leave the root
// pointing at a control that is gone (run under the sanitizers to see the latter).
// Covers: engine/ui/ui_root.cpp, control.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/rng.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/ui_root.h"
#include "fake_text.h"

namespace eng {
namespace {

class Churn : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Churn, RandomEditsTouchesAndFreesKeepTheTreeSound) {
  test::FixedTextScope text;
  UiRoot root;
  root.set_window_size({1280, 720});
  Control* layers[2] = {root.add_layer("a", 0), root.add_layer("b", 1)};
  Rng rng(GetParam());
  std::vector<UiHandle<Control>> all;
  auto pick = [&]() -> Control* {
    if (all.empty()) return nullptr;
    return all[size_t(rng.randi_range(0, int64_t(all.size()) - 1))].get();
  };
  int fired = 0;
  for (int step = 0; step < 4000; ++step) {
    Control* parent = pick();
    if (!parent || parent->is_queued_for_deletion()) parent = layers[rng.randi_range(0, 1)];
    switch (rng.randi_range(0, 9)) {
      case 0:
      case 1: {  // a new child of some kind
        Control* c = nullptr;
        switch (rng.randi_range(0, 4)) {
          case 0:
            c = parent->add<VBoxContainer>(4.0f);
            break;
          case 1:
            c = parent->add<HBoxContainer>(2.0f);
            break;
          case 2: {
            auto* b = parent->add<Button>("b");
            // Some buttons free themselves or their parent when pressed or pushed down.
            UiHandle<Control> self(b), up(parent);
            if (rng.randi_range(0, 1))
              b->pressed.connect(nullptr, [self, &fired] {
                ++fired;
                if (self.get()) self->queue_free();
              });
            else
              b->button_down.connect(nullptr, [up] {
                if (up.get() && up->parent_control()) up->queue_free();
              });
            c = b;
            break;
          }
          case 3: {
            auto* l = parent->add<Label>("some words here");
            l->set_wrap(rng.randi_range(0, 1) == 1);
            c = l;
            break;
          }
          default:
            c = parent->add<ScrollContainer>();
            break;
        }
        c->set_custom_minimum_size(
            {float(rng.randi_range(0, 200)), float(rng.randi_range(0, 120))});
        if (parent->parent_control() == nullptr) {
          c->set_anchors_preset(LayoutPreset::TopLeft);
          c->set_offsets(float(rng.randi_range(0, 1000)), float(rng.randi_range(0, 600)), 0, 0);
        }
        all.push_back(UiHandle<Control>(c));
        break;
      }
      case 2:
        if (Control* c = pick()) c->set_visible(!c->is_visible());
        break;
      case 3:
        if (Control* c = pick(); c && c->parent_control()) c->queue_free();
        break;
      case 4:
        if (Control* c = pick(); c && c->parent_control()) {
          // Taken out and dropped at once (not from inside its own handlers).
          auto owned = c->parent()->remove_child(c);
        }
        break;
      case 5: {
        // Focus a field that may vanish.
        auto* f = parent->add<LineEdit>("x");
        all.push_back(UiHandle<Control>(f));
        f->grab_focus();
        break;
      }
      case 6:
        root.layout();
        break;
      case 7:
        root.process(0.016);  // end of a frame: frees happen
        break;
      default: {
        int finger = int(rng.randi_range(0, 2));
        glm::vec2 p(float(rng.randi_range(0, 1280)), float(rng.randi_range(0, 720)));
        // Aim at a live control half of the time.
        if (Control* c = pick(); c && rng.randi_range(0, 1)) p = c->global_rect().center();
        switch (rng.randi_range(0, 3)) {
          case 0:
            root.touch(UiTouch::press(finger, p));
            break;
          case 1:
            root.touch(UiTouch::drag(finger, p, {0, -20}));
            break;
          case 2:
            root.touch(UiTouch::release(finger, p));
            break;
          default:
            root.touch(UiTouch::press(finger, p));
            root.touch(UiTouch::release(finger, p));
            break;
        }
        root.text_input("y");
        break;
      }
    }
    std::erase_if(all, [](const UiHandle<Control>& h) { return !h.get(); });
  }
  root.process(0.016);
  root.layout();
  for (const auto& h : all) {
    Control* c = h.get();
    if (!c || !c->is_visible_in_tree()) continue;
    // Every visible control got at least its minimum size.
    EXPECT_GE(c->size().x + 0.01f, c->minimum_size().x);
  }
  EXPECT_GT(fired, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Churn, ::testing::Values(1234u, 7u, 99u));

}  // namespace
}  // namespace eng

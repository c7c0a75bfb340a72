// Touches routed through the control tree: layers, capture per finger, mouse filters, hit tests
// under transforms, taps against drags in scroll containers, hover, and the root in a scene tree.
// Covers: engine/ui/ui_root.cpp, control.cpp, scroll_container.cpp.
#include "engine/ui/ui_root.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "fake_text.h"

namespace eng {
namespace {

using TE = UiTouch;

struct InputFixture : ::testing::Test {
  test::FixedTextScope text;
  UiRoot root;
  Control* hud = nullptr;
  Control* dialogs = nullptr;
  std::vector<UiTouch> scene;  // what reached the 3D view

  InputFixture() {
    root.set_window_size({1280, 720});
    dialogs = root.add_layer("dialogs", 10);
    hud = root.add_layer("hud", 0);  // added later but drawn below: lower order
    root.unhandled_touch.connect(nullptr, [this](const UiTouch& e) { scene.push_back(e); });
  }
  template <class T = Control>
  T* place(Control* parent, Rect2 r) {
    auto* c = parent->add<T>();
    c->set_anchors_preset(LayoutPreset::TopLeft);
    c->set_offsets(r.left(), r.top(), r.right(), r.bottom());
    return c;
  }
  void tap(glm::vec2 p, int finger = 0) {
    root.touch(TE::press(finger, p));
    root.touch(TE::release(finger, p));
  }
};

struct Counter {
  int n = 0;
  void hook(Signal<>& s) {
    s.connect(nullptr, [this] { ++n; });
  }
};

TEST_F(InputFixture, LayersAreOrderedAndTheTopOneTakesTouchesFirst) {
  ASSERT_EQ(root.layer_at(0), hud);
  ASSERT_EQ(root.layer_at(1), dialogs);
  auto* under = place<Button>(hud, {100, 100, 200, 100});
  auto* over = place<Button>(dialogs, {150, 120, 200, 100});
  Counter a, b;
  a.hook(under->pressed);
  b.hook(over->pressed);
  tap({160, 130});  // both cover it
  EXPECT_EQ(b.n, 1);
  EXPECT_EQ(a.n, 0);
  tap({110, 110});  // only the lower one
  EXPECT_EQ(a.n, 1);
  dialogs->hide();
  tap({160, 130});
  EXPECT_EQ(a.n, 2);
  EXPECT_TRUE(scene.empty());
}

TEST_F(InputFixture, ButtonFiresOnReleaseInsideAndHoldsItsFinger) {
  auto* btn = place<Button>(hud, {100, 100, 200, 100});
  auto* other = place<Button>(hud, {400, 100, 200, 100});
  Counter fired, downs, other_fired;
  fired.hook(btn->pressed);
  downs.hook(btn->button_down);
  other_fired.hook(other->pressed);

  EXPECT_TRUE(root.touch(TE::press(0, {150, 150})));
  EXPECT_EQ(downs.n, 1);
  EXPECT_EQ(btn->state(), Button::State::Pressed);
  EXPECT_EQ(root.captured(0), btn);
  // Dragged over the other button: still ours, shown up, and nothing fires on release.
  EXPECT_TRUE(root.touch(TE::drag(0, {450, 150}, {300, 0})));
  EXPECT_EQ(btn->state(), Button::State::Normal);
  EXPECT_TRUE(root.touch(TE::release(0, {450, 150})));
  EXPECT_EQ(fired.n, 0);
  EXPECT_EQ(other_fired.n, 0);
  EXPECT_EQ(root.captured(0), nullptr);

  // Out and back in before release fires.
  root.touch(TE::press(0, {150, 150}));
  root.touch(TE::drag(0, {50, 150}, {-100, 0}));
  root.touch(TE::drag(0, {160, 150}, {110, 0}));
  root.touch(TE::release(0, {160, 150}));
  EXPECT_EQ(fired.n, 1);

  // A press that starts elsewhere and ends on the button does not fire it.
  root.touch(TE::press(0, {700, 600}));
  root.touch(TE::drag(0, {150, 150}, {-550, -450}));
  root.touch(TE::release(0, {150, 150}));
  EXPECT_EQ(fired.n, 1);
  ASSERT_EQ(scene.size(), 3u);  // that touch was the scene's, all of it
  EXPECT_TRUE(scene[0].is_press());
  EXPECT_TRUE(scene[2].is_release());

  // Disabled: swallows the tap, fires nothing.
  btn->set_disabled(true);
  tap({150, 150});
  EXPECT_EQ(fired.n, 1);
  EXPECT_EQ(downs.n, 2);  // a disabled button is not pressed at all
  EXPECT_EQ(scene.size(), 3u);
}

TEST_F(InputFixture, TwoFingersPressTwoButtonsIndependently) {
  auto* a = place<Button>(hud, {0, 0, 100, 100});
  auto* b = place<Button>(hud, {200, 0, 100, 100});
  Counter fa, fb;
  fa.hook(a->pressed);
  fb.hook(b->pressed);
  root.touch(TE::press(0, {50, 50}));
  root.touch(TE::press(1, {250, 50}));
  root.touch(TE::press(2, {50, 60}));  // a second finger on a held button is swallowed
  root.touch(TE::release(2, {50, 60}));
  root.touch(TE::release(1, {250, 50}));
  EXPECT_EQ(fb.n, 1);
  EXPECT_EQ(fa.n, 0);
  root.touch(TE::release(0, {50, 50}));
  EXPECT_EQ(fa.n, 1);
}

TEST_F(InputFixture, MouseFilterStopPassAndIgnore) {
  // A button holding a label that lets taps through to it.
  auto* btn = place<Button>(hud, {100, 100, 300, 100});
  auto* caption = place<Label>(btn, {10, 10, 280, 80});
  caption->set_text("Play");
  Counter fired;
  fired.hook(btn->pressed);
  tap({200, 150});
  EXPECT_EQ(fired.n, 1);
  EXPECT_EQ(root.control_at({200, 150}), btn);

  // A column (Pass) that nobody in its chain accepts: the scene gets the touch.
  auto* col = place<VBoxContainer>(hud, {500, 0, 780, 720});
  tap({600, 300});
  EXPECT_EQ(scene.size(), 2u);
  EXPECT_EQ(root.control_at({600, 300}), col);

  // A Pass child over a button hands the press up to its parent button.
  auto* inner = place<HBoxContainer>(btn, {0, 0, 300, 100});
  (void)inner;
  tap({150, 120});
  EXPECT_EQ(fired.n, 2);

  // A plain holder stops touches even though it does nothing with them.
  auto* holder = place<Control>(hud, {0, 400, 200, 200});
  tap({50, 450});
  EXPECT_EQ(scene.size(), 2u);
  holder->set_mouse_filter(MouseFilter::Ignore);
  tap({50, 450});
  EXPECT_EQ(scene.size(), 4u);
}

TEST_F(InputFixture, ADimOverTheScreenTakesEveryPressAndClosesOnTap) {
  auto* btn = place<Button>(hud, {100, 100, 200, 100});
  Counter fired;
  fired.hook(btn->pressed);
  // A dialog: a full-screen overlay whose dim frees it on a press outside the card.
  auto* overlay = dialogs->add<Control>();
  overlay->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  auto* dim = overlay->add<Button>();
  dim->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  dim->set_draw_style(false);
  dim->button_down.connect(nullptr, [overlay] { overlay->queue_free(); });
  auto* card = place<Control>(overlay, {500, 200, 300, 300});  // takes presses, does nothing
  Counter card_pressed;
  auto* ok = place<Button>(card, {50, 50, 100, 50});
  card_pressed.hook(ok->pressed);

  tap({600, 300});  // on the card, not on its button: nothing closes
  root.process(0.016);
  EXPECT_FALSE(overlay->is_queued_for_deletion());
  tap({560, 260});  // the card's button
  EXPECT_EQ(card_pressed.n, 1);

  // On the dim over the lower button: the dialog closes; the button below stays untouched.
  Control* dim_raw = dim;
  EXPECT_EQ(root.control_at({150, 150}), dim_raw);
  tap({150, 150});
  EXPECT_EQ(fired.n, 0);
  EXPECT_TRUE(scene.empty());
  root.process(0.016);  // end of frame: freed
  EXPECT_EQ(dialogs->child_control_count(), 0u);
  tap({150, 150});
  EXPECT_EQ(fired.n, 1);
}

TEST_F(InputFixture, HitTestingFollowsScaleRotationPivotAndClipping) {
  // A 200 x 100 button turned 90 degrees about its centre (300, 150): it now covers
  // x 250..350, y 50..250.
  auto* btn = place<Button>(hud, {200, 100, 200, 100});
  btn->set_pivot({100, 50});
  btn->set_rotation_degrees(90);
  struct Probe {
    glm::vec2 p;
    bool hit;
  };
  for (Probe pr : {Probe{{300, 60}, true}, Probe{{300, 240}, true}, Probe{{210, 150}, false},
                   Probe{{390, 150}, false}, Probe{{260, 150}, true}}) {
    EXPECT_EQ(root.control_at(pr.p) == btn, pr.hit) << pr.p.x << "," << pr.p.y;
  }
  // Local positions arrive untransformed: a press near the turned button's far end is
  // near its local right edge.
  struct Spy : Control {
    glm::vec2 got{-1};
    bool _touch(const UiTouch& e) override {
      got = e.pos;
      return true;
    }
  };
  btn->set_rotation(0);
  auto* spy = place<Spy>(hud, {600, 100, 100, 100});
  spy->set_scale({2, 2});  // about its top-left corner: covers 600..800
  root.touch(TE::press(0, {750, 150}));
  root.touch(TE::release(0, {750, 150}));
  EXPECT_FLOAT_EQ(spy->got.x, 75);
  EXPECT_FLOAT_EQ(spy->got.y, 25);

  // A clipping parent hides the part of its child that sticks out, for touches too.
  auto* frame = place<Control>(hud, {0, 400, 100, 100});
  frame->set_mouse_filter(MouseFilter::Ignore);
  auto* wide = place<Button>(frame, {0, 0, 300, 100});
  EXPECT_EQ(root.control_at({250, 450}), wide);
  frame->set_clip_children(true);
  EXPECT_EQ(root.control_at({250, 450}), nullptr);
  EXPECT_EQ(root.control_at({50, 450}), wide);
  // Hidden controls are not hit.
  wide->hide();
  EXPECT_EQ(root.control_at({50, 450}), nullptr);
}

struct ScrollFixture : InputFixture {
  ScrollContainer* scroll = nullptr;
  std::vector<Button*> rows;
  Counter fired;
  ScrollFixture() {
    scroll = place<ScrollContainer>(hud, {100, 100, 300, 300});
    auto* col = scroll->add<VBoxContainer>();
    for (int i = 0; i < 10; ++i) {
      auto* b = col->add<Button>();
      b->set_custom_minimum_size({0, 100});
      fired.hook(b->pressed);
      rows.push_back(b);
    }
  }
};

TEST_F(ScrollFixture, ATapPressesTheRowAndADragScrollsInstead) {
  tap({200, 150});
  EXPECT_EQ(fired.n, 1);
  EXPECT_EQ(scroll->scroll(), 0);

  // Small wobble under the threshold: still a tap.
  root.touch(TE::press(0, {200, 150}));
  root.touch(TE::drag(0, {203, 144}, {3, -6}));
  root.touch(TE::release(0, {203, 144}));
  EXPECT_EQ(fired.n, 2);

  // A real drag: the row's press is cancelled (shown up again), the list follows the
  // finger from where it went down, and the release fires nothing.
  root.touch(TE::press(0, {200, 350}));
  EXPECT_EQ(rows[2]->state(), Button::State::Pressed);
  root.touch(TE::drag(0, {200, 330}, {0, -20}));
  EXPECT_EQ(rows[2]->state(), Button::State::Normal);
  EXPECT_EQ(root.captured(0), scroll);
  EXPECT_FLOAT_EQ(scroll->scroll(), 20);
  root.touch(TE::drag(0, {200, 200}, {0, -130}));
  EXPECT_FLOAT_EQ(scroll->scroll(), 150);
  root.touch(TE::release(0, {200, 200}));
  EXPECT_EQ(fired.n, 2);
  EXPECT_TRUE(scene.empty());

  // Dragging past the end stops at the end.
  root.touch(TE::press(0, {200, 380}));
  root.touch(TE::drag(0, {200, -2000}, {0, -2380}));
  root.touch(TE::release(0, {200, -2000}));
  EXPECT_FLOAT_EQ(scroll->scroll(), scroll->max_scroll());
  EXPECT_FLOAT_EQ(scroll->max_scroll(), 700);
}

TEST_F(ScrollFixture, AReleasedFlingGlidesAndSlowsDown) {
  root.touch(TE::press(0, {200, 380}));
  for (int i = 1; i <= 5; ++i) {
    root.process(1.0 / 60);
    root.touch(TE::drag(0, {200, 380.0f - 30.0f * float(i)}, {0, -30}));
  }
  root.touch(TE::release(0, {200, 230}));
  float at_release = scroll->scroll();
  root.process(1.0 / 60);
  float step1 = scroll->scroll() - at_release;
  EXPECT_GT(step1, 0.0f);
  for (int i = 0; i < 30; ++i) root.process(1.0 / 60);
  float later = scroll->scroll();
  root.process(1.0 / 60);
  EXPECT_LT(scroll->scroll() - later, step1);  // slower
  // A new touch stops the glide at once, and presses no row.
  root.touch(TE::press(0, {200, 200}));
  EXPECT_EQ(root.captured(0), scroll);
  float held = scroll->scroll();
  root.process(1.0 / 60);
  EXPECT_EQ(scroll->scroll(), held);
  root.touch(TE::release(0, {200, 200}));
}

TEST_F(InputFixture, AControlFreedMidTouchSwallowsTheRestOfIt) {
  auto* under = place<Button>(hud, {100, 100, 200, 200});
  Counter under_fired;
  under_fired.hook(under->pressed);
  auto* overlay = dialogs->add<Control>();
  overlay->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  auto* btn = place<Button>(overlay, {100, 100, 200, 200});
  // The button frees its whole dialog from its own press handler.
  btn->button_down.connect(nullptr, [overlay] { overlay->queue_free(); });

  EXPECT_TRUE(root.touch(TE::press(0, {150, 150})));
  root.process(0.016);  // the frame ends: the dialog is gone
  EXPECT_EQ(dialogs->child_control_count(), 0u);
  EXPECT_EQ(root.captured(0), nullptr);
  EXPECT_TRUE(root.touch(TE::drag(0, {160, 160}, {10, 10})));
  EXPECT_TRUE(root.touch(TE::release(0, {160, 160})));
  EXPECT_EQ(under_fired.n, 0);  // the rest of the touch went nowhere
  EXPECT_TRUE(scene.empty());
  // The next touch is ordinary again.
  tap({150, 150});
  EXPECT_EQ(under_fired.n, 1);

  // Hidden mid-touch: its press is cancelled and nothing fires.
  Counter fired;
  fired.hook(under->pressed);
  root.touch(TE::press(0, {150, 150}));
  under->hide();
  root.touch(TE::release(0, {150, 150}));
  EXPECT_EQ(fired.n, 0);
  EXPECT_EQ(under->state(), Button::State::Normal);
}

TEST_F(InputFixture, HoverFollowsTheMouseAndShowsOnButtons) {
  auto* btn = place<Button>(hud, {100, 100, 200, 100});
  root.touch(TE::hover({150, 150}));
  EXPECT_EQ(btn->state(), Button::State::Hover);
  EXPECT_EQ(root.hovered(), btn);
  root.touch(TE::hover({500, 500}));
  EXPECT_EQ(btn->state(), Button::State::Normal);
  EXPECT_EQ(root.hovered(), nullptr);
}

TEST(ControlTree, EveryControlEnteringTheSceneTreeIsAnnounced) {
  // The game hooks this to give every button its click.
  SceneTree tree;
  std::vector<Control*> seen;
  auto owner = std::make_unique<Trackable>();
  Control::any_entered_tree().connect(owner.get(), [&](Control* c) { seen.push_back(c); });
  auto* root = tree.root()->make_child<UiRoot>();
  Control* hud = root->add_layer("hud");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], hud);
  // Built off-screen, then added whole: each control is announced once it is on screen,
  // parents first, and can be told apart by its metadata at that moment.
  auto row = std::make_unique<HBoxContainer>();
  Button* quiet = row->add<Button>("net");
  quiet->set_meta("silent", true);
  Button* loud = row->add<Button>("ok");
  EXPECT_EQ(seen.size(), 1u);
  std::vector<bool> silent;
  Control::any_entered_tree().connect(owner.get(), [&](Control* c) {
    if (dynamic_cast<Button*>(c)) silent.push_back(c->meta_or<bool>("silent", false));
  });
  auto* raw = hud->add_child(std::move(row));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1], raw);
  EXPECT_EQ(seen[2], quiet);
  EXPECT_EQ(seen[3], loud);
  EXPECT_EQ(silent, (std::vector<bool>{true, false}));
  // The connections end with their owner.
  owner.reset();
  hud->add<Button>();
  EXPECT_EQ(seen.size(), 4u);
}

TEST(ControlTree, APopInTweenScalesAboutTheCentreAndStopsWhenTheCardIsFreed) {
  test::FixedTextScope text;
  SceneTree tree;
  auto* root = tree.root()->make_child<UiRoot>();
  root->set_window_size({1280, 720});
  auto* center = root->add_layer("dialogs")->add<CenterContainer>();
  center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  auto* card = center->add<Button>();
  card->set_custom_minimum_size({400, 200});
  // The pivot follows the card's centre whenever it is resized.
  card->resized.connect(card, [card] { card->set_pivot(card->size() * 0.5f); });
  card->set_alpha(0.0f);
  card->set_scale({0.96f, 0.96f});
  auto tw = card->create_tween();
  tw->tween_float(
      [c = UiHandle<Control>(card)](float a) {
        if (c.get()) c->set_alpha(a);
      },
      0.0f, 1.0f, 0.18);
  tw->parallel()
      ->tween_vec2(
          [c = UiHandle<Control>(card)](glm::vec2 s) {
            if (c.get()) c->set_scale(s);
          },
          {0.96f, 0.96f}, {1, 1}, 0.3)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out);
  root->layout();
  EXPECT_EQ(card->pivot(), glm::vec2(200, 100));
  // Scaled about its centre: the corners pull in, the centre stays put.
  EXPECT_NE(root->control_at({441, 261}), card);  // the centring box beneath
  EXPECT_EQ(root->control_at({640, 360}), card);
  tree.step(0.1);
  EXPECT_GT(card->alpha(), 0.0f);
  EXPECT_LT(card->alpha(), 1.0f);
  tree.step(0.25);
  EXPECT_FLOAT_EQ(card->alpha(), 1.0f);
  EXPECT_NEAR(card->scale().x, 1.0f, 1e-5);
  EXPECT_EQ(root->control_at({441, 261}), card);

  // Freed halfway through another tween: the tween ends with it.
  auto tw2 = card->create_tween();
  tw2->tween_float(
      [c = UiHandle<Control>(card)](float a) {
        if (c.get()) c->set_alpha(a);
      },
      1.0f, 0.0f, 1.0);
  tree.step(0.5);
  card->queue_free();
  tree.step(0.016);
  tree.step(0.6);
  EXPECT_EQ(center->child_control_count(), 0u);
}

TEST(ControlTree, InASceneTreeTheRootStepsControlsAndFreesAtTheEndOfTheFrame) {
  SceneTree tree;
  auto* root = tree.root()->make_child<UiRoot>();
  root->set_window_size({1280, 720});
  Control* hud = root->add_layer("hud");
  struct Ticker : Control {
    double t = 0;
    Ticker() { set_ui_processing(true); }
    void _ui_process(double dt) override { t += dt; }
  };
  auto* tick = hud->add<Ticker>();
  auto* btn = hud->add<Button>("x");
  btn->set_anchors_and_offsets_preset(LayoutPreset::TopLeft);
  btn->pressed.connect(nullptr, [btn] { btn->queue_free(); });
  tree.step(0.5);
  EXPECT_DOUBLE_EQ(tick->t, 0.5);
  root->touch(UiTouch::press(0, {5, 5}));
  root->touch(UiTouch::release(0, {5, 5}));
  EXPECT_EQ(hud->child_control_count(), 2u);  // still there until the frame ends
  tree.step(0.016);
  EXPECT_EQ(hud->child_control_count(), 1u);
}

TEST_F(InputFixture, CanvasUnitsAndSafeArea) {
  root.set_window_size({2400, 1080});
  EXPECT_FLOAT_EQ(root.canvas_size().x, 1600);
  EXPECT_FLOAT_EQ(root.canvas_size().y, 720);
  EXPECT_FLOAT_EQ(root.pixel_scale(), 1.5f);
  // Window pixels become units.
  auto* btn = place<Button>(hud, {100, 100, 100, 100});
  Counter fired;
  fired.hook(btn->pressed);
  root.touch_pixels(TE::press(0, {225, 225}));
  root.touch_pixels(TE::release(0, {225, 225}));
  EXPECT_EQ(fired.n, 1);

  // Desktop: no safe area.
  Sides none = root.safe_area();
  EXPECT_EQ(none, Sides());
  // A phone with a notch at the left and a home bar at the bottom.
  struct Phone : UiPlatform {
    Rect2 safe_area_pixels() override { return Rect2(90, 0, 2400 - 90, 1080 - 60); }
  };
  root.set_platform(std::make_shared<Phone>());
  Sides s = root.safe_area();
  EXPECT_FLOAT_EQ(s.left, 60);
  EXPECT_FLOAT_EQ(s.right, 0);
  EXPECT_FLOAT_EQ(s.bottom, 40);
  // A screen may override it (the screenshot harness's fixed insets).
  root.set_safe_area_provider([] { return Sides(108, 0, 108, 38); });
  EXPECT_EQ(root.safe_area(), Sides(108, 0, 108, 38));
}

}  // namespace
}  // namespace eng

// What the controls record into the canvas: modulation, visibility, clipping, layers.
// Covers: engine/ui/control.cpp, ui_root.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/ui_root.h"
#include "fake_text.h"

namespace eng {
namespace {

// Every test runs on a fresh instance, with a 1280 x 720 root and a single layer to hang controls
// on. A test builds a small tree, records it into an empty list and reads the result back as
// vertex colours or clip counts. The text scope is declared before the root, so it is set up first
// and outlives the controls.
struct RecordFixture : ::testing::Test {
  test::FixedTextScope text;
  UiRoot root;
  Control* layer = nullptr;
  RecordFixture() {
    root.set_window_size({1280, 720});
    layer = root.add_layer("ui");
  }
  // Border and corner radius are reset so that the background colour is the one the tests read
  // back.
  static StyleBox solid(glm::vec4 c) {
    StyleBox s;
    s.bg_color = c;
    s.border = Sides();
    s.radius = CornerRadii(0);
    return s;
  }
  // The rect is position and size, while offsets are edges: {10, 10, 50, 50} becomes 10, 10, 60,
  // 60.
  PanelContainer* panel(Control* parent, Rect2 r, glm::vec4 color) {
    auto* p = parent->add<PanelContainer>(solid(color));
    p->set_anchors_preset(LayoutPreset::TopLeft);
    p->set_offsets(r.left(), r.top(), r.right(), r.bottom());
    return p;
  }
  // Colours of the recorded vertices, unpacked (RGBA8).
  static std::vector<glm::u8vec4> colors(const DrawList& dl) {
    std::vector<glm::u8vec4> out;
    // Red sits in the lowest byte and alpha in the highest, so 0xff0000ff unpacks to (255, 0, 0,
    // 255). Recording order is kept: front() belongs to what was drawn first, back() to what was
    // drawn last.
    for (const CanvasVertex& v : dl.vertices())
      out.push_back(glm::u8vec4(v.color & 0xff, (v.color >> 8) & 0xff, (v.color >> 16) & 0xff,
                                v.color >> 24));
    return out;
  }
};

TEST_F(RecordFixture, ModulateReachesChildrenSelfModulateOnlyTheControl) {
  auto* outer = panel(layer, {0, 0, 200, 200}, {1, 1, 1, 1});
  auto* inner = outer->add<Control>();  // a free holder inside the panel: fills it
  auto* child = panel(inner, {10, 10, 50, 50}, {1, 1, 1, 1});
  (void)child;
  DrawList plain;
  root.record(plain);
  // Only the two panels draw, both with the same kind of style, so each accounts for half the
  // vertices.
  size_t per_panel = plain.vertices().size() / 2;
  ASSERT_GT(per_panel, 0u);

  outer->set_self_modulate({1, 0, 0, 1});
  DrawList self;
  root.record(self);
  auto c = colors(self);
  ASSERT_EQ(c.size(), 2 * per_panel);
  EXPECT_EQ(c.front(), glm::u8vec4(255, 0, 0, 255));     // the panel itself, red
  EXPECT_EQ(c.back(), glm::u8vec4(255, 255, 255, 255));  // its child untouched

  // Back to white, so the green below is the only tint in effect.
  outer->set_self_modulate({1, 1, 1, 1});
  outer->set_modulate({0, 1, 0, 0.5f});
  DrawList mod;
  root.record(mod);
  c = colors(mod);
  EXPECT_EQ(c.front().r, 0);
  EXPECT_EQ(c.back().r, 0);  // the child too
  // Half of 255 is 127.5, hence the tolerance of one.
  EXPECT_NEAR(c.back().a, 128, 1);

  // Fully transparent or hidden subtrees record nothing.
  outer->set_modulate({1, 1, 1, 0});
  DrawList none;
  root.record(none);
  EXPECT_TRUE(none.empty());
  // Made opaque again first, so that an empty list can only be due to hide().
  outer->set_modulate({1, 1, 1, 1});
  outer->hide();
  DrawList hidden;
  root.record(hidden);
  EXPECT_TRUE(hidden.empty());
}

TEST_F(RecordFixture, ClippingChildrenAddsAClipAndLayersGoToCanvasLayers) {
  auto* frame = panel(layer, {0, 0, 100, 100}, {1, 1, 1, 1});
  panel(frame, {0, 0, 300, 300}, {0, 0, 1, 1});
  DrawList a;
  root.record(a);
  // Compared as a baseline, since a list may hold clips before the frame asks for one.
  size_t clips_without = a.clips().size();
  frame->set_clip_children(true);
  DrawList b;
  root.record(b);
  EXPECT_GT(b.clips().size(), clips_without);

  Control* top = root.add_layer("dialogs", 5);
  panel(top, {0, 0, 10, 10}, {1, 1, 1, 1});
  Canvas canvas;
  canvas.set_viewport({1280, 720});
  canvas.begin_frame();
  root.record(canvas);
  auto layers = canvas.layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->order, 0);
  EXPECT_EQ(layers[1]->order, 5);
  EXPECT_FALSE(layers[0]->list.empty());
  top->hide();
  canvas.begin_frame();
  root.record(canvas);  // same canvas layers, the hidden one marked so
  layers = canvas.layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_FALSE(layers[1]->visible);
  EXPECT_TRUE(layers[1]->list.empty());
}

TEST_F(RecordFixture, ALongScrolledListRecordsOnlyTheRowsThatCanShow) {
  auto* scroll = layer->add<ScrollContainer>();
  scroll->set_anchors_preset(LayoutPreset::TopLeft);
  scroll->set_offsets(0, 0, 400, 300);
  // An indicator's colour would be counted by reds() as if it were a row.
  scroll->set_show_indicator(false);
  auto* col = scroll->add<VBoxContainer>();
  std::vector<PanelContainer*> rows;
  for (int i = 0; i < 100; ++i) {
    // Red carries the row number: row 40 is stored as 0.40 * 255 = 102. Neighbouring rows lie
    // about 2.55 steps apart, so rounding to a byte cannot mix them up.
    auto* r = col->add<PanelContainer>(solid({float(i) / 100.0f, 1, 1, 1}));
    r->set_custom_minimum_size({0, 50});
    rows.push_back(r);
  }
  // Records afresh on each call and turns red back into row numbers, 102 / 255 * 100 = 40. The set
  // folds a row's many vertices into one entry, so its size counts rows.
  auto reds = [&]() {
    DrawList dl;
    root.record(dl);
    std::set<int> seen;
    for (auto c : colors(dl)) seen.insert(int(std::lround(c.r / 255.0f * 100.0f)));
    return seen;
  };
  std::set<int> top = reds();
  // Six rows show (300 / 50), one more row each side of margin: rows 0..7.
  EXPECT_TRUE(top.count(0) && top.count(5));
  EXPECT_FALSE(top.count(20));
  EXPECT_LE(top.size(), 9u);
  // 2000 / 50 puts row 40 at the top, well short of the end at 100 * 50 - 300 = 4700.
  scroll->set_scroll(2000);  // rows 40..45 show
  std::set<int> mid = reds();
  EXPECT_TRUE(mid.count(40) && mid.count(45));
  EXPECT_FALSE(mid.count(0));
  EXPECT_FALSE(mid.count(60));
  // Without clipping nothing is left out.
  scroll->set_clip_children(false);
  EXPECT_EQ(reds().size(), 100u);
}

TEST_F(RecordFixture, ButtonContentDoesNotWidenIt) {
  auto* b = layer->add<Button>("");
  b->set_custom_minimum_size({100, 60});
  auto* content = b->add<Control>();
  // Larger than the button both ways, so either dimension leaking into its minimum would show.
  content->set_custom_minimum_size({400, 80});
  EXPECT_EQ(b->minimum_size(), glm::vec2(100, 60));
  b->set_anchors_preset(LayoutPreset::TopLeft);
  root.layout();
  EXPECT_EQ(b->size(), glm::vec2(100, 60));
  EXPECT_EQ(content->size(), glm::vec2(400, 80));  // it overhangs; the button keeps its size
}

}  // namespace
}  // namespace eng

// Container layout: boxes, grids, margins and panels, anchors, labels that wrap or shrink, scroll
// content, and a layout that runs only when something changed.
// Covers: engine/ui/box_container.cpp, grid_container.cpp, margin_container.cpp,
// center_container.cpp, panel_container.cpp, scroll_container.cpp, control.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/ui_root.h"
#include "fake_text.h"

namespace eng {
namespace {

// A root with one layer over a 1280 x 720 canvas and the fixed-advance text.
struct LayoutFixture : ::testing::Test {
  test::FixedTextScope text;
  UiRoot root;
  Control* layer = nullptr;
  LayoutFixture() {
    root.set_window_size({1280, 720});
    layer = root.add_layer("ui");
  }
  // A plain child with a minimum size.
  static Control* block(Control* parent, glm::vec2 min, int hflags = SIZE_FILL,
                        int vflags = SIZE_FILL, float ratio = 1.0f) {
    auto* c = parent->add<Control>();
    c->set_custom_minimum_size(min);
    c->set_h_size_flags(hflags);
    c->set_v_size_flags(vflags);
    c->set_stretch_ratio(ratio);
    return c;
  }
  // Puts `c` at the top left with a fixed size (a free child of the layer).
  static void pin(Control* c, glm::vec2 size) {
    c->set_anchors_preset(LayoutPreset::TopLeft);
    c->set_offsets(0, 0, size.x, size.y);
  }
};

void expect_rect(const Control* c, Rect2 r, const char* what) {
  EXPECT_FLOAT_EQ(c->position().x, r.pos.x) << what;
  EXPECT_FLOAT_EQ(c->position().y, r.pos.y) << what;
  EXPECT_FLOAT_EQ(c->size().x, r.size.x) << what;
  EXPECT_FLOAT_EQ(c->size().y, r.size.y) << what;
}

struct BoxChild {
  glm::vec2 min;
  int hflags, vflags;
  float ratio;
  Rect2 expect;
};
struct BoxCase {
  const char* name;
  bool vertical;
  float sep;
  BoxContainer::Align align;
  glm::vec2 box;
  std::vector<BoxChild> kids;
};

TEST_F(LayoutFixture, BoxesShareSpaceByFlagsRatiosAndAlignment) {
  const int F = SIZE_FILL, E = SIZE_EXPAND, EF = SIZE_EXPAND_FILL, C = SIZE_SHRINK_CENTER,
            END = SIZE_SHRINK_END;
  using A = BoxContainer::Align;
  const std::vector<BoxCase> cases = {
      {"row of fixed children at the start",
       false,
       10,
       A::Begin,
       {300, 50},
       {{{40, 20}, F, F, 1, {0, 0, 40, 50}}, {{60, 30}, F, F, 1, {50, 0, 60, 50}}}},
      {"row centred",
       false,
       10,
       A::Center,
       {300, 50},
       {{{40, 20}, F, F, 1, {95, 0, 40, 50}}, {{60, 30}, F, F, 1, {145, 0, 60, 50}}}},
      {"row at the end",
       false,
       0,
       A::End,
       {300, 50},
       {{{40, 20}, F, F, 1, {200, 0, 40, 50}}, {{60, 30}, F, F, 1, {240, 0, 60, 50}}}},
      {"one expander takes the free width, alignment ignored",
       false,
       10,
       A::Center,
       {300, 50},
       {{{40, 20}, F, F, 1, {0, 0, 40, 50}}, {{60, 30}, EF, F, 1, {50, 0, 250, 50}}}},
      {"expanders by ratio 1:3",
       false,
       0,
       A::Begin,
       {400, 50},
       {{{0, 0}, EF, F, 1, {0, 0, 100, 50}}, {{0, 0}, EF, F, 3, {100, 0, 300, 50}}}},
      {"an expander below its minimum keeps it, the rest share what is left",
       false,
       0,
       A::Begin,
       {400, 50},
       {{{300, 0}, EF, F, 1, {0, 0, 300, 50}}, {{0, 0}, EF, F, 1, {300, 0, 100, 50}}}},
      {"cross-axis shrink flags",
       false,
       0,
       A::Begin,
       {300, 50},
       {{{40, 20}, F, 0, 1, {0, 0, 40, 20}},
        {{40, 20}, F, C, 1, {40, 15, 40, 20}},
        {{40, 20}, F, END, 1, {80, 30, 40, 20}}}},
      {"expanding without fill sits centred in its share",
       false,
       0,
       A::Begin,
       {300, 50},
       {{{100, 10}, F, F, 1, {0, 0, 100, 50}}, {{40, 10}, E | C, F, 1, {180, 0, 40, 50}}}},
      {"column with separation",
       true,
       8,
       A::Begin,
       {100, 300},
       {{{50, 40}, F, F, 1, {0, 0, 100, 40}}, {{30, 60}, 0, F, 1, {0, 48, 30, 60}}}},
      {"column with an expander at the bottom",
       true,
       0,
       A::Begin,
       {100, 300},
       {{{50, 40}, F, F, 1, {0, 0, 100, 40}}, {{30, 60}, F, EF, 1, {0, 40, 100, 260}}}},
  };
  for (const BoxCase& bc : cases) {
    auto* box = layer->add<BoxContainer>(bc.vertical, bc.sep);
    box->set_alignment(bc.align);
    pin(box, bc.box);
    std::vector<Control*> kids;
    for (const BoxChild& k : bc.kids)
      kids.push_back(block(box, k.min, k.hflags, k.vflags, k.ratio));
    root.layout();
    for (size_t i = 0; i < kids.size(); ++i) expect_rect(kids[i], bc.kids[i].expect, bc.name);
    layer->remove_child(box);
  }
}

TEST_F(LayoutFixture, BoxMinimumSizeSumsAlongAndTakesTheMaxAcross) {
  auto* row = layer->add<HBoxContainer>(6.0f);
  block(row, {40, 20});
  block(row, {60, 35});
  block(row, {10, 5});
  EXPECT_EQ(row->minimum_size(), glm::vec2(40 + 60 + 10 + 12, 35));
  auto* col = layer->add<VBoxContainer>(4.0f);
  block(col, {40, 20});
  block(col, {60, 35});
  EXPECT_EQ(col->minimum_size(), glm::vec2(60, 59));
  // A box placed smaller than its minimum grows to it.
  pin(row, {10, 10});
  root.layout();
  EXPECT_EQ(row->size(), glm::vec2(122, 35));
}

TEST_F(LayoutFixture, HiddenChildrenTakeNoSpaceAndComeBack) {
  auto* row = layer->add<HBoxContainer>(10.0f);
  pin(row, {400, 40});
  Control* a = block(row, {50, 10});
  Control* b = block(row, {70, 10});
  Control* c = block(row, {30, 10});
  root.layout();
  EXPECT_EQ(c->position().x, 140);
  b->hide();
  root.layout();
  EXPECT_EQ(row->minimum_size().x, 90);
  EXPECT_EQ(c->position().x, 60);  // no gap, no separation for the hidden one
  EXPECT_EQ(a->position().x, 0);
  b->show();
  root.layout();
  EXPECT_EQ(c->position().x, 140);
  EXPECT_EQ(b->size().x, 70);
}

TEST_F(LayoutFixture, GridColumnsRowsSeparationsAndExpandingColumns) {
  auto* grid = layer->add<GridContainer>(3, 10.0f, 6.0f);
  pin(grid, {0, 0});
  // Column widths: max of 40/20 = 40, 30/50 = 50, 10; rows 20/25/30 -> 30, then 12.
  std::vector<Control*> k = {block(grid, {40, 20}), block(grid, {30, 25}), block(grid, {10, 30}),
                             block(grid, {20, 12}), block(grid, {50, 5})};
  root.layout();
  EXPECT_EQ(grid->size(), glm::vec2(40 + 50 + 10 + 20, 30 + 12 + 6));
  expect_rect(k[0], {0, 0, 40, 30}, "cell 0");
  expect_rect(k[1], {50, 0, 50, 30}, "cell 1");
  expect_rect(k[2], {110, 0, 10, 30}, "cell 2");
  expect_rect(k[3], {0, 36, 40, 12}, "cell 3");
  expect_rect(k[4], {50, 36, 50, 12}, "cell 4");

  // A column with an expanding child takes the extra width; a shrinking child keeps its
  // own width inside its cell.
  k[1]->set_h_size_flags(SIZE_EXPAND | SIZE_SHRINK_CENTER);
  pin(grid, {220, 0});
  root.layout();
  EXPECT_EQ(grid->size().x, 220);
  expect_rect(k[1], {110, 0, 30, 30}, "centred in a 150 wide column");
  expect_rect(k[2], {210, 0, 10, 30}, "last column pushed right");
  expect_rect(k[4], {50, 36, 150, 12}, "fill takes the widened column");
}

TEST_F(LayoutFixture, MarginsAndPanelContentMarginsAddUp) {
  auto* m = layer->add<MarginContainer>(Sides(10, 20, 30, 40));
  pin(m, {0, 0});
  Control* inner = block(m, {100, 50});
  StyleBox box;
  box.content_margin = Sides(5, 6, 7, 8);
  auto* p = layer->add<PanelContainer>(box);
  p->set_margins(1, 1, 1, 1);
  pin(p, {300, 200});
  Control* pin_child = block(p, {10, 10}, SIZE_SHRINK_END, SIZE_SHRINK_CENTER);
  root.layout();
  EXPECT_EQ(m->size(), glm::vec2(140, 110));
  expect_rect(inner, {10, 20, 100, 50}, "inside margins");
  // Inner area: x 6..292, y 7..191.
  expect_rect(pin_child, {282, 7 + 87, 10, 10}, "end / centre inside the panel");
}

struct AnchorCase {
  const char* name;
  LayoutPreset preset;
  float margin;
  Rect2 expect;  // in a 1280 x 720 layer, for a 200 x 100 control
};

TEST_F(LayoutFixture, AnchorPresetsAndGrowDirections) {
  const std::vector<AnchorCase> cases = {
      {"top left", LayoutPreset::TopLeft, 10, {10, 10, 200, 100}},
      {"bottom right", LayoutPreset::BottomRight, 10, {1070, 610, 200, 100}},
      {"centre", LayoutPreset::Center, 0, {540, 310, 200, 100}},
      {"centre bottom", LayoutPreset::CenterBottom, 20, {540, 600, 200, 100}},
      {"full rect", LayoutPreset::FullRect, 16, {16, 16, 1248, 688}},
      {"top wide", LayoutPreset::TopWide, 0, {0, 0, 1280, 100}},
  };
  for (const AnchorCase& ac : cases) {
    auto* c = layer->add<Control>();
    c->set_custom_minimum_size({200, 100});
    c->set_anchors_and_offsets_preset(ac.preset, ac.margin);
    root.layout();
    expect_rect(c, ac.expect, ac.name);
    layer->remove_child(c);
  }

  // A control anchored to a point that grows: the minimum size pushes it the grow way.
  struct Grow {
    GrowDirection dir;
    float x;
  };
  for (Grow g : {Grow{GrowDirection::End, 100}, Grow{GrowDirection::Begin, -20},
                 Grow{GrowDirection::Both, 40}}) {
    auto* c = layer->add<Control>();
    c->set_anchors_preset(LayoutPreset::TopLeft);
    c->set_offsets(100, 0, 100, 0);  // zero width at x = 100
    c->set_custom_minimum_size({120, 10});
    c->set_grow_horizontal(g.dir);
    root.layout();
    EXPECT_EQ(c->position().x, g.x);
    EXPECT_EQ(c->size().x, 120);
    layer->remove_child(c);
  }

  // Anchors follow the canvas when the window changes shape.
  auto* c = layer->add<Control>();
  c->set_custom_minimum_size({200, 100});
  c->set_anchors_and_offsets_preset(LayoutPreset::BottomRight, 10);
  root.set_window_size({1920, 1080});  // canvas stays 1280 x 720
  root.layout();
  EXPECT_EQ(c->position(), glm::vec2(1070, 610));
  root.set_window_size({720, 720});  // square: 720 x 720 units
  root.layout();
  EXPECT_EQ(c->position(), glm::vec2(510, 610));
}

TEST_F(LayoutFixture, WrappedTextGetsItsHeightFromTheWidthItIsGiven) {
  // 20 px text: 10 units a character, lines 25 high.
  const std::string words = "aaaa bbbb cccc dddd eeee";  // 24 characters, 240 wide on one line
  auto* col = layer->add<VBoxContainer>(0.0f);
  pin(col, {100, 0});
  auto* top = col->add<Label>(words);
  top->set_font_size(20);
  top->set_wrap(true);
  Control* below = block(col, {10, 10});
  root.layout();
  // "aaaa bbbb" is 90 wide: lines "aaaa bbbb", "cccc dddd", "eeee".
  EXPECT_EQ(top->size(), glm::vec2(100, 75));
  EXPECT_EQ(below->position().y, 75);
  EXPECT_EQ(col->size().y, 85);

  // Wider column, fewer lines; the column shrinks back.
  pin(col, {250, 0});
  root.layout();
  EXPECT_EQ(top->size().y, 25);
  EXPECT_EQ(col->size().y, 35);

  // A line limit caps the height.
  pin(col, {100, 0});
  top->set_max_lines(2);
  root.layout();
  EXPECT_EQ(top->size().y, 50);

  // In a row, the expanding wrapped label gets the width left by its neighbour.
  auto* row = layer->add<HBoxContainer>(0.0f);
  pin(row, {200, 0});
  block(row, {100, 10});
  auto* side = row->add<Label>(words);
  side->set_font_size(20);
  side->set_wrap(true);
  side->set_h_size_flags(SIZE_EXPAND_FILL);
  root.layout();
  EXPECT_EQ(side->size(), glm::vec2(100, 75));
  EXPECT_EQ(row->size().y, 75);

  // A card in a centring box: as wide as its minimum width, as high as its text needs.
  auto* center = layer->add<CenterContainer>();
  center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  StyleBox card_box;
  card_box.content_margin = Sides(10);
  auto* card = center->add<PanelContainer>(card_box);
  auto* text = card->add<Label>(words);
  text->set_font_size(20);
  text->set_wrap(true);
  text->set_custom_minimum_size({100, 0});
  root.layout();
  EXPECT_EQ(card->size(), glm::vec2(120, 95));
  EXPECT_EQ(card->position(), glm::vec2(580, 312));
}

TEST_F(LayoutFixture, UnwrappedLabelMeasuresItsTextAndCutLabelsMayShrink) {
  auto* l = layer->add<Label>("hello");
  l->set_font_size(20);
  EXPECT_EQ(l->minimum_size(), glm::vec2(50, 25));
  l->set_text("two\nlines!");
  EXPECT_EQ(l->minimum_size(), glm::vec2(60, 50));
  l->set_letter_spacing(2);
  EXPECT_EQ(l->minimum_size().x, 72);
  l->set_text("");
  EXPECT_EQ(l->minimum_size().y, 25);  // an empty label keeps one line's height
  l->set_text("a long title here");
  l->set_overrun(Label::Overrun::Ellipsis);
  EXPECT_EQ(l->minimum_size().x, 0);
  EXPECT_EQ(l->minimum_size().y, 25);
}

// Counts how often a container places its children.
struct CountingBox : VBoxContainer {
  int placed = 0;
  void _layout_children() override {
    ++placed;
    VBoxContainer::_layout_children();
  }
};

TEST_F(LayoutFixture, LayoutRunsOnlyWhenSomethingChangedAndSignalsAfterThePass) {
  auto* outer = layer->add<CountingBox>();
  pin(outer, {200, 200});
  auto* inner = outer->add<CountingBox>();
  auto* sibling = outer->add<CountingBox>();
  Control* leaf = block(inner, {50, 20});
  root.layout();
  int o = outer->placed, i = inner->placed, s = sibling->placed;
  root.layout();
  root.layout();
  EXPECT_EQ(outer->placed, o);
  EXPECT_EQ(inner->placed, i);

  // A change deep inside lays out its chain, not the untouched sibling's subtree.
  leaf->set_custom_minimum_size({50, 40});
  root.layout();
  EXPECT_EQ(inner->placed, i + 1);
  EXPECT_EQ(outer->placed, o + 1);
  EXPECT_EQ(sibling->placed, s);  // same size, nothing to do inside it

  // resized / rect_changed come after the whole pass, with final values.
  glm::vec2 seen_leaf(0), seen_sibling_pos(-1);
  int resized = 0, moved = 0;
  leaf->resized.connect(nullptr, [&] {
    ++resized;
    seen_leaf = leaf->size();
    seen_sibling_pos = sibling->position();
  });
  sibling->rect_changed.connect(nullptr, [&] { ++moved; });
  leaf->set_custom_minimum_size({50, 70});
  root.layout();
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(seen_leaf, glm::vec2(200, 70));
  EXPECT_EQ(seen_sibling_pos, sibling->position());
  root.layout();
  EXPECT_EQ(resized, 1);
}

TEST_F(LayoutFixture, HandlersThatChangeTheLayoutSettleInTheSamePass) {
  // The pattern of a holder that follows the size of what it holds.
  auto* col = layer->add<VBoxContainer>();
  pin(col, {0, 0});
  auto* holder = col->add<Control>();
  auto* paper = holder->add<PanelContainer>();
  auto* text = paper->add<Label>("aaaa bbbb cccc");
  text->set_font_size(20);
  text->set_wrap(true);
  text->set_custom_minimum_size({90, 0});
  int calls = 0;
  paper->resized.connect(nullptr, [&] {
    ++calls;
    holder->set_custom_minimum_size(paper->size());
  });
  Control* after = block(col, {10, 10});
  root.layout();
  EXPECT_FALSE(root.layout_pending());
  EXPECT_EQ(holder->size(), glm::vec2(90, 50));
  EXPECT_EQ(after->position().y, 50);
  EXPECT_EQ(calls, 1);
}

TEST_F(LayoutFixture, ScrollContentTakesTheWidthAndItsOwnHeight) {
  auto* scroll = layer->add<ScrollContainer>();
  pin(scroll, {200, 100});
  auto* col = scroll->add<VBoxContainer>();
  for (int i = 0; i < 5; ++i) block(col, {50, 40});
  root.layout();
  EXPECT_EQ(scroll->minimum_size(), glm::vec2(50, 0));  // scrolls instead of growing
  EXPECT_EQ(col->size(), glm::vec2(200, 200));
  EXPECT_EQ(scroll->max_scroll(), 100);
  scroll->set_scroll(250);
  root.layout();
  EXPECT_EQ(scroll->scroll(), 100);
  EXPECT_EQ(col->position().y, -100);
  // Content that shrinks pulls the offset back in range.
  col->child_control(4)->hide();
  col->child_control(3)->hide();
  root.layout();
  EXPECT_EQ(scroll->scroll(), 20);
}

TEST_F(LayoutFixture, FindChildByNameAndMetadata) {
  auto* a = layer->add<VBoxContainer>();
  a->set_name("Column");
  auto* b = a->add<HBoxContainer>();
  b->set_name("Row");
  auto* c = b->add<Label>("x");
  c->set_name("Alert");
  EXPECT_EQ(layer->find_child("Alert"), c);
  EXPECT_EQ(layer->find_child("Alert", false), nullptr);
  EXPECT_EQ(a->find_child_of<HBoxContainer>("Row"), b);
  EXPECT_EQ(layer->find_child_of<Label>("Row"), nullptr);

  a->set_meta("label", std::string("coins"));
  a->set_meta_control("value", c);
  a->set_meta("color", glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(a->meta_or<std::string>("label", ""), "coins");
  EXPECT_EQ(a->meta_or<int>("label", 7), 7);  // wrong type reads the default
  EXPECT_EQ(a->meta_control_as<Label>("value"), c);
  EXPECT_EQ(a->meta_or<glm::vec4>("color", glm::vec4(0)), glm::vec4(1, 0, 0, 1));
  b->remove_child(c);  // freed: the handle reads null
  EXPECT_EQ(a->meta_control("value"), nullptr);
  EXPECT_FALSE(a->has_meta("missing"));
}

}  // namespace
}  // namespace eng

// The benchmark's report (services/shot_report.*): the exact line formats, the breakdown's walk
// of the tree, and the ablation's hiding by kind in tree order.
#include "services/shot_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"

namespace glim_test {
namespace {

using namespace glim;

// Checks the benchmark's text output and the tree walks behind it. The line functions are fed
// plain numbers and compared letter by letter. The hiding functions run on a small hand-built
// tree: hide_3d and hide_2d hide the nodes of one kind and return them, and show_again takes that
// list to undo it. What counts as a creature or an icon is told through the callbacks in
// ShotKinds. Since hiding changes the tree, a list must be shown again before the next kind is
// counted, unless the test wants the overlap.
TEST(ShotReport, LineFormats) {
  // The values are chosen to show the rounding: 1000 / 12.5 ms gives 80 fps, 4.256 becomes 4.26,
  // 88.6 objects become 89, 152300 primitives become 152k and 140.7 MB become 141.
  const std::map<std::string, double> means = {{"cpu_ms", 4.256}, {"draw_calls", 120.4},
                                               {"objects", 88.6}, {"primitives", 152300.0},
                                               {"vram_mb", 61.2}, {"ram_mb", 140.7}};
  EXPECT_EQ(bench_line("menu", 12.5, means, 171.4),
            "BENCH menu frame_ms=12.50 (80 fps uncapped) cpu_ms=4.26 draw_calls=120 objects=89 "
            "tris=152k vram=61MB ram=141MB ram_peak=171MB");
  // The pairs are {visible, shadow} draw calls, first with everything shown and then with the kind
  // hidden: visible goes 40 to 31 and shadow 12 to 9.
  EXPECT_EQ(ablate_3d_line(Kind3D::Grass, 2, {40, 12}, {31, 9}),
            "ABLATE3D instanced grass  hidden=  2  visible 40 -> 31  shadow 12 -> 9");
  EXPECT_EQ(ablate_3d_line(Kind3D::Creatures, 14, {40, 12}, {26, 12}),
            "ABLATE3D creatures        hidden= 14  visible 40 -> 26  shadow 12 -> 12");
  // The difference keeps its sign when hiding costs draw calls (batches broken apart).
  const struct {
    // The sign shown is with minus before: 27 - 30 gives -3 and 33 - 30 gives +3. No change prints
    // as -0.
    int64_t before, with;
    const char* line;
  } diffs[] = {
      {30, 27, "ABLATE labels               hidden=  5  canvas 30 -> 27  (-3)"},
      {30, 33, "ABLATE labels               hidden=  5  canvas 30 -> 33  (+3)"},
      {30, 30, "ABLATE labels               hidden=  5  canvas 30 -> 30  (-0)"},
  };
  for (const auto& d : diffs)
    EXPECT_EQ(ablate_2d_line(Kind2D::Labels, 5, d.before, d.with), d.line);
}

class Ablation : public ::testing::Test {
 protected:
  eng::SceneTree tree;
  eng::Node* world = nullptr;
  eng::UiRoot* ui = nullptr;
  ShotKinds kinds;

  // The instance count is what tells grass from other instanced nodes, so it is the one thing a
  // test picks here.
  eng::MultiMeshInstance3D* instanced(eng::Node* parent, int count) {
    auto mm = std::make_shared<eng::MultiMesh>();
    mm->mesh = eng::make_mesh(eng::box_arrays({0.1f, 0.1f, 0.1f}));
    mm->set_instance_count(count);
    auto* n = parent->make_child<eng::MultiMeshInstance3D>(mm);
    return n;
  }
  eng::MeshInstance3D* mesh(eng::Node* parent, const char* name) {
    auto* m = parent->make_child<eng::MeshInstance3D>(name);
    m->mesh = eng::make_mesh(eng::box_arrays({1, 1, 1}));
    return m;
  }

  void SetUp() override {
    world = tree.root()->make_child<eng::Node3D>("world");
    // A creature is known by its group and an icon by a name that starts with "icon". The callback
    // for pictures stays unset on purpose of the last 2D count.
    kinds.is_creature = [](const eng::Node& n) { return n.is_in_group("creature"); };
    kinds.is_icon = [](const eng::Node& n) { return n.name().rfind("icon", 0) == 0; };
    ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_window_size({1280, 720});
  }
  static int count(const std::vector<eng::Weak<eng::Node>>& v) { return int(v.size()); }
};

TEST_F(Ablation, ThreeDKindsHideInTreeOrderAndComeBack) {
  // The border lies between these two: 301 instances are grass, 300 are not.
  instanced(world, 301);                          // grass
  instanced(world, 300);                          // not grass
  world->make_child<eng::MultiMeshInstance3D>();  // no instances set
  auto* bug = world->make_child<eng::Node3D>("bug");
  bug->add_to_group("creature");
  eng::MeshInstance3D* body = mesh(bug, "body");
  mesh(body, "leg");  // inside the body
  eng::MeshInstance3D* stone = mesh(world, "stone");
  mesh(world, "hidden_rock")->set_visible(false);

  // OtherInstanced finds the 300 and the node without instances. Meshes finds body and stone: leg
  // sits inside body, which is hidden first, and hidden_rock was not visible to begin with.
  const struct {
    Kind3D kind;
    int hidden;
  } cases[] = {
      {Kind3D::Grass, 1}, {Kind3D::OtherInstanced, 2}, {Kind3D::Creatures, 1}, {Kind3D::Meshes, 2}};
  for (const auto& c : cases) {
    auto hidden = hide_3d(tree.root(), c.kind, kinds);
    EXPECT_EQ(count(hidden), c.hidden) << int(c.kind);
    // Needed between the rows: with the creature still hidden, the row for meshes would find just
    // the stone.
    show_again(hidden);
  }
  // Everything shown again; the hidden rock stays hidden and never counted.
  EXPECT_TRUE(bug->visible() && body->visible() && stone->visible());
  EXPECT_FALSE(world->find_child_as<eng::MeshInstance3D>("hidden_rock")->visible());

  // With the creature hidden, its meshes are not shown and not counted again.
  auto creatures = hide_3d(tree.root(), Kind3D::Creatures, kinds);
  // Just the stone is left, because body and leg lie under the hidden creature.
  EXPECT_EQ(count(hide_3d(tree.root(), Kind3D::Meshes, kinds)), 1);
  show_again(creatures);
}

TEST_F(Ablation, TwoDKindsAndTheBreakdown) {
  eng::Control* layer = ui->add_layer("scene", 0);
  auto* panel = layer->add<eng::PanelContainer>();
  panel->add<eng::Label>("inside");
  layer->add<eng::Label>("title");
  layer->add<eng::Button>("Play");
  layer->add<eng::Control>()->set_name("icon_leaf");
  auto* gone = layer->add<eng::Label>("hidden");
  gone->set_visible(false);

  EXPECT_EQ(count(hide_2d(tree.root(), Kind2D::Icons, kinds)), 1);
  auto panels = hide_2d(tree.root(), Kind2D::Panels, kinds);
  EXPECT_EQ(count(panels), 1);
  // The label in the panel is out of sight while the panel is hidden, and the last label was
  // hidden from the start.
  EXPECT_EQ(count(hide_2d(tree.root(), Kind2D::Labels, kinds)), 1);  // only the title now
  show_again(panels);
  EXPECT_EQ(count(hide_2d(tree.root(), Kind2D::Pictures, kinds)), 0);  // nobody says what they are

  // A fresh tree for the breakdown's counts.
  eng::SceneTree t2;
  auto* w = t2.root()->make_child<eng::Node3D>("w");
  auto* sun = w->make_child<eng::DirectionalLight3D>("Sun");
  sun->light.shadow = true;
  w->make_child<eng::OmniLight3D>("Lamp")->set_visible(false);
  for (const char* n : {"a", "b", "c"}) mesh(w, n);
  mesh(w, "off")->set_visible(false);
  // Still visible but without a shadow. Together with the hidden "off" this leaves a and c as the
  // two that cast one.
  w->find_child_as<eng::MeshInstance3D>("b")->cast_shadow = false;
  auto* studio = t2.root()->make_child<eng::SubView>(glm::ivec2(256, 128), "Studio");
  studio->update_mode = eng::UpdateMode::Once;
  auto* u2 = t2.root()->make_child<eng::UiRoot>();
  u2->set_window_size({1280, 720});
  u2->add_layer("hud")->add<eng::Label>("x");

  const std::vector<std::string> lines = breakdown_lines(t2.root(), kinds);
  // Compares whole lines, so a change in spacing or wording fails as well as a wrong number.
  auto has = [&lines](const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  };
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("BREAK main: visible=", 0), 0u);
  EXPECT_TRUE(has("BREAK light directional Sun shadow=true"));
  EXPECT_FALSE(has("BREAK light point Lamp shadow=false"));  // not shown
  // The total includes the hidden mesh, hence 4, while the line by surface count below lists the
  // three that are shown.
  EXPECT_TRUE(has("BREAK mesh instances=4 casting shadows=2"));
  EXPECT_TRUE(has("BREAK      3  mesh x1 surf"));
  // The update mode is printed as its number: Once appears as 1.
  EXPECT_TRUE(has("BREAK subview " + studio->path() + " size=(256, 128) update=1"));
  EXPECT_TRUE(has("BREAK canvas: labels=1 with material=0 scripted={Control: 1, Label: 1}"));
  EXPECT_TRUE(has("BREAK multimesh=0 particles=0"));
}

}  // namespace
}  // namespace glim_test

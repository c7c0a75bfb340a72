// Covers garden/world and garden/garden_hooks: the cell grid from the seed, zones at the cell
// borders, streaming in and out, what each biome builds, and the creatures a cell spawns.
#include "garden/world.h"

#include <gtest/gtest.h>

#include <set>

#include "art/creature.h"
#include "garden/garden_hooks.h"
#include "scenery_fixture.h"
#include "state/bug_db.h"

namespace glim {
namespace {

using garden_test::SceneryRoot;

// A world with its hooks and a parent node for creatures, without a whole garden scene. Members
// are initialised in declaration order, so garden must stay before bugs and world, which are its
// children, and bugs before hooks, which takes the pointer.
struct WorldRig {
  eng::Node garden;
  eng::Node* bugs = garden.make_child<eng::Node>("Bugs");
  GardenHooks hooks{bugs};
  World* world = garden.make_child<World>();
  explicit WorldRig(int64_t seed) { world->setup(&hooks, seed); }
  // One streaming check at the point.
  void check_at(glm::vec2 p) { world->update({p.x, 0.0f, p.y}, World::CHECK_EVERY); }
  // Copies the cell ids into ordered pairs, so a test can compare the whole loaded set at once,
  // whatever order the world keeps it in.
  std::set<std::pair<int, int>> loaded() const {
    std::set<std::pair<int, int>> out;
    for (const auto& [c, w] : world->loaded()) out.insert({c.x, c.z});
    return out;
  }
  int creatures_of(CellId c) const {
    int n = 0;
    for (size_t i = 0; i < bugs->child_count(); ++i) {
      auto tag = hooks.cell_of(bugs->child(i));
      // Creatures without a cell tag add 0; the tag is tested before it is read.
      n += tag && *tag == c;
    }
    return n;
  }
};

// Lists the biomes row by row, x from -COLS to COLS, so equal lists mean the same biome in the
// same cell.
std::vector<std::string> grid(const World& w) {
  std::vector<std::string> out;
  for (int z = 0; z < World::ROWS; ++z)
    for (int x = -World::COLS; x <= World::COLS; ++x) out.push_back(w.biome({x, z}));
  return out;
}

TEST(WorldGrid, SameSeedSameWorldAndTheGateCellIsAlwaysAMeadow) {
  World a, b, c;
  a.setup(nullptr, 4711);
  b.setup(nullptr, 4711);
  c.setup(nullptr, 4712);
  EXPECT_EQ(grid(a), grid(b));
  EXPECT_NE(grid(a), grid(c));
  std::set<std::string> seen;
  // One grid may lack a biome, so they are gathered over 200 seeds.
  for (int64_t s = 1; s <= 200; ++s) {
    World w;
    w.setup(nullptr, s);
    EXPECT_EQ(w.biome({0, 0}), "meadow");
    for (const auto& b : grid(w)) seen.insert(b);
  }
  EXPECT_EQ(seen.size(), 4u);  // every biome turns up
}

TEST(WorldGrid, ZonesAtTheCellBorders) {
  World w;
  w.setup(nullptr, 4711);
  // Cells are 20 m square and own their near edges but not their far ones. For (10, 29): (10 + 10)
  // / 20 = 1 and (29 - 9) / 20 = 1, giving cell (1, 1). For x = -10.01 the quotient is just below
  // 0 and must round down to -1, not towards zero.
  struct Case {
    GroundPoint p;
    std::optional<CellId> cell;
  } cases[] = {
      {{0.0f, 8.999f}, std::nullopt},    {{0.0f, 9.0f}, CellId{0, 0}},
      {{-10.0f, 9.0f}, CellId{0, 0}},    {{-10.01f, 9.0f}, CellId{-1, 0}},
      {{9.999f, 28.999f}, CellId{0, 0}}, {{10.0f, 29.0f}, CellId{1, 1}},
      {{-50.0f, 30.0f}, CellId{-2, 1}},  {{-50.01f, 30.0f}, std::nullopt},
      {{50.0f, 30.0f}, std::nullopt},    {{49.99f, 68.99f}, CellId{2, 2}},
      {{0.0f, 69.0f}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(World::cell_at(c.p), c.cell) << c.p.x << "," << c.p.y;
    EXPECT_EQ(w.zone_at(c.p), c.cell ? w.biome(*c.cell) : "yard") << c.p.x << "," << c.p.y;
  }
  const GroundRect b = World::bounds();
  // Five columns of 20 m give the width of 100, three rows the depth of 60.
  EXPECT_EQ(glm::vec4(b.x, b.z, b.w, b.d), glm::vec4(-50.0f, 9.0f, 100.0f, 60.0f));
}

TEST(WorldGrid, FindCellScansRowsThenColumns) {
  World w;
  w.setup(nullptr, 4711);
  for (std::string_view b : World::BIOMES) {
    auto c = w.find_cell(b);
    if (!c) continue;
    EXPECT_EQ(w.biome(*c), b);
    for (int z = 0; z < World::ROWS; ++z)
      for (int x = -World::COLS; x <= World::COLS; ++x) {
        // Skips the found cell and those after it in scan order, leaving only the earlier ones to
        // check.
        if (z > c->z || (z == c->z && x >= c->x)) continue;
        EXPECT_NE(w.biome({x, z}), b) << "an earlier cell has it";
      }
  }
  // A seed whose grid lacks a biome gives none for it.
  for (int64_t s = 1; s < 5000; ++s) {
    World v;
    v.setup(nullptr, s);
    auto g = grid(v);
    if (std::find(g.begin(), g.end(), "pond") != g.end()) continue;
    EXPECT_FALSE(v.find_cell("pond"));
    return;
  }
  ADD_FAILURE() << "no seed without a pond";
}

TEST(WorldStreaming, LoadsAndUnloadsAroundThePlayer) {
  SceneryRoot res;
  WorldRig rig(4711);
  rig.check_at({0.0f, 5.0f});
  using S = std::set<std::pair<int, int>>;
  EXPECT_EQ(rig.loaded(), (S{{-1, 0}, {0, 0}, {1, 0}}));
  EXPECT_EQ(rig.hooks.changes, 1);  // three loads, one notice
  EXPECT_EQ(rig.creatures_of({0, 0}), World::CREATURES);
  EXPECT_NE(rig.world->find_child("Cell_0_0"), nullptr);

  // No check before 0.25 s have passed.
  rig.world->update({0.0f, 0.0f, 39.0f}, 0.1);
  EXPECT_EQ(rig.loaded().size(), 3u);
  rig.check_at({0.0f, 39.0f});
  // From (0, 39) the nearest corners of the four diagonal cells are 10 m off in x and z, about
  // 14.1 m away, and they are loaded.
  EXPECT_EQ(rig.loaded(),
            (S{{-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 2}, {0, 2}, {1, 2}}));
  EXPECT_EQ(rig.hooks.changes, 2);
  rig.check_at({0.0f, 39.0f});
  EXPECT_EQ(rig.hooks.changes, 2);  // nothing changed, no notice

  // The creature being caught stays when its cell goes; the others go with it.
  eng::Node* caught = nullptr;
  // Without a break the last creature of the cell is taken; any one would do.
  for (size_t i = 0; i < rig.bugs->child_count(); ++i)
    if (rig.hooks.cell_of(rig.bugs->child(i)) == CellId{-1, 0}) caught = rig.bugs->child(i);
  ASSERT_TRUE(caught);
  rig.hooks.set_catch_bug(caught);
  const WorldCell* gone = rig.world->cell({-1, 0});
  ASSERT_TRUE(gone);
  const size_t before = rig.world->circles().size();
  // Copied now, because the cell's data goes when it unloads and the pointer must not be read
  // after that.
  const size_t gone_circles = gone->circles->size();

  rig.check_at({0.0f, 59.0f});
  // Cell (0, 0) ends at z = 29, 30 m away, and stays; (-1, 0) and (1, 0) are about 31.6 m away at
  // their nearest corners and go. Cells (-2, 1) and (2, 1), also 30 m away, are not loaded, so a
  // cell is kept at a distance that would not load it.
  EXPECT_EQ(rig.loaded(), (S{{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 2}, {0, 2}, {1, 2}}));
  EXPECT_EQ(rig.hooks.changes, 3);
  EXPECT_EQ(rig.creatures_of({-1, 0}), 1);
  EXPECT_EQ(rig.hooks.cell_of(caught), (CellId{-1, 0}));
  EXPECT_EQ(rig.creatures_of({1, 0}), 0);
  EXPECT_EQ(rig.creatures_of({0, 0}), World::CREATURES);
  EXPECT_EQ(rig.world->find_child("Cell_-1_0"), nullptr);
  // An upper limit, since (1, 0) unloads too and takes its own circles along.
  EXPECT_LE(rig.world->circles().size(), before - gone_circles);
}

TEST(WorldStreaming, ReloadedCellIsRebuiltTheSame) {
  SceneryRoot res(garden_test::all_scenery_models());
  WorldRig rig(4711);
  rig.check_at({0.0f, 5.0f});
  // Flattens circles and spots into one list of floats. The comparison is exact and depends on
  // order, so a rebuilt cell must place the same things in the same sequence.
  auto snapshot = [&](CellId c) {
    const WorldCell* w = rig.world->cell(c);
    std::vector<float> v;
    for (const auto& o : *w->circles) v.insert(v.end(), {o.c.x, o.c.y, o.r});
    for (const auto& s : w->spots) v.insert(v.end(), {s.x, s.z});
    return v;
  };
  auto first = snapshot({1, 0});
  rig.check_at({0.0f, 68.0f});  // far away: (1, 0) unloads
  ASSERT_FALSE(rig.world->cell({1, 0}));
  rig.check_at({0.0f, 5.0f});
  ASSERT_TRUE(rig.world->cell({1, 0}));
  EXPECT_EQ(snapshot({1, 0}), first);
}

TEST(WorldCells, EachBiomeBuildsItsContent) {
  SceneryRoot res(garden_test::all_scenery_models());
  // A seed with every biome on the grid.
  int64_t seed = 0;
  // Stops at the first seed that fits. 0 stands for none found, which is why the search starts at
  // 1.
  for (int64_t s = 1; s < 1000 && !seed; ++s) {
    World w;
    w.setup(nullptr, s);
    bool all = true;
    for (auto b : World::BIOMES) all = all && w.find_cell(b);
    if (all) seed = s;
  }
  ASSERT_NE(seed, 0);
  // Spots, masks and waters are exact, circles a range: a thicket has 4 + 16 + 18 = 38 spots and
  // from 7 to 9 circles, depending on how many of its 2 stones found room.
  struct Case {
    std::string_view biome;
    size_t spots;        // plants and creature spots with every model present
    size_t min_circles;  // without the stones, which may find no clear point
    size_t masks, waters;
    int max_stones;
  } cases[] = {
      {"meadow", 46, 0, 0, 0, 0},
      {"thicket", 4 + 16 + 18, 3 + 4, 0, 0, 2},
      {"rocky", 5 + 10, 5, 1, 0, 5},
      {"pond", 26, 1, 1, 1, 2},
  };
  for (const auto& c : cases) {
    WorldRig rig(seed);
    CellId id = *rig.world->find_cell(c.biome);
    GroundRect r = World::cell_rect(id);
    rig.check_at({r.x + r.w / 2.0f, r.z + r.d / 2.0f});
    const WorldCell* w = rig.world->cell(id);
    ASSERT_TRUE(w) << c.biome;
    EXPECT_EQ(w->biome, c.biome);
    EXPECT_EQ(w->spots.size(), c.spots) << c.biome;
    EXPECT_GE(w->circles->size(), c.min_circles) << c.biome;
    EXPECT_LE(w->circles->size(), c.min_circles + size_t(c.max_stones)) << c.biome;
    EXPECT_EQ(w->masks.size(), c.masks) << c.biome;
    EXPECT_EQ(w->water.size(), c.waters) << c.biome;
    EXPECT_EQ(rig.creatures_of(id), World::CREATURES) << c.biome;
    // Creatures roam the cell less a metre and keep out of the cell's own circles list.
    for (size_t i = 0; i < rig.bugs->child_count(); ++i) {
      auto* bug = dynamic_cast<Bug3D*>(rig.bugs->child(i));
      ASSERT_TRUE(bug);
      // Neighbouring cells are loaded as well, and their creatures have other obstacles.
      if (rig.hooks.cell_of(bug) != id) continue;
      // Compares addresses: the creature must share the cell's own list, not hold an equal copy.
      EXPECT_EQ(bug->obstacles.get(), w->circles.get());
      // The 20 m cell less 1 m on each side.
      EXPECT_EQ(bug->area_size, glm::vec2(18.0f, 18.0f));
    }
  }
}

TEST(WorldCells, NoCellHoldsTwoLegendaryCreatures) {
  SceneryRoot res;
  for (int64_t s = 1; s <= 60; ++s) {
    WorldRig rig(s);
    // The middle of the grid, from where nine cells load at once, so each seed tests many cells.
    rig.check_at({0.0f, 39.0f});
    for (const auto& [c, w] : rig.world->loaded()) {
      int legendary = 0;
      for (size_t i = 0; i < rig.bugs->child_count(); ++i) {
        auto* bug = dynamic_cast<Bug3D*>(rig.bugs->child(i));
        if (rig.hooks.cell_of(bug) == c && BugDB::info(bug->type).rarity == Rarity::legendary)
          ++legendary;
      }
      EXPECT_LE(legendary, 1) << "seed " << s;
    }
  }
}

}  // namespace
}  // namespace glim

// The glass smudge maps: even fills, build-up, wiping and the snap to clear glass.

#include <cmath>

#include "engine/core/base64.h"
#include "life_fixture.h"
#include "state/glass_smudge.h"

using namespace glim;

using life_test::LifeTest;

namespace {

int mean_byte(const std::vector<uint8_t>& cells) {
  int64_t sum = 0;
  for (uint8_t c : cells) sum += c;
  return static_cast<int>(sum / static_cast<int64_t>(cells.size()));
}

}  // namespace

TEST(GlassSmudge, EvenFillsAndClarity) {
  const std::pair<double, int> cases[] = {{45, 140}, {100, 0}, {0, 255}, {120, 0}, {-20, 255}};
  for (auto [clarity, byte] : cases) EXPECT_EQ(glass_smudge::byte_for(clarity), byte) << clarity;
  EXPECT_EQ(glass_smudge::byte_for(std::nan("")), 0);
  const std::vector<uint8_t> cells(glass_smudge::SIZE, 140);
  EXPECT_NEAR(glass_smudge::clarity(cells), 100.0 - 140 / 2.55, 1e-12);
}

TEST(GlassSmudge, BuildUpCarriesFractionsAndStopsAt255) {
  std::vector<uint8_t> cells(glass_smudge::SIZE, 0);
  double pending = 0;
  EXPECT_FALSE(glass_smudge::build_up(cells, pending, 0.3));  // 0.765 of a step
  EXPECT_EQ(cells[0], 0);
  EXPECT_TRUE(glass_smudge::build_up(cells, pending, 0.3));  // 1.53: one step, 0.53 left
  EXPECT_EQ(cells[0], 1);
  EXPECT_NEAR(pending, 0.53, 1e-12);

  cells.assign(glass_smudge::SIZE, 250);
  cells[7] = 0;
  EXPECT_TRUE(glass_smudge::build_up(cells, pending, 1e9));
  EXPECT_EQ(cells[0], 255);
  EXPECT_EQ(cells[7], 255);
  EXPECT_LT(pending, 1.0);
  EXPECT_FALSE(glass_smudge::build_up(cells, pending, -4));
}

TEST(GlassSmudge, AWipeClearsADiscAndSparesTheRest) {
  std::vector<uint8_t> cells(glass_smudge::SIZE, 200);
  // Centre of the pane, radius 4 cells, full strength.
  EXPECT_TRUE(glass_smudge::wipe(cells, 0.5, 0.5, 4.0 / 64.0, 1.0));
  auto at = [&](int col, int row) { return cells[static_cast<size_t>(row * 64 + col)]; };
  EXPECT_EQ(at(32, 24), 0);  // centre cell, d = 0.18
  EXPECT_EQ(at(31, 23), 0);
  EXPECT_EQ(at(35, 24), 200 - 55);  // d^2 = 12.5 / 16
  EXPECT_EQ(at(36, 24), 200);       // d = 1.125: outside
  EXPECT_EQ(at(0, 0), 200);

  // Nothing left to take: no change.
  std::vector<uint8_t> clean(glass_smudge::SIZE, 0);
  EXPECT_FALSE(glass_smudge::wipe(clean, 0.5, 0.5, 0.1, 1.0));
}

TEST(GlassSmudge, BadWipesAreRefusedOrClamped) {
  std::vector<uint8_t> cells(glass_smudge::SIZE, 200);
  EXPECT_FALSE(glass_smudge::wipe(cells, 0.5, 0.5, 0.0, 1.0));
  EXPECT_FALSE(glass_smudge::wipe(cells, 0.5, 0.5, -0.1, 1.0));
  EXPECT_FALSE(glass_smudge::wipe(cells, 0.5, 0.5, std::nan(""), 1.0));
  EXPECT_FALSE(glass_smudge::wipe(cells, std::nan(""), 0.5, 0.1, 1.0));
  EXPECT_EQ(mean_byte(cells), 200);

  // A centre off the pane is moved onto its edge; a strength above 1 counts as 1.
  std::vector<uint8_t> clamped(glass_smudge::SIZE, 200);
  std::vector<uint8_t> edge(glass_smudge::SIZE, 200);
  EXPECT_TRUE(glass_smudge::wipe(clamped, -3.0, 9.0, 0.1, 40.0));
  EXPECT_TRUE(glass_smudge::wipe(edge, 0.0, 1.0, 0.1, 1.0));
  EXPECT_EQ(clamped, edge);
  EXPECT_EQ(edge[static_cast<size_t>(47 * 64)], 0);
  // A huge radius wipes the whole pane without running off its end.
  EXPECT_TRUE(glass_smudge::wipe(cells, 0.5, 0.5, 1e12, 1.0));
}

TEST(GlassSmudge, AWipeWiderThanThePaneStillFadesTowardItsRim) {
  // Radius in pane widths; strength 0.5 takes at most 127 from a full cell.
  struct Case {
    double radius;
    int centre;  // cell (32, 24)
    int corner;  // cell (0, 0), 31.5 and 23.5 cells from the centre
  };
  const Case cases[] = {
      {3.0, 255 - 127, 255 - 122},  // corner d^2 = 1544.5 / 192^2
      {2.0, 255 - 127, 255 - 115},  // corner d^2 = 1544.5 / 128^2
      {INFINITY, 255 - 127, 255 - 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    std::vector<uint8_t> cells(glass_smudge::SIZE, 255);
    EXPECT_TRUE(glass_smudge::wipe(cells, 0.5, 0.5, c.radius, 0.5));
    EXPECT_EQ(cells[24 * 64 + 32], c.centre);
    EXPECT_EQ(cells[0], c.corner);
    EXPECT_EQ(cells[47 * 64 + 63], c.corner);
  }
}

TEST(GlassSmudge, DecodeAcceptsOnlyAWholeMap) {
  std::vector<uint8_t> cells(glass_smudge::SIZE);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint8_t>(i * 7);
  const std::string text = eng::base64_encode(std::span<const uint8_t>(cells));
  EXPECT_EQ(text.size(), 4096u);
  EXPECT_EQ(glass_smudge::decode(text), cells);
  EXPECT_FALSE(glass_smudge::decode(text.substr(0, 4092)));
  EXPECT_FALSE(glass_smudge::decode("not base64 at all!"));
  EXPECT_FALSE(glass_smudge::decode(""));
}

TEST_F(LifeTest, SetGlassFillsTheMap) {
  const int64_t version = gs->smudge_version;
  EXPECT_TRUE(gs->set_glass(1, 45));
  EXPECT_EQ(gs->smudge(1)[0], 140);
  EXPECT_EQ(gs->smudge(1)[3071], 140);
  EXPECT_NEAR(tank().glass, 45.098, 0.001);
  EXPECT_TRUE(gs->set_glass(1, 100));
  EXPECT_EQ(mean_byte(gs->smudge(1)), 0);
  EXPECT_EQ(tank().glass, 100.0);
  EXPECT_EQ(gs->smudge_version, version + 2);
  EXPECT_EQ(saves.writes, 0);
}

TEST_F(LifeTest, GlassSmudgesAtItsRate) {
  // 100/2700 clarity points a second: a byte about every 10.6 s.
  const int64_t version = gs->smudge_version;
  gs->simulate(10.0);
  EXPECT_EQ(gs->smudge(1)[0], 0);
  EXPECT_EQ(gs->smudge_version, version);
  gs->simulate(1.0);
  EXPECT_EQ(gs->smudge(1)[0], 1);
  EXPECT_EQ(gs->smudge_version, version + 1);
  EXPECT_NEAR(tank().glass, 100.0 - 1 / 2.55, 1e-9);

  // Eight hours saturate the whole map.
  gs->simulate(8 * 3600.0);
  EXPECT_EQ(mean_byte(gs->smudge(1)), 255);
  EXPECT_NEAR(tank().glass, 0.0, 1e-9);
}

TEST_F(LifeTest, AWipeThatClearsTheGlassSnapsAndPaysTheBonusOnce) {
  const int64_t id = add("ladybug", Stage::adult, 1, 50, 50);
  ASSERT_TRUE(gs->set_glass(1, 96.5));  // every cell 9: clarity 96.47
  const double was = tank().glass;
  const int64_t version = gs->smudge_version;

  // One light stroke lifts clarity above 97: the whole pane snaps clear.
  const double gained = gs->wipe_glass_at(1, 0.5, 0.5, 0.25, 0.12);
  EXPECT_NEAR(gained, 100.0 - was, 1e-9);
  EXPECT_EQ(tank().glass, 100.0);
  EXPECT_EQ(mean_byte(gs->smudge(1)), 0);
  EXPECT_EQ(gs->smudge_version, version + 1);
  EXPECT_EQ(bug(id)->happy, 55.0);
  EXPECT_EQ(gs->data.stats.value("spotless", 0), 1);  // the floor is clean too
  EXPECT_EQ(saves.writes, 1);

  // Wiping clear glass changes nothing and pays nothing.
  EXPECT_EQ(gs->wipe_glass_at(1, 0.5, 0.5, 0.25, 0.5), 0.0);
  EXPECT_EQ(bug(id)->happy, 55.0);
  EXPECT_EQ(gs->smudge_version, version + 1);
  EXPECT_EQ(saves.writes, 1);
}

TEST_F(LifeTest, AWipeBelowTheSnapOnlyClearsItsDisc) {
  ASSERT_TRUE(gs->set_glass(1, 20));
  const double was = tank().glass;
  const double gained = gs->wipe_glass_at(1, 0.2, 0.3, 0.085, 0.5);
  EXPECT_GT(gained, 0.0);
  EXPECT_NEAR(tank().glass, was + gained, 1e-9);
  EXPECT_LT(tank().glass, 97.0);
  EXPECT_EQ(gs->smudge(1)[0], 204);  // far corner untouched
  EXPECT_EQ(gs->wipe_glass_at(1, 0.2, 0.3, 0.0, 0.5), 0.0);
  EXPECT_EQ(saves.writes, 0);  // the next autosave keeps it
}

TEST_F(LifeTest, AStoredMapLoadsBackAndADamagedOneIsRebuiltFromTheClarity) {
  ASSERT_TRUE(gs->set_glass(1, 30));
  gs->wipe_glass_at(1, 0.5, 0.5, 0.1, 0.5);
  const std::vector<uint8_t> wiped = gs->smudge(1);
  Terrarium& t = tank();
  t.smudge = eng::base64_encode(std::span<const uint8_t>(wiped));
  const double glass = t.glass;

  gs->_smudge_maps.clear();
  t.glass = 0;  // the map, not the stored clarity, decides
  gs->_load_smudge(t);
  EXPECT_EQ(gs->smudge(1), wiped);
  EXPECT_NEAR(t.glass, glass, 1e-12);

  for (const char* damaged : {"garbage!", "AAAA", ""}) {
    gs->_smudge_maps.clear();
    t.smudge = damaged;
    t.glass = 45;
    gs->_load_smudge(t);
    EXPECT_EQ(gs->smudge(1), std::vector<uint8_t>(3072, 140)) << damaged;
    EXPECT_NEAR(t.glass, 45.098, 0.001);
  }
}

TEST_F(LifeTest, AMissingDishGoesToTheFreeSpotNearestTheFront) {
  Terrarium& t = tank();
  std::erase_if(t.decor, [](const DecorEntry& d) { return d.item == "water_dish"; });
  gs->_ensure_dish(t);
  ASSERT_EQ(t.decor.back().item, "water_dish");
  EXPECT_EQ(t.decor.back().uid, 1900);
  EXPECT_NEAR(t.decor.back().x, 0.2 - 0.036, 1e-12);  // front right corner
  EXPECT_NEAR(t.decor.back().z, 0.13 - 0.036, 1e-12);
  const size_t n = t.decor.size();
  gs->_ensure_dish(t);
  EXPECT_EQ(t.decor.size(), n);  // one dish is enough

  // A floor with no room left: the fixed spot.
  t.decor.clear();
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 7; ++j) {
      DecorEntry d;
      d.item = "moss_rock";
      d.x = -0.2 + 0.05 * i;
      d.z = -0.13 + 0.045 * j;
      t.decor.push_back(d);
    }
  }
  gs->_ensure_dish(t);
  EXPECT_NEAR(t.decor.back().x, 0.165, 1e-12);
  EXPECT_NEAR(t.decor.back().z, -0.1, 1e-12);
}

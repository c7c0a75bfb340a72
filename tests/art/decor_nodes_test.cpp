// Terrarium fittings and decor: every decor row builds its node (or nothing for a missing asset
// model), the dish's water level, the lamp's glow, the pond and its circles, the backdrop and
// the shared materials.
#include "art/decor_nodes.h"

#include <gtest/gtest.h>

#include "art/desk_nodes.h"
#include "art/footprint.h"
#include "art/models.h"
#include "engine/render/nodes.h"
#include "model_fixture.h"
#include "state/decor_db.h"

using namespace glim;

namespace {

// Height of the soil surface in every fitting built here. The expected heights below are offsets
// from it, so a node placed at tank floor level by mistake would be off by 6.2 cm.
constexpr float TOP = 0.062f;
const glm::vec3 TANK{0.44f, 0.3f, 0.3f};

// x and z differ in sign and size, and the turn isn't zero, so a builder that swaps the axes,
// drops a sign or ignores the rotation fails the position checks.
DecorEntry entry(std::string_view item, double x = 0.05, double z = -0.04, double rot = 0.7) {
  DecorEntry e;
  e.item = std::string(item);
  e.x = x;
  e.z = z;
  e.rot = rot;
  return e;
}

// A child called Water that is not a mesh instance comes back as null, which is why the level test
// asserts on the result before moving it.
eng::MeshInstance3D* water_of(eng::Node* dish) {
  return dynamic_cast<eng::MeshInstance3D*>(dish->find_child("Water", false));
}

}  // namespace

// Walks the catalogue order and splits the rows by their flags: a row with neither proc nor dish
// needs a model file, so it must give null. The dish is spawned by name after the loop, because a
// dish row inside it would fail both the sunk height and the missing "dish" meta.
TEST(DecorSpawn, EveryItemRowBuildsItsNodeWhereTheEntrySays) {
  art_test::ModelRoot root;  // an empty resource folder: no scenery models
  // Forgets models an earlier test may have loaded; a cached one could otherwise turn up although
  // the folder is empty.
  Models::reset_caches();
  for (std::string_view id : DecorDB::ITEM_ORDER) {
    const DecorItemRow* row = DecorDB::item(id);
    ASSERT_TRUE(row) << id;
    // A fresh tank for each row, so the child count tells whether this one spawn attached
    // something.
    eng::Node3D tank;
    eng::Node3D* n = DecorNodes::spawn(&tank, entry(id), TOP);
    if (!row->proc && !row->dish) {
      // Without its scenery model an asset decor item shows nothing.
      EXPECT_EQ(n, nullptr) << id;
      EXPECT_EQ(tank.child_count(), 0u) << id;
      continue;
    }
    ASSERT_TRUE(n) << id;
    EXPECT_EQ(n->parent(), &tank);
    EXPECT_FLOAT_EQ(n->position().x, 0.05f) << id;
    EXPECT_FLOAT_EQ(n->position().z, -0.04f) << id;
    EXPECT_FLOAT_EQ(n->position().y, TOP - DecorNodes::SOIL_SINK_PROC) << id;
    EXPECT_FLOAT_EQ(n->rotation().y, 0.7f) << id;
    EXPECT_FLOAT_EQ(n->scale().x, 1.8f) << id;
    EXPECT_FALSE(n->has_meta("dish"));
    // A few centimetres of glowing parts standing on the soil.
    const eng::Aabb b = Footprint::world_aabb(n);
    EXPECT_GT(b.size().y, 0.03f) << id;
    EXPECT_LT(b.size().y, 0.12f) << id;
    // The window runs from 25.5 mm below the node's origin to 0.5 mm above it: parts may reach
    // down into the soil, but the piece must not float.
    EXPECT_NEAR(b.min.y, n->position().y - 0.0125f, 0.013f) << id;
  }
  eng::Node3D tank;
  eng::Node3D* dish = DecorNodes::spawn(&tank, entry("water_dish"), TOP);
  ASSERT_TRUE(dish);
  EXPECT_TRUE(dish->meta_or("dish", false));
  EXPECT_FLOAT_EQ(dish->position().y, TOP);
  EXPECT_FLOAT_EQ(dish->rotation().y, 0.0f);  // the dish ignores the entry's turn
  EXPECT_EQ(DecorNodes::spawn(&tank, entry("no_such_item"), TOP), nullptr);
  // Still only the dish: the unknown item returned null and left no half-built node in the tank.
  EXPECT_EQ(tank.child_count(), 1u);
}

// Writes one small glTF under the name the row asks for, which turns the null result of the
// previous test into a real node. Its sink depth is the one for models, not the one for procedural
// pieces, and its scale comes from the row instead of the fixed 1.8.
TEST(DecorSpawn, AnAssetItemStandsSunkInTheSoilWhenItsModelExists) {
  art_test::ModelRoot root;
  Models::reset_caches();
  const DecorItemRow* row = DecorDB::item("stump");
  ASSERT_TRUE(row);
  root.write_model(std::string(row->model), art_test::three_mesh_gltf());
  eng::Node3D tank;
  // The last argument switches shadow casting off; the check on the first mesh below shows that it
  // reaches the model's own mesh nodes.
  eng::Node3D* n = DecorNodes::spawn(&tank, entry("stump"), TOP, false);
  ASSERT_TRUE(n);
  EXPECT_FLOAT_EQ(n->position().y, TOP - DecorNodes::SOIL_SINK_MODEL);
  EXPECT_FLOAT_EQ(n->rotation().y, 0.7f);
  EXPECT_FLOAT_EQ(n->scale().x, float(row->scale));
  EXPECT_FALSE(n->child_of_kind<eng::MeshInstance3D>(0)->cast_shadow);
  // Drops the model loaded from this test's folder, so that later tests neither find it in the
  // model cache nor in the resource loader.
  Models::reset_caches();
  eng::ResourceLoader::get().clear();
}

// The level is a percentage, clamped to 0..100 and mapped to y = 0.005 + level / 100 * 0.0115 in
// the dish's own space. Level 50 gives 0.005 + 0.00575 = 0.01075; 150 counts as 100 and gives
// 0.0165; -20 counts as 0. The water shows only above 0.5, so 0.5 itself is still hidden.
TEST(WaterDish, TheLevelMapsOntoTheBowlsTravelAndHidesWhenEmpty) {
  eng::Node3D tank;
  eng::Node3D* dish = DecorNodes::water_dish(&tank, {0.1f, TOP, 0.0f});
  ASSERT_TRUE(dish);
  EXPECT_EQ(dish->child_count(), 3u);
  eng::MeshInstance3D* water = water_of(dish);
  ASSERT_TRUE(water);
  struct Case {
    double level;
    bool shown;
    float y;
  };
  const Case cases[] = {{0.0, false, 0.005f},
                        {0.5, false, 0.005f + 0.5f / 100 * 0.0115f},
                        {0.6, true, 0.005f + 0.6f / 100 * 0.0115f},
                        {50.0, true, 0.01075f},
                        {100.0, true, 0.0165f},
                        {150.0, true, 0.0165f},
                        {-20.0, false, 0.005f}};
  // The cases run on one dish in turn, so the last one also proves that water already shown is
  // hidden again.
  for (const Case& c : cases) {
    DecorNodes::set_dish_level(dish, c.level);
    EXPECT_EQ(water->visible(), c.shown) << c.level;
    EXPECT_NEAR(water->position().y, c.y, 1e-6f) << c.level;
  }
  // The surface stays inside the bowl over the whole travel: below the brim, above the floor.
  const eng::Aabb bowl = Footprint::world_aabb(dish->child(0));
  // The dish stands at x = 0.1 on the soil, so both are subtracted to get the bowl's own measures:
  // 16 mm high and 36 mm from its centre to its side.
  EXPECT_NEAR(bowl.max.y - TOP, 0.016f, 1e-5f);
  EXPECT_NEAR(bowl.max.x - 0.1f, 0.036f, 1e-4f);
  const eng::Aabb inner = Footprint::world_aabb(dish->child(1));
  EXPECT_LT(inner.min.y - TOP, 0.005f - 0.0005f);
  // No water child: nothing happens.
  eng::Node3D plain;
  // A node without water and a null node are both accepted; passing here means only that the calls
  // return.
  DecorNodes::set_dish_level(&plain, 50.0);
  DecorNodes::set_dish_level(nullptr, 50.0);
}

// Each vivarium keeps its bulb material in the "bulb" meta of its Kind node, and set_lamp finds it
// there. Glow is 2 per heat step with heat held to 0..2, so 3 still gives 4 and -1 gives 0. If the
// bulbs shared one material, turning one lamp would change every tank.
TEST(KindFittings, TheLampGlowsByHeatAndEachVivariumHasItsOwnBulb) {
  eng::Node3D a_tank, b_tank;
  eng::Node3D* a = DecorNodes::build_kind(&a_tank, "vivarium", TOP, TANK);
  eng::Node3D* b = DecorNodes::build_kind(&b_tank, "vivarium", TOP, TANK);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Kind");
  EXPECT_EQ(a->child_count(), 3u);
  const auto* bulb_a = a->meta<eng::StandardMaterialPtr>("bulb");
  const auto* bulb_b = b->meta<eng::StandardMaterialPtr>("bulb");
  ASSERT_TRUE(bulb_a && bulb_b && *bulb_a && *bulb_b);
  EXPECT_NE(*bulb_a, *bulb_b);
  // Set before the other lamp runs through its heats; the 2.0 expected after the loop shows that
  // none of them reached this bulb.
  DecorNodes::set_lamp(b, 1);
  for (auto [heat, glow] :
       {std::pair<int64_t, float>{0, 0.0f}, {1, 2.0f}, {2, 4.0f}, {3, 4.0f}, {-1, 0.0f}}) {
    DecorNodes::set_lamp(a, heat);
    EXPECT_FLOAT_EQ((*bulb_a)->emission_energy, glow) << heat;
  }
  EXPECT_FLOAT_EQ((*bulb_b)->emission_energy, 2.0f);
  // The dome and the slate share the cached materials; the lamp hangs over the slate.
  auto* dome_a = a->child_of_kind<eng::MeshInstance3D>(0);
  auto* dome_b = b->child_of_kind<eng::MeshInstance3D>(0);
  EXPECT_EQ(dome_a->material_override, dome_b->material_override);
  EXPECT_NE(dome_a->mesh, dome_b->mesh);
  const eng::Aabb slate = Footprint::world_aabb(a->child(2));
  EXPECT_NEAR(slate.center().x, 0.09f, 1e-4f);
  EXPECT_NEAR(slate.min.y, TOP, 1e-4f);
  // Stretched 1.2 along x after the turn: wider than the slate's own 0.1 m.
  EXPECT_GT(slate.size().x, 0.105f);
  EXPECT_LT(slate.size().z, 0.095f);
  // Child 0, the dome, sits wholly above the tank's 0.3 m height, outside the space the animals
  // use.
  EXPECT_GT(Footprint::world_aabb(a->child(0)).min.y, TANK.y);

  // Insect tanks, paludariums and nothing at all: no bulb, nothing changes.
  eng::Node3D c_tank;
  eng::Node3D* insect = DecorNodes::build_kind(&c_tank, "insect", TOP, TANK);
  ASSERT_TRUE(insect);
  EXPECT_EQ(insect->child_count(), 0u);
  EXPECT_EQ(DecorNodes::build_kind(&c_tank, "ant_farm", TOP, TANK)->child_count(), 0u);
  // Heat 2 would make a bulb glow at 4, so the 2.0 still found below shows that neither call
  // touched the vivarium's lamp.
  DecorNodes::set_lamp(insect, 2);
  DecorNodes::set_lamp(nullptr, 2);
  EXPECT_FLOAT_EQ((*bulb_b)->emission_energy, 2.0f);
}

// The rim must come out the same on every build, so pebbles are compared one by one between two
// tanks. The circles are what keeps walkers off the water, so they're checked both ways: no gap
// inside the pond, and little ground lost around it.
TEST(KindFittings, ThePondHasTheSameRimInEveryPaludariumAndItsCirclesCoverIt) {
  eng::Node3D t1, t2;
  eng::Node3D* a = DecorNodes::build_kind(&t1, "paludarium", TOP, TANK);
  eng::Node3D* b = DecorNodes::build_kind(&t2, "paludarium", TOP, TANK);
  ASSERT_EQ(a->child_count(), 14u);  // bed, water, 12 pebbles
  ASSERT_EQ(b->child_count(), 14u);
  // Starts at 2 to skip the bed and the water, which come first in the child list.
  for (size_t i = 2; i < 14; ++i) {
    auto* pa = dynamic_cast<eng::MeshInstance3D*>(a->child(i));
    auto* pb = dynamic_cast<eng::MeshInstance3D*>(b->child(i));
    EXPECT_EQ(pa->position(), pb->position());
    EXPECT_EQ(pa->mesh->aabb().size(), pb->mesh->aabb().size());
    const float r = pa->mesh->aabb().size().x / 2;
    EXPECT_GE(r, 0.006f - 1e-4f);
    EXPECT_LE(r, 0.01f + 1e-4f);
  }
  auto* water = dynamic_cast<eng::MeshInstance3D*>(a->child(1));
  ASSERT_TRUE(water);
  EXPECT_TRUE(water->surface_material(0)->is_transparent());

  // A narrow tank leaves out the pebbles too near its walls and keeps the others' sizes.
  eng::Node3D t3;
  // Only the width changes, from 0.44 to 0.36. The count must land between 3 and 13: some pebbles
  // dropped, bed and water kept, and at least one pebble left.
  eng::Node3D* narrow = DecorNodes::build_kind(&t3, "paludarium", TOP, {0.36f, 0.3f, 0.3f});
  EXPECT_LT(narrow->child_count(), 14u);
  EXPECT_GT(narrow->child_count(), 2u);

  const FloorRect pool = DecorDB::POOL;
  const std::vector<ObstacleCircle> circles = DecorNodes::kind_obstacles("paludarium");
  ASSERT_EQ(circles.size(), 2u);
  // Every call hands out a list of its own, which callers extend.
  std::vector<ObstacleCircle> mine = DecorNodes::kind_obstacles("paludarium");
  mine.push_back({});
  EXPECT_EQ(DecorNodes::kind_obstacles("paludarium").size(), 2u);
  for (const ObstacleCircle& c : circles) EXPECT_TRUE(c.solid);
  // Circle centres are 2D, with the floor's z held in y. A point exactly on a circle counts as
  // inside.
  auto inside = [&](glm::vec2 p) {
    for (const ObstacleCircle& c : circles)
      if (glm::distance(p, c.c) <= c.r) return true;
    return false;
  };
  // Every point of the pond, corners and edges included, lies in a circle.
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 30; ++j) {
      // Samples 41 by 31 points; i = 40 and j = 30 land on the far edges. The width is multiplied
      // by i before the division, so i / 40 is never cut to a whole number.
      const glm::vec2 p(float(pool.x + pool.w * i / 40), float(pool.z + pool.d * j / 30));
      EXPECT_TRUE(inside(p)) << p.x << "," << p.y;
    }
  // And they reach no further past the pond than two circles must (under 3 cm).
  for (const ObstacleCircle& c : circles) {
    EXPECT_LT(c.c.x + c.r, float(pool.x + pool.w) + 0.03f);
    EXPECT_GT(c.c.x - c.r, float(pool.x) - 0.03f);
    EXPECT_LT(c.c.y + c.r, float(pool.z + pool.d) + 0.03f);
  }
  EXPECT_TRUE(DecorNodes::kind_obstacles("insect").empty());
  EXPECT_TRUE(DecorNodes::kind_obstacles("vivarium").empty());
}

// All expected numbers follow from the tank's size: 0.44 - 0.02 wide, from the soil at 0.062 up to
// 0.3 - 0.02 = 0.28, and 12 mm in front of the back wall at -0.3 / 2 = -0.15.
TEST(Backdrop, HangsInFrontOfTheBackGlassOnTheSoil) {
  eng::Node3D tank;
  eng::Node3D* kind = DecorNodes::build_kind(&tank, "insect", TOP, TANK);
  eng::Node3D* panel = DecorNodes::build_backdrop(kind, TOP, TANK);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->name(), "Backdrop");
  EXPECT_EQ(panel->parent(), kind);
  const eng::Aabb b = Footprint::world_aabb(panel);
  EXPECT_NEAR(b.min.y, TOP, 1e-5f);
  EXPECT_NEAR(b.size().x, 0.42f, 1e-5f);
  EXPECT_NEAR(b.max.y, TANK.y - 0.02f, 1e-5f);
  EXPECT_NEAR(b.center().z, -0.138f, 1e-5f);
  auto* mi = dynamic_cast<eng::MeshInstance3D*>(panel);
  auto* paint = dynamic_cast<eng::ShaderMaterial*>(mi->material_override.get());
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->program_name(), "backdrop");
  ASSERT_TRUE(paint->program_info());
  EXPECT_TRUE(paint->program_info()->ok);
  // With no parameters to set, the painting can't be varied from outside through its material.
  EXPECT_TRUE(paint->program_info()->params.empty());
}

// Materials are shared between pieces while each piece of procedural decor has its own mesh.
// Sharing the water material is harmless to the dish level, which moves and hides the water node
// and leaves its material alone.
TEST(DecorMaterials, AreMadeOnceAndShared) {
  eng::Node3D tank;
  eng::Node3D* a = DecorNodes::proc_decor(&tank, "glow_mushrooms", glm::vec3(0.0f), 0.0f);
  eng::Node3D* b = DecorNodes::proc_decor(&tank, "glow_mushrooms", glm::vec3(0.1f), 1.0f);
  auto* sa = a->child_of_kind<eng::MeshInstance3D>(0);
  auto* sb = b->child_of_kind<eng::MeshInstance3D>(0);
  EXPECT_EQ(sa->material_override, sb->material_override);
  EXPECT_NE(sa->mesh, sb->mesh);
  eng::Node3D* d1 = DecorNodes::water_dish(&tank, glm::vec3(0.0f));
  eng::Node3D* d2 = DecorNodes::water_dish(&tank, glm::vec3(0.1f));
  EXPECT_EQ(water_of(d1)->material_override, water_of(d2)->material_override);

  eng::ShaderMaterialPtr wood = DeskNodes::wood_material();
  ASSERT_TRUE(wood);
  EXPECT_EQ(wood, DeskNodes::wood_material());
  EXPECT_EQ(wood->program_name(), "desk_wood");
  EXPECT_TRUE(wood->declares("grain_tex"));
  EXPECT_TRUE(wood->declares("normal_tex"));
  const auto grain = wood->param("grain_tex");
  ASSERT_TRUE(grain);
  // std::get throws if the parameter holds something other than a texture, and the expectation
  // then rules out a null texture.
  EXPECT_TRUE(std::get<eng::TexturePtr>(*grain));
}

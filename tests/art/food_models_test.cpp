// Food pieces: each kind's metadata and critters, the stand-ins for missing models, the same
// piece from the same generator state, the leaf's faces and the shared caches.
#include "art/food_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "art/footprint.h"
#include "art/models.h"
#include "engine/render/nodes.h"
#include "model_fixture.h"

using namespace glim;

namespace {

// One row per live kind. spread is the furthest a critter may start from the piece's centre along
// x or z, and rest is its exact starting height, both in metres.
struct LiveCase {
  std::string_view kind;
  size_t critters;
  size_t parts_each;  // mesh children of one holder: the body and its extras
  float spread, rest;
};

// The aphids rest 2 mm higher than the others, and theirs is the one piece with a leaf in it.
const LiveCase LIVE[] = {
    {"aphids", 7, 1, 0.008f, 0.005f},      {"fruit_flies", 6, 3, 0.008f, 0.003f},
    {"springtails", 8, 1, 0.008f, 0.003f}, {"crickets", 3, 5, 0.012f, 0.003f},
    {"mealworms", 4, 5, 0.012f, 0.003f},   {"beetle_grubs", 4, 1, 0.008f, 0.003f},
};

}  // namespace

// A live piece carries one heading, "dir", while each critter's holder carries its own phase "ph"
// and its starting place "base". Both angles lie in [0, TAU), with TAU itself excluded.
TEST(FoodModels, LivePiecesCarryTheirHeadingAndEveryCritterItsRestAndPhase) {
  Models::reset_caches();
  for (const LiveCase& c : LIVE) {
    eng::Rng rng(11);
    auto piece = FoodModels::build(c.kind, rng);
    ASSERT_TRUE(piece) << c.kind;
    EXPECT_EQ(piece->meta_or<std::string>("food", ""), c.kind);
    EXPECT_TRUE(piece->meta_or("live", false)) << c.kind;
    const float* dir = piece->meta<float>("dir");
    ASSERT_TRUE(dir) << c.kind;
    EXPECT_GE(*dir, 0.0f);
    EXPECT_LT(*dir, eng::TAU);
    // The piece is handed over unattached and at the origin; the caller places it and gives it a
    // parent.
    EXPECT_EQ(piece->parent(), nullptr);
    EXPECT_EQ(piece->position(), glm::vec3(0.0f));

    const size_t scenery = c.kind == "aphids" ? 1 : 0;  // the aphids' leaf comes first
    // For the aphids this is 1 + 7 = 8 children, for the crickets 0 + 3.
    ASSERT_EQ(piece->child_count(), scenery + c.critters) << c.kind;
    // The leaf carries neither key, so code walking the children can tell scenery from critters by
    // their metadata.
    if (scenery) {
      EXPECT_FALSE(piece->child(0)->has_meta("ph"));
      EXPECT_FALSE(piece->child(0)->has_meta("base"));
    }
    for (size_t i = scenery; i < piece->child_count(); ++i) {
      auto* holder = dynamic_cast<eng::Node3D*>(piece->child(i));
      ASSERT_TRUE(holder);
      const glm::vec3* base = holder->meta<glm::vec3>("base");
      const float* ph = holder->meta<float>("ph");
      ASSERT_TRUE(base && ph) << c.kind;
      // Compared exactly: base must be the same value as the position, not one worked out a second
      // time.
      EXPECT_EQ(*base, holder->position());
      EXPECT_LE(std::abs(base->x), c.spread) << c.kind;
      EXPECT_LE(std::abs(base->z), c.spread) << c.kind;
      EXPECT_FLOAT_EQ(base->y, c.rest) << c.kind;
      EXPECT_GE(*ph, 0.0f);
      EXPECT_LT(*ph, eng::TAU);
      EXPECT_EQ(holder->child_count(), c.parts_each) << c.kind;
    }
  }
}

TEST(FoodModels, FreshFoodHasNoLiveMetadataAndStandsInForMissingModels) {
  art_test::ModelRoot root;  // an empty resource folder: no food models
  Models::reset_caches();
  eng::Rng rng(3);
  auto fruit = FoodModels::build("fruit", rng);
  EXPECT_EQ(fruit->meta_or<std::string>("food", ""), "fruit");
  // Fresh food lacks the key altogether instead of holding false, so both has_meta and meta_or
  // with a false default read it as not live.
  EXPECT_FALSE(fruit->has_meta("live"));
  // No fruit models: the red cylinder standing on the soil.
  ASSERT_EQ(fruit->child_count(), 1u);
  auto* stand_in = fruit->child_of_kind<eng::MeshInstance3D>(0);
  ASSERT_TRUE(stand_in);
  EXPECT_EQ(stand_in->material_override, FoodModels::material("apple"));
  const eng::Aabb fb = Footprint::world_aabb(fruit.get());
  EXPECT_NEAR(fb.min.y, 0.0f, 1e-6f);
  EXPECT_NEAR(fb.max.y, 0.02f, 1e-6f);

  auto leaf = FoodModels::build("leaf", rng);
  ASSERT_EQ(leaf->child_count(), 2u);  // the full-size stand-in and the small leaf
  auto* small = dynamic_cast<eng::Node3D*>(leaf->child(1));
  EXPECT_EQ(small->position(), glm::vec3(0.016f, 0.0f, 0.01f));
  EXPECT_FLOAT_EQ(small->scale().x, 0.75f);
  EXPECT_FLOAT_EQ(dynamic_cast<eng::Node3D*>(leaf->child(0))->scale().x, 1.0f);

  auto nectar = FoodModels::build("nectar", rng);
  EXPECT_FALSE(nectar->has_meta("live"));
  EXPECT_FALSE(nectar->has_meta("dir"));
  EXPECT_EQ(nectar->child_count(), 2u);  // cap and syrup; the flower is missing
  const eng::Aabb nb = Footprint::world_aabb(nectar.get());
  EXPECT_NEAR(nb.min.y, 0.0f, 1e-6f);
  EXPECT_NEAR(nb.max.x, 0.014f, 1e-4f);
}

TEST(FoodModels, PresentModelsReplaceTheStandInsAndTheSmallLeafStays) {
  art_test::ModelRoot root;
  Models::reset_caches();
  // Both fruit models are written because the generator may pick either one; with just one of
  // them, the outcome could hang on the seed.
  for (const char* id : {"food_kiwi_01", "food_apple_01", "shrub_sorrel_01", "flower_gazania"})
    root.write_model(id, art_test::three_mesh_gltf());
  eng::Rng rng(3);
  auto fruit = FoodModels::build("fruit", rng);
  ASSERT_EQ(fruit->child_count(), 1u);
  const std::string& model = fruit->child(0)->name();
  EXPECT_TRUE(model == "food_kiwi_01" || model == "food_apple_01") << model;
  auto leaf = FoodModels::build("leaf", rng);
  ASSERT_EQ(leaf->child_count(), 2u);
  EXPECT_EQ(leaf->child(0)->name(), "shrub_sorrel_01");
  EXPECT_EQ(dynamic_cast<eng::Node3D*>(leaf->child(1))->position(), glm::vec3(0.016f, 0.0f, 0.01f));
  auto nectar = FoodModels::build("nectar", rng);
  ASSERT_EQ(nectar->child_count(), 3u);
  auto* flower = dynamic_cast<eng::Node3D*>(nectar->child(2));
  EXPECT_FLOAT_EQ(flower->rotation().x, 0.35f);
  EXPECT_FLOAT_EQ(flower->rotation().y, 0.6f);
  EXPECT_FLOAT_EQ(flower->scale().x, 0.13f);
  Models::reset_caches();
  eng::ResourceLoader::get().clear();
}

// Two generators with one seed must build equal pieces and also end in equal states. A differing
// end state would mean one build drew more numbers, which would shift everything drawn after it.
TEST(FoodModels, TheSameGeneratorStateGivesTheSamePiece) {
  Models::reset_caches();
  for (std::string_view kind : {"fruit", "leaf", "crickets", "aphids"}) {
    eng::Rng a(99), b(99);
    auto pa = FoodModels::build(kind, a);
    auto pb = FoodModels::build(kind, b);
    EXPECT_EQ(a.state(), b.state());
    ASSERT_EQ(pa->child_count(), pb->child_count());
    // A piece without a heading compares -1 with -1. Real headings start at 0, so the default
    // can't be mistaken for one.
    EXPECT_EQ(pa->meta_or("dir", -1.0f), pb->meta_or("dir", -1.0f));
    for (size_t i = 0; i < pa->child_count(); ++i) {
      auto* na = dynamic_cast<eng::Node3D*>(pa->child(i));
      auto* nb = dynamic_cast<eng::Node3D*>(pb->child(i));
      EXPECT_EQ(na->position(), nb->position()) << kind;
      EXPECT_EQ(na->rotation(), nb->rotation()) << kind;
      EXPECT_EQ(na->meta_or("ph", -1.0f), nb->meta_or("ph", -1.0f)) << kind;
    }
  }
}

TEST(FoodModels, TheLeafFacesUpWhereItsNormalsPoint) {
  eng::MeshPtr leaf = FoodModels::leaf_mesh();
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf, FoodModels::leaf_mesh());
  const eng::SurfaceArrays& a = leaf->surface_arrays(0);
  // 10 * 2 * 2 + 1 = 41 triangles, so 123 vertices. No vertex is shared between triangles, which
  // lets the loop below step through the positions three at a time.
  ASSERT_EQ(a.positions.size(), (10u * 2u * 2u + 1u) * 3u);
  ASSERT_EQ(a.colors.size(), a.positions.size());
  for (size_t t = 0; t < a.positions.size(); t += 3) {
    const glm::vec3 p0 = a.positions[t], p1 = a.positions[t + 1], p2 = a.positions[t + 2];
    // Clockwise seen from above: the upper face is the front face its upward normals light.
    // (The first segment's outer triangles have no area: the blade starts at the midrib.)
    const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    // Example of the sign: (0,0,0), (0,0,-1), (1,0,0) runs clockwise from above, and its cross
    // product is (0,-1,0). Triangles without area have no direction to test, so the length check
    // skips them.
    if (glm::length(n) > 1e-12f) EXPECT_LT(n.y, 0.0f) << "triangle " << t / 3;
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(a.normals[t + k], glm::vec3(0.0f, 1.0f, 0.0f));
  }
  const eng::Aabb b = leaf->aabb();
  EXPECT_NEAR(b.max.z, 0.017f, 1e-6f);
  // Together with the tip at 0.017 this makes the leaf 40 mm long, reaching 6 mm further towards
  // -z than towards +z.
  EXPECT_NEAR(b.min.z, -0.017f - 0.006f, 1e-6f);
  EXPECT_NEAR(b.max.x, 0.0105f, 2e-4f);
  auto m = FoodModels::material("leaf");
  ASSERT_TRUE(m);
  // The mesh stores a colour per vertex, and they tint the leaf only while this flag is on.
  EXPECT_TRUE(m->vertex_color_albedo);
  EXPECT_TRUE(m->double_sided());
}

// The two pieces come from one running generator, so they may differ in layout, yet their bodies
// must point to the very same mesh and material. Changing either through one piece would therefore
// change it in every other.
TEST(FoodModels, CachesHandOutTheSameMeshesAndMaterials) {
  Models::reset_caches();
  eng::Rng rng(1);
  auto a = FoodModels::build("mealworms", rng);
  auto b = FoodModels::build("mealworms", rng);
  auto* body_a = a->child(0)->child_of_kind<eng::MeshInstance3D>(0);
  auto* body_b = b->child(0)->child_of_kind<eng::MeshInstance3D>(0);
  EXPECT_EQ(body_a->mesh, body_b->mesh);
  EXPECT_EQ(body_a->material_override, body_b->material_override);
  EXPECT_EQ(FoodModels::material("syrup"), FoodModels::material("syrup"));
  EXPECT_TRUE(FoodModels::material("syrup")->is_transparent());
  EXPECT_FLOAT_EQ(FoodModels::material("fwing")->specular, 0.9f);
  // An unknown key gives null instead of a default material, so a misspelt key has to be caught by
  // the caller.
  EXPECT_EQ(FoodModels::material("no_such_key"), nullptr);
}

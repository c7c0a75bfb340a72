// Asset models by id: variants in tree order, each recentred; the matte style and its cache;
// placing, scattering and placing whole; a missing model looked for once.
#include "art/models.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "art/footprint.h"
#include "engine/render/nodes.h"
#include "model_fixture.h"

using namespace glim;

namespace {

class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Models::reset_caches();
    eng::ResourceLoader::get().clear();
    root.write_model("trio", art_test::three_mesh_gltf());
  }
  void TearDown() override {
    Models::reset_caches();
    eng::ResourceLoader::get().clear();
  }
  art_test::ModelRoot root;
};

}  // namespace

TEST_F(ModelsTest, VariantsFollowTheTreeAndEachStandsCentredOnItsOrigin) {
  const auto& vs = Models::variants("trio");
  // The top node is a mesh itself and still counts; the holder carries none.
  ASSERT_EQ(vs.size(), 3u);
  EXPECT_EQ(&vs, &Models::variants("trio"));
  for (size_t i = 0; i < vs.size(); ++i) {
    const eng::Aabb b = vs[i].mesh->aabb().transformed(vs[i].xf);
    EXPECT_NEAR(b.center().x, 0.0f, 1e-5f) << i;
    EXPECT_NEAR(b.center().z, 0.0f, 1e-5f) << i;
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5f) << i;
  }
  // The top one keeps its own size; the nested ones are doubled and turned by the holder, so
  // the triangle's 2 m along z now lies along x.
  const glm::vec3 top = vs[0].mesh->aabb().transformed(vs[0].xf).size();
  const glm::vec3 deep = vs[1].mesh->aabb().transformed(vs[1].xf).size();
  EXPECT_NEAR(top.x, 1.0f, 1e-5f);
  EXPECT_NEAR(top.z, 2.0f, 1e-5f);
  EXPECT_NEAR(deep.x, 4.0f, 1e-4f);
  EXPECT_NEAR(deep.y, 2.0f, 1e-4f);
  EXPECT_NEAR(deep.z, 2.0f, 1e-4f);
}

TEST_F(ModelsTest, TheMatteStyleIsSharedByEveryMeshOfOneSourceMaterial) {
  const auto& vs = Models::variants("trio");
  ASSERT_EQ(vs.size(), 3u);
  const eng::MaterialPtr a = vs[0].mesh->surface_material(0);
  const eng::MaterialPtr b = vs[1].mesh->surface_material(0);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  auto* m = dynamic_cast<eng::StandardMaterial*>(a.get());
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->roughness, 0.92f);
  EXPECT_FLOAT_EQ(m->specular, 0.25f);
  EXPECT_NEAR(m->metallic, 0.2f, 1e-5f);
  EXPECT_NEAR(m->albedo.r, 1.04f, 1e-5f);
  EXPECT_NEAR(m->albedo.g, 1.06f, 1e-5f);
  EXPECT_NEAR(m->albedo.b, 1.0f, 1e-5f);
  EXPECT_NEAR(m->albedo.a, 0.5f, 1e-5f);
  EXPECT_EQ(m->transparency, eng::Transparency::AlphaBlend);

  // The source stays as it was, a program's material is left alone, and no material stays none.
  auto src = std::make_shared<eng::StandardMaterial>();
  src->albedo = {0.5f, 0.5f, 0.5f, 1.0f};
  src->normal_texture = eng::Texture::from_image(eng::Image(2, 2));
  auto styled = std::dynamic_pointer_cast<eng::StandardMaterial>(Models::stylize_material(src));
  ASSERT_TRUE(styled);
  EXPECT_NE(styled, src);
  EXPECT_EQ(styled, Models::stylize_material(src));
  EXPECT_FALSE(styled->normal_texture);
  EXPECT_TRUE(src->normal_texture);
  EXPECT_FLOAT_EQ(src->roughness, 1.0f);
  auto shader = std::make_shared<eng::ShaderMaterial>();
  EXPECT_EQ(Models::stylize_material(shader), shader);
  EXPECT_EQ(Models::stylize_material(nullptr), nullptr);
}

TEST_F(ModelsTest, PlaceStandsTheVariantOnItsPointAndWrapsTheIndex) {
  eng::Node3D parent;
  eng::Node3D* n = Models::place(&parent, "trio", 5, {0.3f, 0.1f, -0.2f}, 0.7f, 0.5f, false);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->parent(), &parent);
  auto* mi = n->child_of_kind<eng::MeshInstance3D>(0);
  ASSERT_TRUE(mi);
  EXPECT_EQ(mi->mesh, Models::variants("trio")[2].mesh);  // 5 mod 3
  EXPECT_FALSE(mi->cast_shadow);
  const eng::Aabb b = Footprint::world_aabb(n);
  EXPECT_NEAR(b.min.y, 0.1f, 1e-5f);
  // Turned about its own centre line: the centre stays over the point.
  const eng::Aabb local = mi->mesh->aabb().transformed(Models::variants("trio")[2].xf);
  EXPECT_NEAR(b.size().y, local.size().y * 0.5f, 1e-5f);
  const glm::vec3 centre_world =
      glm::vec3(mi->global_transform() * glm::vec4(mi->mesh->aabb().center(), 1.0f));
  EXPECT_NEAR(centre_world.x, 0.3f, 1e-5f);
  EXPECT_NEAR(centre_world.z, -0.2f, 1e-5f);
}

TEST_F(ModelsTest, ScatterDrawsEveryCopyInOneNode) {
  eng::Node3D parent;
  const std::vector<glm::mat4> xf{glm::mat4(1.0f),
                                  glm::translate(glm::mat4(1.0f), {2.0f, 0.0f, 0.0f})};
  auto* mm = Models::scatter(&parent, "trio", 1, xf);
  ASSERT_TRUE(mm);
  ASSERT_EQ(mm->multimesh->instance_count(), 2);
  EXPECT_FALSE(mm->cast_shadow);
  const glm::mat4 want = xf[1] * Models::variants("trio")[1].xf;
  EXPECT_NEAR(glm::length(mm->multimesh->instance_transform(1)[3] - want[3]), 0.0f, 1e-5f);
  EXPECT_EQ(Models::scatter(&parent, "trio", 1, {}), nullptr);
  EXPECT_EQ(parent.child_count(), 1u);
}

TEST_F(ModelsTest, PlaceWholeKeepsTheAuthoredLayoutWithStyledMeshes) {
  eng::Node3D parent;
  eng::Node3D* n = Models::place_whole(&parent, "trio", {10.0f, 0.0f, 0.0f});
  ASSERT_TRUE(n);
  // The top mesh keeps its authored offset from the root, which sits on the point.
  auto* top = n->find_child_as<eng::MeshInstance3D>("top");
  ASSERT_TRUE(top && top->mesh);
  EXPECT_NEAR(top->global_position().x, 15.0f, 1e-5f);
  EXPECT_NEAR(top->global_position().y, 2.0f, 1e-5f);
  auto* m = dynamic_cast<eng::StandardMaterial*>(top->mesh->surface_material(0).get());
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->roughness, 0.92f);
  EXPECT_EQ(top->mesh->surface_material(0), Models::variants("trio")[0].mesh->surface_material(0));
}

TEST_F(ModelsTest, AMissingModelHasNoVariantsAndIsLookedForOnce) {
  eng::Node3D parent;
  EXPECT_TRUE(Models::variants("ghost").empty());
  // Arriving later changes nothing this run: the id is not tried again.
  root.write_model("ghost", art_test::three_mesh_gltf());
  EXPECT_TRUE(Models::variants("ghost").empty());
  EXPECT_EQ(Models::place(&parent, "ghost", 0, glm::vec3(0.0f)), nullptr);
  const std::vector<glm::mat4> one{glm::mat4(1.0f)};
  EXPECT_EQ(Models::scatter(&parent, "ghost", 0, one), nullptr);
  EXPECT_EQ(Models::place_whole(&parent, "ghost", glm::vec3(0.0f)), nullptr);
  // Ids that would leave the models folder name no model.
  EXPECT_TRUE(Models::variants("../trio").empty());
  EXPECT_EQ(parent.child_count(), 0u);
}

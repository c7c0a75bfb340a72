// glTF import, headless bounds and the resource cache with background loading, on a small model
// written by hand: a turned and scaled holder over a part whose mesh has two surfaces.
// Covers: engine/assets/gltf_bounds.cpp, gltf_import.cpp, resource_loader.cpp.
#include <gtest/gtest.h>

#include "engine/assets/gltf_bounds.h"
#include "engine/assets/model.h"
#include "engine/assets/resource_loader.h"
#include "engine/render/nodes.h"
#include "engine/render/scene_stats.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {

const char* kModel = "tests/engine/assets/fixtures/two_surfaces.gltf";

// World bounds worked out by hand: the part's local box x 0..1, y 0..1, z -1..1, raised by 1,
// scaled by 2, turned 90 degrees about y (x -> -z, z -> x) and moved 1 along x.
void expect_model_box(glm::vec3 mn, glm::vec3 mx) {
  EXPECT_NEAR(mn.x, -1.0f, 1e-4f);
  EXPECT_NEAR(mx.x, 3.0f, 1e-4f);
  EXPECT_NEAR(mn.y, 2.0f, 1e-4f);
  EXPECT_NEAR(mx.y, 4.0f, 1e-4f);
  EXPECT_NEAR(mn.z, -2.0f, 1e-4f);
  EXPECT_NEAR(mx.z, 0.0f, 1e-4f);
}

}  // namespace

TEST(GltfImport, ReadsTheHierarchyTwoSurfacesAndTheirMaterials) {
  ModelPtr m = import_gltf(ResourceLoader::file_of(kModel));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->nodes.size(), 3u);
  EXPECT_EQ(m->nodes[0].name, "holder");
  EXPECT_EQ(m->nodes[1].name, "part");
  EXPECT_EQ(m->nodes[1].parent, 0);
  EXPECT_EQ(m->nodes[2].parent, -1);
  ASSERT_EQ(m->meshes.size(), 1u);
  const Mesh& mesh = *m->meshes[0];
  ASSERT_EQ(mesh.surface_count(), 2);
  EXPECT_EQ(mesh.surface_arrays(0).triangle_count(), 2u);
  EXPECT_EQ(mesh.surface_arrays(1).triangle_count(), 1u);

  auto* red = dynamic_cast<StandardMaterial*>(mesh.surface_material(0).get());
  auto* glass = dynamic_cast<StandardMaterial*>(mesh.surface_material(1).get());
  ASSERT_TRUE(red && glass);
  EXPECT_NEAR(red->albedo.r, 1.0f, 1e-4f);
  EXPECT_NEAR(red->roughness, 0.5f, 1e-5f);
  // Linear 0.214 is display 0.5.
  EXPECT_NEAR(glass->albedo.g, 0.5f, 0.01f);
  EXPECT_NEAR(glass->albedo.a, 0.5f, 1e-5f);
  EXPECT_EQ(glass->transparency, Transparency::AlphaBlend);
  EXPECT_TRUE(glass->double_sided());

  // The square faces up, so its triangles must be clockwise seen from above in our convention.
  const SurfaceArrays& sq = mesh.surface_arrays(0);
  glm::vec3 a = sq.positions[sq.indices[0]], b = sq.positions[sq.indices[1]],
            c = sq.positions[sq.indices[2]];
  EXPECT_LT(glm::cross(b - a, c - a).y, 0.0f);
  EXPECT_EQ(sq.tangents.size(), sq.positions.size());

  Aabb box = m->bounds();
  expect_model_box(box.min, box.max);
}

TEST(GltfImport, InstancesReproduceTheAuthoredTransforms) {
  ModelPtr m = import_gltf(ResourceLoader::file_of(kModel));
  ASSERT_TRUE(m);
  SceneTree tree;
  Node3D* root = tree.root()->add_child(m->instantiate());
  ASSERT_EQ(root->child_count(), 2u);
  auto* part = root->find_child_as<MeshInstance3D>("part");
  ASSERT_TRUE(part);
  glm::mat4 want = m->node_transform(1), got = part->global_transform();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4f);
  Aabb w = subtree_bounds(root, true);
  expect_model_box(w.min, w.max);
  // Two instances share the mesh.
  auto second = m->instantiate();
  EXPECT_EQ(second->find_child_as<MeshInstance3D>("part")->mesh, part->mesh);
}

TEST(GltfBounds, MatchTheImportWithoutLoadingMeshes) {
  ModelBounds b = gltf_bounds(ResourceLoader::file_of(kModel));
  ASSERT_TRUE(b.ok);
  expect_model_box(b.box.min, b.box.max);
  EXPECT_FALSE(gltf_bounds("/no/such/model.gltf").ok);
  EXPECT_FALSE(gltf_bounds(ResourceLoader::file_of("tests/engine/assets/fixtures/broken.gltf")).ok);
  // A node given as a matrix, no scene list: the node that is nobody's child is the root.
  ModelBounds m = gltf_bounds_from_json(
      R"({"asset":{"version":"2.0"},"nodes":[{"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1],"mesh":0}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
    "accessors":[{"min":[-1,-1,-1],"max":[1,1,1]}]})");
  ASSERT_TRUE(m.ok);
  EXPECT_NEAR(m.box.min.x, 4.0f, 1e-5f);
  EXPECT_NEAR(m.box.max.x, 6.0f, 1e-5f);
}

TEST(ResourceLoader, CachesByPathRemembersMissingFilesAndLoadsInTheBackground) {
  auto& rl = ResourceLoader::get();
  rl.clear();
  EXPECT_TRUE(rl.exists(kModel));
  EXPECT_FALSE(rl.exists("assets/models/nope/nope_1k.gltf"));
  EXPECT_EQ(rl.model("assets/models/nope/nope_1k.gltf"), nullptr);
  EXPECT_EQ(rl.status("assets/models/nope/nope_1k.gltf"), LoadStatus::Failed);
  EXPECT_EQ(import_gltf(ResourceLoader::file_of("tests/engine/assets/fixtures/broken.gltf")),
            nullptr);

  EXPECT_EQ(rl.status(kModel), LoadStatus::NotRequested);
  EXPECT_FALSE(rl.is_cached(kModel));
  EXPECT_TRUE(rl.request(kModel));
  EXPECT_NE(rl.status(kModel), LoadStatus::NotRequested);
  rl.wait_idle();
  EXPECT_EQ(rl.status(kModel), LoadStatus::Loaded);
  rl.poll();
  EXPECT_TRUE(rl.is_cached(kModel));
  ModelPtr a = rl.model(kModel), b = rl.model(kModel);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  // Asking synchronously while a background load runs waits for that same load.
  rl.clear();
  EXPECT_TRUE(rl.request(kModel));
  ModelPtr c = rl.model(kModel);
  EXPECT_TRUE(c);
  EXPECT_EQ(c, rl.model(kModel));
}

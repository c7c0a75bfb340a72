// glTF import into meshes, materials and nodes, without a GL context.
// Covers: engine/assets/gltf_import.cpp, model.cpp.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/gltf_bounds.h"
#include "engine/assets/model.h"
#include "engine/core/base64.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "temp_folder.h"

using namespace eng;
using assets_test::TempFolder;

namespace {

std::shared_ptr<ModelScene> fixture_model() {
  return import_gltf(assets_test::fixture("garden_pot.gltf"));
}

void expect_mat_near(const glm::mat4& a, const glm::mat4& b, const std::string& what,
                     float tol = 1e-4f) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(a[c][r], b[c][r], tol) << what << " [" << c << "][" << r << "]";
}

// The side a triangle faces, by the engine's rule (clockwise from outside): +1 when it faces
// along n, -1 against it.
float facing(const SurfaceArrays& s, size_t tri, glm::vec3 n) {
  auto corner = [&](size_t k) {
    return s.positions[s.indices.empty() ? tri * 3 + k : s.indices[tri * 3 + k]];
  };
  glm::vec3 ccw_normal = glm::cross(corner(1) - corner(0), corner(2) - corner(0));
  return glm::dot(ccw_normal, n) > 0.0f ? 1.0f : -1.0f;
}

// A document with one triangle; `extra` is spliced into the top-level object.
std::string triangle_doc(const std::string& primitive_extra, const std::string& extra) {
  const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::string bytes(sizeof p, '\0');
  std::memcpy(bytes.data(), p, sizeof p);
  return R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0})" +
         primitive_extra + R"(}]}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
    "bufferViews":[{"buffer":0,"byteLength":36}],
    "buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" +
         base64_encode(bytes) + R"("}])" + extra + "}";
}

}  // namespace

TEST(GltfImport, FixtureHierarchyKeepsTreeOrderAndTransforms) {
  auto s = fixture_model();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->nodes.size(), 4u);
  const char* order[] = {"garden_root", "pot", "pebble", "stone"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(s->nodes[i].name, order[i]);
  EXPECT_EQ(s->roots, std::vector<int>{0});
  EXPECT_EQ(s->nodes[1].parent, 0);
  EXPECT_EQ(s->nodes[2].parent, 1);
  EXPECT_EQ(s->nodes[3].parent, 0);
  EXPECT_EQ(s->nodes[0].children, (std::vector<int>{1, 3}));
  EXPECT_EQ(s->mesh_nodes(), (std::vector<int>{1, 2, 3}));

  // pot: translate(1,0,0) * rotate(90 deg about y) * scale(2,1,1).
  glm::mat4 pot = glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0)) *
                  glm::rotate(glm::mat4(1.0f), PI / 2, glm::vec3(0, 1, 0)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1));
  expect_mat_near(s->node_transform(1), pot, "pot");
  // stone came as a matrix: split into position, rotation and scale for the node.
  EXPECT_NEAR(s->nodes[3].position.x, -1.5f, 1e-5f);
  EXPECT_NEAR(s->nodes[3].scale.y, 0.5f, 1e-5f);

  // The node tree built from it has the same global transforms, and copies share the meshes.
  auto a = s->instantiate();
  auto b = s->instantiate();
  EXPECT_EQ(a->name(), "garden_pot");
  auto* pot_a = a->find_child_as<MeshInstance3D>("pot");
  auto* pebble_a = a->find_child_as<MeshInstance3D>("pebble");
  auto* stone_b = b->find_child_as<MeshInstance3D>("stone");
  ASSERT_TRUE(pot_a && pebble_a && stone_b);
  EXPECT_EQ(pebble_a->parent(), pot_a);
  expect_mat_near(pot_a->global_transform(), pot, "pot node");
  expect_mat_near(pebble_a->global_transform(), s->node_transform(2), "pebble node");
  expect_mat_near(stone_b->global_transform(), s->node_transform(3), "stone node");
  EXPECT_EQ(pot_a->mesh, b->find_child_as<MeshInstance3D>("pot")->mesh);
  EXPECT_EQ(pebble_a->mesh, stone_b->mesh);  // two nodes of one glTF mesh
  EXPECT_EQ(a->find_child_as<MeshInstance3D>("garden_root"), nullptr);  // no mesh: a plain Node3D
}

TEST(GltfImport, MeshBoundsAgreeWithTheHeadlessReader) {
  auto s = fixture_model();
  ASSERT_TRUE(s);
  ModelBounds headless = gltf_bounds(assets_test::fixture("garden_pot.gltf"));
  Aabb built = s->bounds();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(built.min[i], headless.box.min[i], 1e-4f);
    EXPECT_NEAR(built.max[i], headless.box.max[i], 1e-4f);
  }
  std::vector<int> mesh_nodes = s->mesh_nodes();
  ASSERT_EQ(mesh_nodes.size(), headless.parts.size());
  for (size_t i = 0; i < mesh_nodes.size(); ++i)
    EXPECT_EQ(s->nodes[size_t(mesh_nodes[i])].name, headless.parts[i].name);
}

TEST(GltfImport, SurfacesPerPrimitiveWithTheirAttributesAndEngineWinding) {
  auto s = fixture_model();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->meshes.size(), 2u);
  EXPECT_EQ(s->mesh_names[0], "pot");
  const Mesh& pot = *s->meshes[0];
  ASSERT_EQ(pot.surface_count(), 2);

  const SurfaceArrays& body = pot.surface_arrays(0);
  EXPECT_EQ(body.vertex_count(), 24u);
  EXPECT_EQ(body.triangle_count(), 12u);
  ASSERT_EQ(body.normals.size(), 24u);
  ASSERT_EQ(body.uvs.size(), 24u);
  EXPECT_TRUE(body.colors.empty());
  // Interleaved positions and normals: the +x face's corners lie at x = 0.5 with normal +x.
  EXPECT_NEAR(body.positions[0].x, 0.5f, 1e-6f);
  EXPECT_EQ(body.normals[0], glm::vec3(1, 0, 0));
  // Every triangle faces along its normal by the engine's winding, as the engine's own box does.
  const SurfaceArrays ref = box_arrays();
  const float engine_side = facing(ref, 0, ref.normals[ref.indices[0]]);
  for (size_t t = 0; t < body.triangle_count(); ++t)
    EXPECT_EQ(facing(body, t, body.normals[body.indices[t * 3]]), engine_side) << "triangle " << t;

  const SurfaceArrays& lid = pot.surface_arrays(1);
  EXPECT_EQ(lid.triangle_count(), 2u);  // from 8-bit indices
  ASSERT_EQ(lid.colors.size(), 4u);
  // Normalised bytes: green (0, 1, 0) and alpha 128/255; linear values become display values.
  EXPECT_NEAR(lid.colors[2].g, 1.0f, 1e-5f);
  EXPECT_NEAR(lid.colors[2].r, 0.0f, 1e-5f);
  EXPECT_NEAR(lid.colors[3].a, 128.0f / 255.0f, 1e-5f);

  // The stone triangle had neither indices nor normals: flat normals along the face it shows
  // (glTF's counter-clockwise front, +z), winding turned for the engine.
  const SurfaceArrays& stone = s->meshes[1]->surface_arrays(0);
  ASSERT_EQ(stone.triangle_count(), 1u);
  ASSERT_FALSE(stone.normals.empty());
  EXPECT_NEAR(stone.normals[0].z, 1.0f, 1e-5f);
  EXPECT_EQ(facing(stone, 0, stone.normals[0]), engine_side);
}

TEST(GltfImport, MaterialsCarryFactorsTexturesAndAlphaModes) {
  auto s = fixture_model();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->materials.size(), 2u);
  const Mesh& pot = *s->meshes[0];
  const ModelMaterial& clay = s->materials[0];
  const ModelMaterial& leaf = s->materials[1];
  EXPECT_EQ(clay.name, "clay");
  EXPECT_EQ(pot.surface_material(0), clay.material);
  EXPECT_EQ(pot.surface_material(1), leaf.material);
  EXPECT_EQ(s->meshes[1]->surface_material(0), nullptr);  // no material: the renderer's default

  const StandardMaterial& c = *clay.material;
  // glTF factors are linear; the material holds display colours that convert back to them.
  glm::vec4 lin = srgb_to_linear(c.albedo);
  EXPECT_NEAR(lin.r, 0.6f, 2e-3f);
  EXPECT_NEAR(lin.g, 0.05f, 2e-3f);
  EXPECT_NEAR(lin.b, 0.02f, 2e-3f);
  // Roughness 0.7 times the mean green of the metallic-roughness picture (three texels 255, one
  // 200).
  EXPECT_NEAR(c.roughness, 0.7f * (3 * 255 + 200) / (4 * 255.0f), 1e-4f);
  EXPECT_FLOAT_EQ(c.metallic, 0.0f);
  EXPECT_EQ(c.transparency, Transparency::Opaque);
  EXPECT_EQ(c.cull, CullMode::Back);
  EXPECT_FALSE(c.emission_on);
  // The tint image came out of the buffer, its sampler's nearest filter and clamp with it.
  ASSERT_TRUE(c.albedo_texture);
  const Image& tint = c.albedo_texture->pending_image();
  ASSERT_EQ(tint.width(), 2);
  EXPECT_EQ(tint.row(1)[4], 200);  // pixel (1, 1) red
  EXPECT_EQ(tint.row(0)[4], 255);
  EXPECT_EQ(c.albedo_texture->options().filter, TextureFilter::Nearest);
  EXPECT_EQ(c.albedo_texture->options().wrap, TextureWrap::Clamp);
  EXPECT_FALSE(c.albedo_texture->has_mipmaps());
  // The normal map came from a data URI.
  ASSERT_TRUE(c.normal_texture);
  EXPECT_EQ(c.normal_texture->pending_image().row(0)[2], 255);
  EXPECT_FLOAT_EQ(c.normal_scale, 0.5f);
  // The metallic-roughness texture is another texture of the same picture, with its own pixels.
  ASSERT_TRUE(clay.metallic_roughness_texture);
  EXPECT_NE(clay.metallic_roughness_texture, c.albedo_texture);
  EXPECT_EQ(clay.metallic_roughness_texture->pending_image().row(1)[4], 200);
  EXPECT_TRUE(clay.metallic_roughness_texture->has_mipmaps());  // no sampler: the defaults

  const StandardMaterial& l = *leaf.material;
  EXPECT_EQ(l.transparency, Transparency::AlphaScissor);
  EXPECT_FLOAT_EQ(l.alpha_scissor, 0.3f);
  EXPECT_EQ(l.cull, CullMode::Disabled);
  EXPECT_TRUE(l.vertex_color_albedo);
  EXPECT_TRUE(l.emission_on);
  EXPECT_NEAR(srgb_to_linear(l.emission).g, 0.05f, 2e-3f);
  EXPECT_FLOAT_EQ(l.emission_energy, 2.0f);
}

TEST(GltfImport, AlphaModesAndUnlit) {
  struct Case {
    const char* material;
    Transparency want;
    bool unshaded;
  };
  const Case cases[] = {
      {R"({})", Transparency::Opaque, false},
      {R"({"alphaMode":"OPAQUE"})", Transparency::Opaque, false},
      {R"({"alphaMode":"BLEND"})", Transparency::AlphaBlend, false},
      {R"({"alphaMode":"MASK"})", Transparency::AlphaScissor, false},
      {R"({"extensions":{"KHR_materials_unlit":{}}})", Transparency::Opaque, true},
  };
  for (const Case& c : cases) {
    auto s = import_gltf_from_memory(
        triangle_doc(R"(,"material":0)", std::string(R"(,"materials":[)") + c.material + "]"), ".",
        "case");
    ASSERT_TRUE(s) << c.material;
    auto* m = s->materials[0].material.get();
    EXPECT_EQ(m->transparency, c.want) << c.material;
    EXPECT_EQ(m->unshaded, c.unshaded) << c.material;
    if (c.want == Transparency::AlphaScissor) {
      EXPECT_FLOAT_EQ(m->alpha_scissor, 0.5f);  // glTF's default cut-off
    }
    EXPECT_FLOAT_EQ(m->metallic, 1.0f);  // glTF's default factors
    EXPECT_FLOAT_EQ(m->roughness, 1.0f);
  }
}

TEST(GltfImport, TriangleStripsAndFansBecomeLists) {
  struct Case {
    int mode;
    size_t triangles;
  };
  for (Case c : {Case{5, 1}, Case{6, 1}}) {
    auto s = import_gltf_from_memory(triangle_doc(",\"mode\":" + std::to_string(c.mode), ""), ".",
                                     "mode");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->meshes[0]->surface_count(), 1);
    const SurfaceArrays& a = s->meshes[0]->surface_arrays(0);
    EXPECT_EQ(a.triangle_count(), c.triangles);
    EXPECT_NEAR(a.normals[0].z, 1.0f, 1e-5f) << "mode " << c.mode;  // still facing +z
  }
  // Points and lines are not drawn: the primitive is left out, the model still loads.
  auto points = import_gltf_from_memory(triangle_doc(",\"mode\":0", ""), ".", "points");
  ASSERT_TRUE(points);
  EXPECT_EQ(points->meshes[0]->surface_count(), 0);
}

TEST(GltfImport, BrokenFilesGiveNothingAndBrokenPrimitivesAreLeftOut) {
  TempFolder dir;
  EXPECT_EQ(import_gltf(dir.file("missing.gltf")), nullptr);
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Doc {
    const char* what;
    std::string text;
  };
  const Doc whole[] = {
      {"empty", ""},
      {"not JSON", "{\"asset\": "},
      {"an array", "[1]"},
      {"nesting past any sane depth", deep},
      {"no asset version", R"({"asset":{}})"},
      {"buffer shorter than declared",
       R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":999,"uri":"data:application/octet-stream;base64,AAAA"}]})"},
      {"buffer file missing",
       R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"gone.bin"}]})"},
      {"image view past its buffer",
       R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":3,"uri":"data:application/octet-stream;base64,AAAA"}],
        "bufferViews":[{"buffer":0,"byteOffset":2,"byteLength":500}],"images":[{"bufferView":0,"mimeType":"image/png"}]})"},
  };
  for (const Doc& d : whole)
    EXPECT_EQ(import_gltf_from_memory(d.text, dir.path(), d.what), nullptr) << d.what;

  // Parts that cannot be read are left out; the rest of the model stands. The buffer: three
  // positions, then three 8-bit indices of which the last points past them.
  const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::string bytes(sizeof p, '\0');
  std::memcpy(bytes.data(), p, sizeof p);
  bytes += std::string("\x00\x01\x07\x00", 4);
  const std::string head = R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],
    "bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":4}],
    "buffers":[{"byteLength":40,"uri":"data:application/octet-stream;base64,)" +
                           base64_encode(bytes) + R"("}],)";
  const Doc partial[] = {
      {"index past the last vertex",
       head + R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
         "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                      {"bufferView":1,"componentType":5121,"count":3,"type":"SCALAR"}]})"},
      {"positions of the wrong shape",
       head + R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
         "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC2"}]})"},
      {"more positions than the view holds",
       head + R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
         "accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"}]})"},
      {"indices of a float type",
       head + R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
         "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                      {"bufferView":1,"componentType":5126,"count":1,"type":"SCALAR"}]})"},
  };
  for (const Doc& d : partial) {
    auto s = import_gltf_from_memory(d.text, dir.path(), d.what);
    ASSERT_TRUE(s) << d.what;
    ASSERT_EQ(s->meshes.size(), 1u) << d.what;
    EXPECT_EQ(s->meshes[0]->surface_count(), 0) << d.what;
    EXPECT_EQ(s->mesh_nodes().size(), 1u) << d.what;
  }
}

TEST(GltfImport, FilesOutsideTheModelFolderAreNotRead) {
  TempFolder dir;
  // A real picture beside the model folder: reachable by "..", and it must not be used.
  Image red(1, 1, glm::vec4(1, 0, 0, 1));
  ASSERT_TRUE(red.save_png(dir.file("secret.png")));
  std::string model_dir = dir.file("model");
  dir.write("model/ok.png", "");  // makes the folder
  ASSERT_TRUE(red.save_png(dir.file("model/ok.png")));
  const std::string tex =
      R"(,"materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],"textures":[{"source":0}],)";
  for (const char* uri : {"../secret.png", "%2E%2E/secret.png", "/etc/hostname"}) {
    auto s = import_gltf_from_memory(
        triangle_doc(R"(,"material":0)", tex + R"("images":[{"uri":")" + uri + R"("}])"), model_dir,
        uri);
    ASSERT_TRUE(s) << uri;  // the model still loads, without the picture
    EXPECT_EQ(s->materials[0].material->albedo_texture, nullptr) << uri;
  }
  auto ok = import_gltf_from_memory(
      triangle_doc(R"(,"material":0)", tex + R"("images":[{"uri":"ok.png"}])"), model_dir, "ok");
  ASSERT_TRUE(ok);
  ASSERT_TRUE(ok->materials[0].material->albedo_texture);
  EXPECT_EQ(ok->materials[0].material->albedo_texture->width(), 1);
}

TEST(GltfImport, EulerAnglesRebuildTheRotation) {
  const glm::quat cases[] = {
      glm::quat(1, 0, 0, 0),
      glm::angleAxis(0.7f, glm::vec3(0, 1, 0)),
      glm::angleAxis(-2.5f, glm::normalize(glm::vec3(1, 2, 3))),
      glm::angleAxis(PI / 2, glm::vec3(1, 0, 0)),  // straight up: yaw and roll share an axis
      glm::angleAxis(-PI / 2, glm::vec3(1, 0, 0)) * glm::angleAxis(0.4f, glm::vec3(0, 0, 1)),
      glm::angleAxis(PI, glm::vec3(0, 0, 1)),
  };
  for (const glm::quat& q : cases) {
    glm::vec3 e = euler_from_quat(q);
    expect_mat_near(Node3D::euler_matrix(e), glm::mat4_cast(q), "rotation", 1e-3f);
  }
}

TEST(GltfImport, BinaryContainerGivesTheSameModelAndBounds) {
  // The fixture packed as .glb: its JSON with the buffer's file name dropped, then the buffer.
  bool ok = false;
  Json doc = json_parse(*read_file(assets_test::fixture("garden_pot.gltf")), &ok);
  ASSERT_TRUE(ok);
  doc["buffers"][0].erase("uri");
  std::string json = json_dump_compact(doc),
              bin = *read_file(assets_test::fixture("garden_pot.bin"));
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin += '\0';
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::string glb = "glTF" + u32(2) + u32(uint32_t(12 + 8 + json.size() + 8 + bin.size())) +
                    u32(uint32_t(json.size())) + u32(0x4E4F534Au) + json +
                    u32(uint32_t(bin.size())) + u32(0x004E4942u) + bin;

  auto s = import_gltf_from_memory(glb, ".", "garden_pot.glb");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mesh_nodes().size(), 3u);
  ASSERT_TRUE(s->materials[0].material->albedo_texture);  // the image stored in the binary chunk
  ModelBounds b = gltf_bounds_from_text(glb, ".", "garden_pot.glb");
  ASSERT_TRUE(b.ok);
  Aabb built = s->bounds();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.box.min[i], built.min[i], 1e-4f);
    EXPECT_NEAR(b.box.max[i], built.max[i], 1e-4f);
  }
  EXPECT_NEAR(b.box.min.x, -0.5f, 1e-4f);  // the stone's positions were read from the binary chunk

  // Cut short inside its binary chunk: refused whole, by both readers.
  std::string cut = glb.substr(0, glb.size() - 8);
  EXPECT_EQ(import_gltf_from_memory(cut, ".", "cut.glb"), nullptr);
  EXPECT_FALSE(gltf_bounds_from_text(cut, ".", "cut.glb").ok);
}

TEST(GltfImport, SparsePositionsReplaceTheirBase) {
  // Three positions with no buffer view (all zero); the sparse part sets vertices 1 and 2.
  std::string bytes("\x01\x02\x00\x00", 4);
  const float v[6] = {1, 0, 0, 0, 1, 0};
  bytes.append(reinterpret_cast<const char*>(v), sizeof v);
  auto doc = [&](int index_of_last) {
    std::string b = bytes;
    b[1] = char(index_of_last);
    return R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
      "accessors":[{"componentType":5126,"count":3,"type":"VEC3",
        "sparse":{"count":2,"indices":{"bufferView":0,"componentType":5121},"values":{"bufferView":1}}}],
      "bufferViews":[{"buffer":0,"byteLength":2},{"buffer":0,"byteOffset":4,"byteLength":24}],
      "buffers":[{"byteLength":28,"uri":"data:application/octet-stream;base64,)" +
           base64_encode(b) + R"("}]})";
  };
  auto s = import_gltf_from_memory(doc(2), ".", "sparse");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->meshes[0]->surface_count(), 1);
  const SurfaceArrays& a = s->meshes[0]->surface_arrays(0);
  Aabb box = a.bounds();
  EXPECT_EQ(box.min, glm::vec3(0.0f));
  EXPECT_EQ(box.max, glm::vec3(1.0f, 1.0f, 0.0f));
  // A sparse index past the accessor's count: the primitive is left out.
  auto bad = import_gltf_from_memory(doc(3), ".", "sparse past the end");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->meshes[0]->surface_count(), 0);
}

TEST(GltfImport, TexturesWithoutAMaterialSlotScaleTheirFactors) {
  // Metalness and roughness painted in a picture (green 128: rough half, blue 0: no metal), and
  // a red glow map under a white emissive factor.
  auto uri = [](glm::vec4 c) {
    std::vector<uint8_t> png = Image(2, 2, c).encode_png();
    return "data:image/png;base64," + base64_encode(png);
  };
  const std::string extra =
      R"(,"materials":[{"pbrMetallicRoughness":{"metallicRoughnessTexture":{"index":0}},
      "emissiveFactor":[1,1,1],"emissiveTexture":{"index":1}},
    {"emissiveFactor":[1,1,1]}],
    "textures":[{"source":0},{"source":1}],
    "images":[{"uri":")" +
      uri({0, 128 / 255.0f, 0, 1}) + R"("},{"uri":")" + uri({1, 0, 0, 1}) + R"("}])";
  auto s = import_gltf_from_memory(triangle_doc(R"(,"material":0)", extra), ".", "slots");
  ASSERT_TRUE(s);
  const StandardMaterial& m = *s->materials[0].material;
  EXPECT_NEAR(m.metallic, 0.0f, 1e-4f);  // factor 1 by default, times blue 0
  EXPECT_NEAR(m.roughness, 128 / 255.0f, 1e-3f);
  EXPECT_TRUE(s->materials[0].metallic_roughness_texture);  // still kept with the model
  EXPECT_TRUE(m.emission_on);
  EXPECT_NEAR(m.emission.r, 1.0f, 1e-3f);
  EXPECT_NEAR(m.emission.g, 0.0f, 1e-3f);
  // Without a glow map the factor stands alone.
  const StandardMaterial& plain = *s->materials[1].material;
  EXPECT_TRUE(plain.emission_on);
  EXPECT_NEAR(plain.emission.g, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(plain.metallic, 1.0f);
}

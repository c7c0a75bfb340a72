// Model bounds from the glTF file alone, and the accessor reader they share with the importer.
// This program links only the headless library: if bounds needed GL it would not link.
// Covers: engine/assets/gltf_bounds.cpp, gltf_accessor.cpp.
#include "engine/assets/gltf_bounds.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/gltf_accessor.h"
#include "engine/core/base64.h"
#include "temp_folder.h"

using namespace eng;
using assets_test::TempFolder;

namespace {

void expect_box(const Box3& b, glm::vec3 mn, glm::vec3 mx, const std::string& what) {
  ASSERT_TRUE(b.valid()) << what;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.min[i], mn[i], 1e-4f) << what << " min[" << i << "]";
    EXPECT_NEAR(b.max[i], mx[i], 1e-4f) << what << " max[" << i << "]";
  }
}

std::string data_uri(const std::vector<float>& f) {
  std::string bytes(f.size() * 4, '\0');
  std::memcpy(bytes.data(), f.data(), bytes.size());
  return "data:application/octet-stream;base64," + base64_encode(bytes);
}

// One mesh of one triangle whose positions come from `accessor_extra` and the buffer below.
std::string one_triangle(const std::string& node, const std::string& accessor_extra,
                         const std::string& buffer) {
  return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[)" + node +
         R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
  "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3")" +
         accessor_extra + R"(}],
  "bufferViews":[{"buffer":0,"byteLength":36}],"buffers":[)" +
         buffer + "]}";
}

const std::vector<float> kTriangle = {0, 0, 0, 2, 0, 0, 0, 3, 1};

}  // namespace

// The fixture: a rotated and non-uniformly scaled parent, a child below it, a matrix node, and
// a mesh whose positions have no min/max (read from the .bin beside the file).
TEST(ModelBoundsHeadless, FixturePartsFollowTheTreeThroughRotationAndScale) {
  ModelBounds b = gltf_bounds(assets_test::fixture("garden_pot.gltf"));
  ASSERT_TRUE(b.ok);
  ASSERT_EQ(b.parts.size(), 3u);
  // Depth first through the tree, not in the order the nodes are listed in the file.
  EXPECT_EQ(b.parts[0].name, "pot");
  EXPECT_EQ(b.parts[1].name, "pebble");
  EXPECT_EQ(b.parts[2].name, "stone");
  EXPECT_EQ(b.parts[1].mesh, b.parts[2].mesh);

  // pot: body and lid (-0.5, 0, -0.5)..(0.5, 1.2, 0.5), x doubled, turned 90 deg about y (x goes
  // to -z, z to x), moved by the root's (1, 0, 0). Scale taken after rotation would give x 2 wide.
  expect_box(b.parts[0].local, {-0.5f, 0.0f, -0.5f}, {0.5f, 1.2f, 0.5f}, "pot local");
  expect_box(b.parts[0].box, {0.5f, 0.0f, -1.0f}, {1.5f, 1.2f, 1.0f}, "pot");
  // pebble: the (0..1, 0..1, 0) triangle halved, raised 2, then through the pot's scale and turn.
  expect_box(b.parts[1].local, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f},
             "stone mesh from its positions");
  expect_box(b.parts[1].box, {1.0f, 2.0f, -1.0f}, {1.0f, 2.5f, 0.0f}, "pebble");
  // stone: matrix node (halved, moved -1.5 on x) under the root.
  expect_box(b.parts[2].box, {-0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, "stone");
  expect_box(b.box, {-0.5f, 0.0f, -1.0f}, {1.5f, 2.5f, 1.0f}, "whole model");
  // The part transform is the node relative to the scene root: the pot's origin is at (1, 0, 0).
  EXPECT_NEAR(b.parts[0].transform[3].x, 1.0f, 1e-5f);
}

TEST(ModelBoundsHeadless, DeclaredMinMaxWinsAndPositionsAreReadOnlyWithoutIt) {
  const std::string buffer = R"({"byteLength":36,"uri":")" + data_uri(kTriangle) + R"("})";
  // Declared: the accessor's min/max is taken as it stands (it is what the exporter measured).
  ModelBounds declared = gltf_bounds_from_text(
      one_triangle(R"({"mesh":0})", R"(,"min":[-1,-1,-1],"max":[1,1,1])", buffer), ".");
  ASSERT_TRUE(declared.ok);
  expect_box(declared.box, {-1, -1, -1}, {1, 1, 1}, "declared");
  // Left out: the positions from the embedded buffer.
  ModelBounds read =
      gltf_bounds_from_text(one_triangle(R"({"mesh":0,"translation":[0,1,0]})", "", buffer), ".");
  ASSERT_TRUE(read.ok);
  expect_box(read.box, {0, 1, 0}, {2, 4, 1}, "read");
  // Normalised byte positions declare their min/max as raw integers.
  ModelBounds quantised = gltf_bounds_from_text(
      R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
          "accessors":[{"componentType":5121,"normalized":true,"count":1,"type":"VEC3","min":[0,0,0],"max":[255,51,0]}]})",
      ".");
  expect_box(quantised.box, {0, 0, 0}, {1.0f, 0.2f, 0.0f}, "quantised");
}

TEST(ModelBoundsHeadless, BrokenDocumentsGiveNoBoundsAndBrokenPartsGiveEmptyBoxes) {
  TempFolder dir;
  // Documents that are not glTF at all.
  for (const char* text : {"", "not json", "[1,2,3]", R"({"nodes":[]})", R"({"asset":{}})"}) {
    ModelBounds b = gltf_bounds_from_text(text, dir.path());
    EXPECT_FALSE(b.ok) << text;
    EXPECT_TRUE(b.parts.empty()) << text;
  }
  EXPECT_FALSE(gltf_bounds(dir.file("missing.gltf")).ok);

  // Documents that parse but point at nothing usable: no crash, the node still counts as a part
  // (the importer makes a mesh node for it too), its box stays empty.
  struct Case {
    std::string name, text;
    size_t parts;
  };
  const std::string small_buffer = R"({"byteLength":12,"uri":")" + data_uri({0, 0, 0}) + R"("})";
  std::vector<Case> cases = {
      {"mesh index past the end", one_triangle(R"({"mesh":7})", "", small_buffer), 0},
      {"positions past the buffer's end", one_triangle(R"({"mesh":0})", "", small_buffer), 1},
      {"buffer that is not base64",
       one_triangle(R"({"mesh":0})", "", R"({"byteLength":36,"uri":"data:;base64,@@"})"), 1},
      {"buffer file outside the folder",
       one_triangle(R"({"mesh":0})", "", R"({"byteLength":36,"uri":"../x.bin"})"), 1},
      {"buffer file missing",
       one_triangle(R"({"mesh":0})", "", R"({"byteLength":36,"uri":"gone.bin"})"), 1},
  };
  std::string huge = one_triangle(R"({"mesh":0})", "", small_buffer);
  huge.replace(huge.find("\"count\":3"), 9, "\"count\":4294967295");
  cases.push_back({"huge count", huge, 1});
  for (const Case& c : cases) {
    ModelBounds b = gltf_bounds_from_text(c.text, dir.path());
    ASSERT_TRUE(b.ok) << c.name;
    ASSERT_EQ(b.parts.size(), c.parts) << c.name;
    if (c.parts) {
      EXPECT_FALSE(b.parts[0].box.valid()) << c.name;
    }
    EXPECT_FALSE(b.box.valid()) << c.name;
  }
}

TEST(ModelBoundsHeadless, CyclesAndSharedChildrenAreWalkedOnce) {
  // Node 0 names itself and node 1 as children, node 1 names node 0: a broken file.
  ModelBounds b = gltf_bounds_from_text(
      R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0,1]}],
          "nodes":[{"name":"a","mesh":0,"children":[0,1]},{"name":"b","mesh":0,"children":[0]}],
          "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
          "accessors":[{"componentType":5126,"count":1,"type":"VEC3","min":[0,0,0],"max":[1,1,1]}]})",
      ".");
  ASSERT_TRUE(b.ok);
  ASSERT_EQ(b.parts.size(), 2u);
  EXPECT_EQ(b.parts[0].name, "a");
  EXPECT_EQ(b.parts[1].name, "b");
}

TEST(ModelBoundsHeadless, WithoutScenesEveryTopNodeIsARoot) {
  ModelBounds b = gltf_bounds_from_text(
      R"({"asset":{"version":"2.0"},
          "nodes":[{"name":"child","mesh":0,"translation":[0,5,0]},{"name":"top","children":[0],"translation":[1,0,0]},
                   {"name":"other","mesh":0}],
          "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
          "accessors":[{"componentType":5126,"count":1,"type":"VEC3","min":[0,0,0],"max":[1,1,1]}]})",
      ".");
  ASSERT_EQ(b.parts.size(), 2u);
  EXPECT_EQ(b.parts[0].name, "child");
  expect_box(b.parts[0].box, {1, 5, 0}, {2, 6, 1}, "child under top");
  EXPECT_EQ(b.parts[1].name, "other");
}

TEST(GltfAccessor, ReadsStridedNormalisedDataAndRefusesRangesPastTheView) {
  // Two interleaved elements: a float pair and a normalised signed short pair, 12 bytes each.
  uint8_t buf[28] = {};
  const float xy[2][2] = {{1.5f, -2.0f}, {3.0f, 4.0f}};
  const int16_t s[2][2] = {{32767, -32768}, {0, 16384}};
  for (int i = 0; i < 2; ++i) {
    std::memcpy(buf + 4 + i * 12, xy[i], 8);
    std::memcpy(buf + 4 + i * 12 + 8, s[i], 4);
  }
  gltf::AccessorView f;
  f.buffer = buf;
  f.buffer_size = sizeof buf;
  f.view_offset = 4;
  f.view_length = 24;
  f.stride = 12;
  f.component_type = gltf::FLOAT;
  f.components = 2;
  f.count = 2;
  std::vector<float> out;
  ASSERT_TRUE(gltf::read_floats(f, out));
  EXPECT_EQ(out, (std::vector<float>{1.5f, -2.0f, 3.0f, 4.0f}));

  gltf::AccessorView n = f;
  n.offset = 8;
  n.component_type = gltf::SHORT;
  n.normalized = true;
  ASSERT_TRUE(gltf::read_floats(n, out));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], -1.0f);  // -32768 clamps to -1
  EXPECT_FLOAT_EQ(out[2], 0.0f);
  EXPECT_NEAR(out[3], 0.5f, 1e-4f);

  struct Bad {
    const char* what;
    gltf::AccessorView v;
  };
  auto with = [&](auto change) {
    gltf::AccessorView v = f;
    change(v);
    return v;
  };
  const Bad bad[] = {
      {"one element too many", with([](auto& v) { v.count = 3; })},
      {"offset pushes the last element out", with([](auto& v) { v.offset = 8; })},
      {"view longer than the buffer", with([](auto& v) { v.view_length = 25; })},
      {"view starts past the buffer", with([](auto& v) { v.view_offset = 29; })},
      {"stride shorter than an element", with([](auto& v) { v.stride = 4; })},
      {"count that overflows the range", with([](auto& v) {
         v.count = size_t(1) << 25;
         v.stride = size_t(1) << 40;
       })},
      {"count over the element limit",
       with([](auto& v) { v.count = gltf::MAX_ACCESSOR_ELEMENTS + 1; })},
      {"unknown component type", with([](auto& v) { v.component_type = 5124; })},
      {"no buffer", with([](auto& v) { v.buffer = nullptr; })},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(gltf::read_floats(b.v, out)) << b.what;
    EXPECT_TRUE(out.empty()) << b.what;
  }

  // Indices: only unsigned scalar types.
  const uint8_t idx[4] = {1, 0, 2, 0};
  gltf::AccessorView iv;
  iv.buffer = idx;
  iv.buffer_size = 4;
  iv.view_length = 4;
  iv.component_type = gltf::UNSIGNED_SHORT;
  iv.components = 1;
  iv.count = 2;
  std::vector<uint32_t> got;
  ASSERT_TRUE(gltf::read_indices(iv, got));
  EXPECT_EQ(got, (std::vector<uint32_t>{1, 2}));
  iv.component_type = gltf::FLOAT;
  EXPECT_FALSE(gltf::read_indices(iv, got));
}

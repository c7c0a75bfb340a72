// Walks every scenery asset the game can ask for: each is on disk, loads with the game's own
// importers, has the variants the catalogues index and the size it was made at; decor matches
// its catalogue footprint; textures are square powers of two that repeat without a seam; the
// sky panorama and the menu backdrops have the shapes their users expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "art/desk_nodes.h"
#include "art/models.h"
#include "assets/scenery_list.h"
#include "engine/assets/model.h"
#include "engine/core/res_path.h"
#include "engine/render/image.h"
#include "services/transition.h"
#include "state/decor_db.h"
#include "state/desk_db.h"

using namespace glim;

namespace {

std::string file(std::string_view rel) {
  return eng::resource_path(std::string(rel));
}

const scenery::ModelRow* row_of(std::string_view id) {
  for (const auto& r : scenery::MODELS)
    if (r.id == id) return &r;
  return nullptr;
}

bool power_of_two(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

float lum(const eng::Image& img, int x, int y) {
  const glm::vec4 c = img.pixel(x, y);
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

float mean_lum(const eng::Image& img) {
  double s = 0;
  for (int y = 0; y < img.height(); y += 4)
    for (int x = 0; x < img.width(); x += 4) s += lum(img, x, y);
  return float(s / ((img.height() / 4) * (img.width() / 4)));
}

// How much brighter the step across the tile's wrap-around edges is than a typical step between
// neighbouring columns and rows inside the tile: about 1 for a picture that repeats cleanly.
float seam_ratio(const eng::Image& img) {
  const int w = img.width(), h = img.height();
  double inner = 0, wrap = 0;
  int ni = 0, nw = 0;
  for (int y = 0; y < h; y += 2) {
    wrap += std::abs(lum(img, w - 1, y) - lum(img, 0, y));
    ++nw;
    for (int x : {w / 4 - 1, w / 2 - 1, 3 * w / 4 - 1}) {
      inner += std::abs(lum(img, x, y) - lum(img, x + 1, y));
      ++ni;
    }
  }
  for (int x = 0; x < w; x += 2) {
    wrap += std::abs(lum(img, x, h - 1) - lum(img, x, 0));
    ++nw;
    for (int y : {h / 4 - 1, h / 2 - 1, 3 * h / 4 - 1}) {
      inner += std::abs(lum(img, x, y) - lum(img, x, y + 1));
      ++ni;
    }
  }
  return float((wrap / nw) / std::max(inner / ni, 1e-4));
}

}  // namespace

// Every id the game names is in the list, so the walk below covers it.
TEST(SceneryAssets, TheListCoversEveryModelTheGameNames) {
  std::set<std::string_view> named;
  for (auto id : Transition::YARD_MODELS) named.insert(id);
  for (auto id : Transition::DESK_MODELS) named.insert(id);
  for (auto id : Transition::ROOM_MODELS) named.insert(id);
  for (const auto& r : DecorDB::ITEMS)
    if (!r.model.empty()) named.insert(r.model);
  for (const auto& r : DeskDB::ITEMS) named.insert(r.model);
  for (auto id : named) EXPECT_NE(row_of(id), nullptr) << id << " is placed but not in the list";
}

TEST(SceneryAssets, EveryModelLoadsWithItsVariantsAtItsSize) {
  for (const auto& r : scenery::MODELS) {
    SCOPED_TRACE(std::string(r.id));
    const std::string path = file(Models::asset_path(r.id));
    ASSERT_TRUE(std::filesystem::exists(path));
    auto scene = eng::import_gltf(path);
    ASSERT_NE(scene, nullptr);
    EXPECT_GE(scene->mesh_nodes().size(), r.variants);
    size_t triangles = 0;
    for (const auto& m : scene->meshes)
      for (int s = 0; s < m->surface_count(); ++s)
        triangles += m->surface_arrays(s).triangle_count();
    EXPECT_LT(triangles, 5000u);
    const eng::Aabb b = scene->bounds();
    ASSERT_TRUE(b.valid());
    const glm::vec3 size = b.size();
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(std::isfinite(size[k]));
      EXPECT_NEAR(size[k], r.size[size_t(k)], 0.3f * r.size[size_t(k)]) << "axis " << k;
    }
    // Stands on the ground: the lowest point is at the model's origin height.
    EXPECT_NEAR(b.min.y, 0.0f, 0.02f * size.y + 0.002f);
  }
}

// A decor item's variant measured through the model library gives back about the catalogue's
// footprint radius, and the variant each catalogue row indexes exists (not wrapped round).
TEST(SceneryAssets, CatalogueVariantsExistAndDecorFitsItsFootprint) {
  Models::reset_caches();
  const ModelBounds& bounds = Models::bounds();
  for (const auto& r : DecorDB::ITEMS) {
    if (r.model.empty()) continue;
    SCOPED_TRACE(std::string(r.id));
    EXPECT_GT(bounds.variant_count(std::string(r.model)), size_t(r.v));
    EXPECT_NEAR(DecorDB::radius(r.id, &bounds), r.r, 0.3 * r.r);
    // It fits under the lid: the terrarium has about 0.24 m above its soil.
    const auto s = bounds.variant_size(std::string(r.model), size_t(r.v));
    EXPECT_LT(s[1] * r.scale, 0.24);
  }
  for (const auto& r : DeskDB::ITEMS) {
    SCOPED_TRACE(std::string(r.id));
    if (r.v >= 0)
      EXPECT_GT(bounds.variant_count(std::string(r.model)), size_t(r.v));
    else
      EXPECT_GT(bounds.variant_count(std::string(r.model)), 0u);
  }
  // The food pieces use the first variant of their models and a single sorrel leaf.
  EXPECT_GT(bounds.variant_count("food_kiwi_01"), 0u);
  EXPECT_GT(bounds.variant_count("shrub_sorrel_01"), 1u);
}

TEST(SceneryAssets, TexturesAreSquarePowersOfTwoThatRepeatWithoutSeams) {
  std::vector<std::string> tiled;
  for (auto name : scenery::TEXTURE_SETS)
    for (auto& f : scenery::texture_set_files(name)) tiled.push_back(f);
  for (const char* sub : {"forest", "sand", "moss"}) {
    const SubstrateTextures t = DecorDB::substrate_textures(sub);
    for (const auto& f : {t.albedo, t.normal, t.rough}) tiled.push_back(f);
  }
  for (auto f : {scenery::GRASS_COLOR, scenery::GRASS_NORMAL, scenery::GRASS_ROUGH, scenery::BARK})
    tiled.emplace_back(f);
  tiled.emplace_back(DeskNodes::GRAIN_TEX);
  tiled.emplace_back(DeskNodes::NORMAL_TEX);

  for (const auto& rel : tiled) {
    SCOPED_TRACE(rel);
    ASSERT_TRUE(std::filesystem::exists(file(rel)));
    const eng::Image img = eng::Image::load(file(rel));
    ASSERT_FALSE(img.width() == 0);
    EXPECT_EQ(img.width(), img.height());
    EXPECT_TRUE(power_of_two(img.width()));
    EXPECT_GE(img.width(), 1024);
    EXPECT_LT(seam_ratio(img), 2.0f);
    if (rel.find("nor") != std::string::npos || rel.find("Normal") != std::string::npos) {
      // A tangent-space normal map: mostly facing out (blue), tilts balanced round the middle.
      double r = 0, g = 0, b = 0;
      int n = 0;
      for (int y = 0; y < img.height(); y += 8)
        for (int x = 0; x < img.width(); x += 8, ++n) {
          const glm::vec4 c = img.pixel(x, y);
          r += c.r, g += c.g, b += c.b;
        }
      EXPECT_NEAR(r / n, 0.5, 0.06);
      EXPECT_NEAR(g / n, 0.5, 0.06);
      EXPECT_GT(b / n, 0.8);
    }
  }
}

// Green up: a normal tilts away from rising ground, and green stands for "up the picture". On
// the brick wall, just below a mortar line the ground rises down the picture (mortar above,
// brick below), so the normal leans up the picture: green above the middle. Just above the
// line the brick falls away down the picture: green below the middle.
TEST(SceneryAssets, NormalMapsPointGreenUp) {
  const eng::Image nor = eng::Image::load(file(scenery::texture_set_files("brick_wall_001")[1]));
  ASSERT_EQ(nor.height(), 1024);
  const int row_h = 1024 / 16;
  double below_line = 0, above_line = 0;
  for (int k = 1; k < 16; ++k)
    for (int x = 0; x < 1024; x += 16) {
      below_line += nor.pixel(x, k * row_h + 5).g - 0.5;
      above_line += nor.pixel(x, k * row_h - 5).g - 0.5;
    }
  EXPECT_GT(below_line, 0.0);
  EXPECT_LT(above_line, 0.0);
}

TEST(SceneryAssets, LeafSpraysAreCutOutOfTransparency) {
  const eng::Image img = eng::Image::load(file(scenery::LEAVES));
  ASSERT_EQ(img.width(), 1024);
  ASSERT_EQ(img.height(), 1024);
  int clear = 0, solid = 0, n = 0;
  for (int y = 0; y < img.height(); y += 4)
    for (int x = 0; x < img.width(); x += 4, ++n) {
      const float a = img.pixel(x, y).a;
      clear += a < 0.1f;
      solid += a > 0.9f;
    }
  EXPECT_GT(clear, n / 5);
  EXPECT_GT(solid, n / 10);
  // Each of the three rectangles a leaf card may show holds leaves.
  const float sprays[3][4] = {
      {0.15f, 0.0f, 0.85f, 0.48f}, {0.0f, 0.33f, 0.45f, 0.4f}, {0.25f, 0.58f, 0.75f, 0.42f}};
  for (const auto& s : sprays) {
    int leaf = 0;
    for (int y = int(s[1] * 1024); y < int((s[1] + s[3]) * 1024) && y < 1024; y += 4)
      for (int x = int(s[0] * 1024); x < int((s[0] + s[2]) * 1024) && x < 1024; x += 4)
        leaf += img.pixel(x, y).a > 0.45f;
    EXPECT_GT(leaf, 200);
  }
}

TEST(SceneryAssets, SkyPanoramaIsAWarmEquirectangularHdr) {
  const eng::ImageF sky = eng::ImageF::load(file(scenery::SKY));
  ASSERT_FALSE(sky.empty());
  EXPECT_EQ(sky.width, 2 * sky.height);
  EXPECT_GE(sky.width, 1024);
  double r = 0, b = 0;
  float peak = 0;
  for (size_t i = 0; i + 2 < sky.rgb.size(); i += 3) {
    ASSERT_TRUE(std::isfinite(sky.rgb[i]) && std::isfinite(sky.rgb[i + 1]) &&
                std::isfinite(sky.rgb[i + 2]));
    ASSERT_GE(std::min({sky.rgb[i], sky.rgb[i + 1], sky.rgb[i + 2]}), 0.0f);
    r += sky.rgb[i];
    b += sky.rgb[i + 2];
    peak = std::max(peak, sky.rgb[i + 1]);
  }
  const double n = double(sky.rgb.size() / 3);
  EXPECT_GT(r, b) << "a warm room";
  EXPECT_GT(r / n, 0.2);
  EXPECT_LT(r / n, 5.0);
  EXPECT_GT(peak, 2.0f) << "bright window and lamp beyond the display range";
}

TEST(SceneryAssets, MenuBackdropsDarkenFromDayToNight) {
  float prev = 2.0f;
  for (auto rel : scenery::MENU) {
    SCOPED_TRACE(std::string(rel));
    const eng::Image img = eng::Image::load(file(rel));
    ASSERT_EQ(img.width(), 2340);
    ASSERT_EQ(img.height(), 1080);
    const float l = mean_lum(img);
    EXPECT_LT(l, prev);
    EXPECT_GT(l, 0.03f) << "the garden still shows";
    prev = l;
  }
}

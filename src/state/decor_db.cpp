/*
 * Holds the fixed tables of terrarium kinds, decor items and substrates, and answers lookups over
 * them by string id. Lookups scan the tables in order and return pointers or references into
 * static storage, which callers never free. Some calls return null for an unknown id, while others
 * fall back to a default row, so the first kind and the first substrate have a special role. The
 * one changeable state is a model-bounds pointer, which item radii use when the caller passes
 * none.
 */
#include "state/decor_db.h"

#include <algorithm>
#include <cmath>

#include "state/seams.h"

namespace glim {

using std::string_view;

namespace {

// The insect row must stay first, because kind_or_insect falls back to index 0. A row without a
// cap takes the shared CAPACITY.
constexpr KindRow KIND_ROWS[] = {
    {.kind = "insect", .cost = DecorDB::TERRARIUM_COST, .humid = 60.0, .heat = 0},
    {.kind = "vivarium", .cost = 1500, .humid = 40.0, .heat = 1, .cap = 3},
    {.kind = "paludarium", .cost = 2500, .humid = 78.0, .heat = 0, .base = 72.0},
};

constexpr DecorItemRow ITEM_ROWS[] = {
    {.id = "fern", .model = "fern_02", .v = 0, .scale = 0.26, .cost = 40, .r = 0.07},
    {.id = "fern_small", .model = "fern_02", .v = 2, .scale = 0.28, .cost = 25, .r = 0.05},
    {.id = "moss_rock",
     .model = "rock_moss_set_02",
     .v = 1,
     .scale = 0.06,
     .cost = 60,
     .r = 0.05,
     .solid = true},
    {.id = "pebble",
     .model = "rock_moss_set_02",
     .v = 3,
     .scale = 0.04,
     .cost = 30,
     .r = 0.04,
     .solid = true},
    {.id = "branch",
     .model = "dry_branches_medium_01",
     .v = 1,
     .scale = 0.13,
     .cost = 35,
     .r = 0.06,
     .solid = true},
    {.id = "stump",
     .model = "tree_stump_01",
     .v = 0,
     .scale = 0.075,
     .cost = 80,
     .r = 0.06,
     .solid = true},
    {.id = "gazania", .model = "flower_gazania", .v = 0, .scale = 0.45, .cost = 50, .r = 0.05},
    {.id = "celandine", .model = "celandine_01", .v = 0, .scale = 0.42, .cost = 30, .r = 0.05},
    {.id = "shrub", .model = "shrub_03", .v = 0, .scale = 0.4, .cost = 45, .r = 0.04},
    {.id = "sorrel", .model = "shrub_sorrel_01", .v = 2, .scale = 1.6, .cost = 15, .r = 0.03},
    {.id = "water_dish", .model = "", .v = 0, .scale = 1.0, .cost = 0, .r = 0.036, .dish = true},
    {.id = "glow_mushrooms",
     .model = "",
     .v = 0,
     .scale = 1.0,
     .cost = 400,
     .r = 0.05,
     .proc = true},
    {.id = "crystal",
     .model = "",
     .v = 0,
     .scale = 1.0,
     .cost = 600,
     .r = 0.05,
     .solid = true,
     .proc = true},
};

// The first row is the fallback for an unknown id in substrate_textures, so reordering changes
// what such ids show.
constexpr SubstrateRow SUBSTRATE_ROWS[] = {
    {.id = "forest",
     .dir = "assets/textures/forest_ground_04",
     .base = "forest_ground_04",
     .cost = 0,
     .scale = 2.2},
    {.id = "sand",
     .dir = "assets/textures/gravelly_sand",
     .base = "gravelly_sand",
     .cost = 60,
     .scale = 2.5},
    {.id = "moss", .dir = "assets/textures/Grass004", .base = "Grass004", .cost = 80, .scale = 3.0},
};

// One piece of a starting layout. The item must match an id in ITEM_ROWS, or radius treats it as
// unknown and gives 0.03.
struct DefaultDecor {
  string_view item;
  double x, z, rot;
};
constexpr DefaultDecor VIVARIUM_DECOR[] = {{"stump", -0.14, -0.06, 0.6},
                                           {"branch", -0.03, 0.06, 2.4},
                                           {"moss_rock", -0.16, 0.08, 1.1},
                                           {"pebble", 0.17, -0.1, 0.3},
                                           {"water_dish", 0.155, 0.085, 0.0}};
constexpr DefaultDecor PALUDARIUM_DECOR[] = {
    {"fern", 0.12, -0.06, 0.3},     {"fern_small", -0.15, 0.08, 2.2},
    {"moss_rock", 0.0, -0.09, 0.4}, {"celandine", -0.05, 0.09, 1.0},
    {"sorrel", 0.05, 0.06, 0.0},    {"water_dish", 0.165, 0.09, 0.0}};
constexpr DefaultDecor INSECT_DECOR[] = {
    {"fern", 0.12, -0.05, 0.3},       {"fern_small", -0.15, 0.07, 2.2},
    {"moss_rock", -0.16, -0.08, 0.4}, {"pebble", -0.06, 0.1, 2.0},
    {"branch", -0.03, -0.07, 1.2},    {"sorrel", 0.03, 0.08, 0.0},
    {"water_dish", 0.155, 0.085, 0.0}};

// Borrowed, not owned: the object must outlive every radius call that relies on it. While it is
// null, such calls use the table radius.
const ModelBounds* g_model_bounds = nullptr;

}  // namespace

const std::span<const KindRow> DecorDB::KINDS{KIND_ROWS};
const std::span<const DecorItemRow> DecorDB::ITEMS{ITEM_ROWS};
const std::span<const SubstrateRow> DecorDB::SUBSTRATES{SUBSTRATE_ROWS};

const KindRow* DecorDB::kind(string_view kind) {
  for (const KindRow& row : KIND_ROWS) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

const KindRow& DecorDB::kind_or_insect(string_view k) {
  const KindRow* row = kind(k);
  return row ? *row : KIND_ROWS[0];
}

bool DecorDB::is_kind(string_view k) {
  return kind(k) != nullptr;
}

// A kind's own cap wins over CAPACITY: vivarium gives 3, while insect, paludarium and unknown
// kinds give CAPACITY.
int64_t DecorDB::kind_capacity(string_view k) {
  const KindRow& row = kind_or_insect(k);
  return row.cap ? *row.cap : CAPACITY;
}

const DecorItemRow* DecorDB::item(string_view id) {
  for (const DecorItemRow& row : ITEM_ROWS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

const SubstrateRow* DecorDB::substrate(string_view id) {
  for (const SubstrateRow& row : SUBSTRATE_ROWS) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

void DecorDB::set_model_bounds(const ModelBounds* models) {
  g_model_bounds = models;
}

// Scales the measured model size down to a footprint, and returns the row's fixed r whenever no
// usable measurement exists. Dishes, procedural items and rows without a model skip measuring
// altogether.
double DecorDB::radius(string_view id, const ModelBounds* models) {
  const DecorItemRow* row = item(id);
  if (!row) return 0.03;
  if (row->dish || row->proc || row->model.empty()) return row->r;
  if (!models) models = g_model_bounds;
  if (!models) return row->r;
  std::string model(row->model);
  size_t count = models->variant_count(model);
  if (count == 0) return row->r;
  // The count is cast to signed so that a negative v wraps properly: with 3 variants, -1 gives -1
  // and then 2. A v of 2 with 2 variants gives 0.
  int64_t v = row->v % int64_t(count);
  if (v < 0) v += int64_t(count);
  std::array<double, 3> size = models->variant_size(model, size_t(v));
  double extent = std::max(std::fabs(size[0]), std::fabs(size[2]));
  if (!std::isfinite(extent)) return row->r;
  // Solid items claim a larger share of their wider side. A stump with an extent of 4.0 gives 4.0
  // * 0.075 * 0.45 = 0.135; a non-solid item would use 0.32.
  return extent * row->scale * (row->solid ? 0.45 : 0.32);
}

// Builds a fresh list that the caller owns. An unknown kind gets the insect layout, matching the
// fallback in kind_or_insect.
std::vector<DecorEntry> DecorDB::default_decor(string_view kind) {
  std::span<const DefaultDecor> list = INSECT_DECOR;
  if (kind == "vivarium")
    list = VIVARIUM_DECOR;
  else if (kind == "paludarium")
    list = PALUDARIUM_DECOR;
  std::vector<DecorEntry> out;
  out.reserve(list.size());
  for (const DefaultDecor& d : list) {
    DecorEntry e;
    e.item = std::string(d.item);
    e.x = d.x;
    e.z = d.z;
    e.rot = d.rot;
    out.push_back(std::move(e));
  }
  return out;
}

SubstrateTextures DecorDB::substrate_textures(string_view id) {
  const SubstrateRow* row = substrate(id);
  if (!row) row = &SUBSTRATE_ROWS[0];
  std::string dir(row->dir);
  std::string base(row->base);
  SubstrateTextures t;
  // The moss files follow another naming scheme, so their names are spelled out here and the row's
  // base is not used. Other rows build theirs from base, as in gravelly_sand_diff_1k.jpg for sand.
  if (row->id == "moss") {
    t.albedo = dir + "/Grass004_1K-JPG_Color.jpg";
    t.normal = dir + "/Grass004_1K-JPG_NormalGL.jpg";
    t.rough = dir + "/Grass004_1K-JPG_Roughness.jpg";
  } else {
    t.albedo = dir + "/" + base + "_diff_1k.jpg";
    t.normal = dir + "/" + base + "_nor_gl_1k.jpg";
    t.rough = dir + "/" + base + "_rough_1k.jpg";
  }
  t.scale = row->scale;
  return t;
}

}  // namespace glim

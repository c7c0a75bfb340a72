/*
 * Lays out the land beyond the yard as a grid of cells, each drawn from a hash of the world seed
 * and the cell's place, and streams them in and out by the player's distance. After setup, update
 * drives everything: a load runs the biome's builder, which fills the cell's obstacle circles and
 * creature spots, then the stones, which dodge those circles, then the creatures, which start at
 * the spots. One generator runs through all three steps, so the order of its draws is part of the
 * layout. The host is told once per check when the gathered lists have changed.
 */
#include "garden/world.h"

#include <cmath>
#include <cstdio>

#include "art/models.h"
#include "engine/core/hash.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "garden/scatter_groups.h"
#include "garden/scenery_textures.h"
#include "garden/trees.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

float uni(eng::Rng& r, float a, float b) {
  return float(r.randf_range(a, b));
}

// Keeps m metres from each side, so m must stay under half of it: by default a cell from -10 to 10
// gives values from -9 to 9. x is drawn before z, and swapping them would change every layout.
glm::vec2 random_point(eng::Rng& rng, const GroundRect& r, float m = 1.0f) {
  float x = uni(rng, r.x + m, r.x + r.w - m);
  float z = uni(rng, r.z + m, r.z + r.d - m);
  return {x, z};
}

GroundRect shrunk(const GroundRect& r, float by) {
  return {r.x + by, r.z + by, r.w - 2 * by, r.d - 2 * by};
}

glm::vec2 centre_of(const GroundRect& r) {
  return {r.x + r.w / 2.0f, r.z + r.d / 2.0f};
}

}  // namespace

// One batch of plants: n items taken from ids in turn, each scaled between s0 and s1. ids must not
// be empty when n is above zero, since the index is taken modulo its size. With spots on, each
// plant placed is also a point where a creature may start.
struct World::Scatter {
  std::vector<const char*> ids;
  int n = 0;
  float s0 = 1.0f, s1 = 1.0f;
  bool shadows = false;
  float range = PLANT_RANGE;
  bool spots = true;
};

void World::setup(WorldHost* owner, int64_t seed) {
  _host = owner;
  _seed = seed;
  _noise = nullptr;  // made when the first cell needs it
  // A clock given through set_clock beforehand stays in use. When neither it nor the game's is
  // there, _creatures falls back to the system clock.
  if (!_clock) {
    if (auto* gs = GameState::instance_or_null()) _clock = &gs->clock();
  }
}

const eng::TexturePtr& World::_noise_tex() {
  if (!_noise) _noise = SceneryTextures::noise(uint32_t(_seed));
  return _noise;
}

GroundRect World::bounds() {
  return {-CELL * (COLS + 0.5f), Z0, CELL * (2 * COLS + 1), CELL * ROWS};
}

GroundRect World::cell_rect(CellId c) {
  return {CELL * float(c.x) - CELL / 2.0f, Z0 + CELL * float(c.z), CELL, CELL};
}

// A cell owns its low edges but not its high ones. Point (12, 30) gives floor(22 / 20) = 1 and
// floor(21 / 20) = 1, so cell (1, 1); x = 50 gives column 3 and z = 69 gives row 3, both outside.
// floor also keeps x = -15 in column -1, where a plain cast would give 0.
std::optional<CellId> World::cell_at(GroundPoint p) {
  if (p.y < Z0) return std::nullopt;
  CellId c{int(std::floor((p.x + CELL / 2.0f) / CELL)), int(std::floor((p.y - Z0) / CELL))};
  if (std::abs(c.x) > COLS || c.z > ROWS - 1) return std::nullopt;
  return c;
}

// Hashes text such as "1,0,2,content", so one cell gets unrelated values for its biome and its
// contents. Changing the format or a salt redraws every world.
uint64_t World::_hash(CellId c, std::string_view salt) const {
  char buf[96];
  int n = std::snprintf(buf, sizeof buf, "%lld,%d,%d%s%.*s", (long long)_seed, c.x, c.z,
                        salt.empty() ? "" : ",", int(salt.size()), salt.data());
  // FNV's low bits follow the last characters closely; a final mix spreads every bit.
  uint64_t h = eng::fnv1a64(std::string_view(buf, size_t(n)));
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

std::string World::biome(CellId c) const {
  // Cell (0, 0) is a meadow for every seed, so a search for a meadow cannot come back empty. The
  // others depend on the two lowest bits of the hash, which is why _hash ends with a mix.
  if (c.x == 0 && c.z == 0) return std::string(BIOMES[0]);
  return std::string(BIOMES[_hash(c, "") % 4]);
}

std::string World::zone_at(GroundPoint p) const {
  auto c = cell_at(p);
  return c ? biome(*c) : "yard";
}

std::optional<CellId> World::find_cell(std::string_view b) const {
  for (int z = 0; z < ROWS; ++z)
    for (int x = -COLS; x <= COLS; ++x)
      if (biome({x, z}) == b) return CellId{x, z};
  return std::nullopt;
}

// The pointer leads into the _loaded vector, so it holds only until the next load or unload.
const WorldCell* World::cell(CellId c) const {
  for (const auto& [id, w] : _loaded)
    if (id == c) return &w;
  return nullptr;
}

void World::update(glm::vec3 p, double dt) {
  _check -= float(dt);
  if (_check > 0.0f) return;
  _check = CHECK_EVERY;
  bool changed = false;
  for (int x = -COLS; x <= COLS; ++x) {
    for (int z = 0; z < ROWS; ++z) {
      const CellId c{x, z};
      const float d = glm::length(centre_of(cell_rect(c)) - glm::vec2(p.x, p.z));
      const bool is_loaded = cell(c) != nullptr;
      // Between the two radii a cell keeps its state, so pacing along a border does not rebuild it
      // over and over: one loaded at 29 m stays until its centre is more than 42 m away.
      if (d < LOAD_R && !is_loaded) {
        _load(c);
        changed = true;
      } else if (d > UNLOAD_R && is_loaded) {
        _unload(c);
        changed = true;
      }
    }
  }
  if (changed && _host) _host->world_changed();
}

void World::_load(CellId c) {
  const std::string b = biome(c);
  const GroundRect r = cell_rect(c);
  char name[32];
  std::snprintf(name, sizeof name, "Cell_%d_%d", c.x, c.z);
  auto* root = make_child<eng::Node3D>(name);
  eng::Rng rng(_hash(c, "content"));
  _loaded.emplace_back(c, WorldCell{});
  WorldCell& w = _loaded.back().second;
  w.node = root;
  w.biome = b;
  if (b == "meadow")
    _meadow(w, rng, r);
  else if (b == "thicket")
    _thicket(w, rng, r);
  else if (b == "rocky")
    _rocky(w, rng, r);
  else
    _pond(w, rng, r);
  // Both steps read what the builder left in w, so they must follow it. Creatures come last
  // because the clock and the spawn multipliers sway their picks; drawn earlier, they could shift
  // the layout of everything after them.
  _stones(w, rng, r);
  _creatures(w, rng, r, c);
}

void World::_unload(CellId c) {
  auto it =
      std::find_if(_loaded.begin(), _loaded.end(), [&](const auto& e) { return e.first == c; });
  if (it == _loaded.end()) return;
  remove_child(it->second.node);
  if (_host) {
    if (eng::Node* bugs = _host->bugs_root()) {
      eng::Node* keep = _host->catch_bug();
      // Collected first and removed afterwards, since removing a child inside the index loop would
      // move the next one into its place and skip it. The creature being caught is left alone.
      std::vector<eng::Node*> gone;
      for (size_t i = 0; i < bugs->child_count(); ++i) {
        eng::Node* n = bugs->child(i);
        auto tag = _host->cell_of(n);
        if (n != keep && tag && *tag == c) gone.push_back(n);
      }
      for (eng::Node* n : gone) bugs->remove_child(n);
    }
  }
  _loaded.erase(it);
}

void World::_scatter(WorldCell& w, eng::Rng& rng, const GroundRect& r, const Scatter& s) {
  ScatterGroups groups;
  for (int i = 0; i < s.n; ++i) {
    const char* id = s.ids[size_t(i) % s.ids.size()];
    const auto& vars = Models::variants(id);
    // An id without models is skipped before any draw, so a missing model also moves the plants
    // that follow it.
    if (vars.empty()) continue;
    const glm::vec2 p = random_point(rng, r);
    const int v = int(rng.next_u32() % uint32_t(vars.size()));
    const float yaw = uni(rng, 0.0f, eng::TAU);
    const float sc = uni(rng, s.s0, s.s1);
    groups.add(id, v, ScatterGroups::placement({p.x, 0.0f, p.y}, yaw, sc));
    if (s.spots) w.spots.emplace_back(p.x, 0.0f, p.y);
  }
  groups.flush(w.node, s.shadows, s.range);
}

// Patches with the same folder, tint and inner value share one material, so setting a parameter on
// it changes all of them. The key rounds to three decimals; values that differ by less than that
// may get the same material.
eng::MaterialPtr World::_patch_material(const char* folder, glm::vec3 tint, float inner) {
  char key[96];
  std::snprintf(key, sizeof key, "%s|%.3f,%.3f,%.3f|%.3f", folder, tint.x, tint.y, tint.z, inner);
  for (const auto& [k, m] : _patch_mats)
    if (k == key) return m;
  auto m = std::make_shared<eng::ShaderMaterial>("biome_patch");
  eng::TexturePtr tex = SceneryTextures::by_name(folder);
  if (tex) m->set_param("tex", tex);
  m->set_param("has_tex", bool(tex));
  m->set_param("noise_tex", _noise_tex());
  m->set_param("tint", tint);
  m->set_param("inner", inner);
  _patch_mats.emplace_back(key, m);
  return m;
}

void World::_patch(WorldCell& w, glm::vec2 c, float side, const char* folder, glm::vec3 tint,
                   float inner) {
  // Patches write no depth, so where two overlap on this plane they blend rather than fight.
  auto* mi = w.node->make_child<eng::MeshInstance3D>("Patch");
  mi->mesh = eng::make_mesh(eng::plane_arrays({side, side}));
  mi->material_override = _patch_material(folder, tint, inner);
  mi->cast_shadow = false;
  mi->set_position({c.x, 0.004f, c.y});
}

void World::_meadow(WorldCell& w, eng::Rng& rng, const GroundRect& r) {
  _scatter(w, rng, r,
           {.ids = {"flower_gazania", "flower_empodium", "dandelion_01", "celandine_01"},
            .n = 46,
            .s0 = 1.0f,
            .s1 = 1.5f});
  _scatter(w, rng, r,
           {.ids = {"shrub_03", "weed_plant_02"},
            .n = 14,
            .s0 = 1.2f,
            .s1 = 1.8f,
            .range = 30.0f,
            .spots = false});
}

void World::_thicket(WorldCell& w, eng::Rng& rng, const GroundRect& r) {
  _patch(w, centre_of(r), CELL * 1.05f, "forest_leaves_02", {0.9f, 0.85f, 0.75f}, 0.5f);
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 p = random_point(rng, r, 3.0f);
    const int v = int(rng.next_u32() % 2u);
    const float s = uni(rng, 1.0f, 1.4f);
    Trees::place(w.node, {p.x, 0.0f, p.y}, v, s);
    w.circles->push_back({p, 0.4f});
  }
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 p = random_point(rng, r, 2.0f);
    const float yaw = uni(rng, 0.0f, eng::TAU);
    const float s = uni(rng, 0.7f, 1.0f);
    // Point, yaw and scale are already drawn here, so a missing shrub leaves the later draws where
    // they were. The spot lies 1 m from the centre, outside the 0.7 m circle.
    if (!Models::place(w.node, "shrub_02", i, {p.x, 0.0f, p.y}, yaw, s, true)) continue;
    w.circles->push_back({p, 0.7f});
    w.spots.emplace_back(p.x + 1.0f, 0.0f, p.y);
  }
  _scatter(w, rng, r, {.ids = {"fern_02"}, .n = 16, .s0 = 0.8f, .s1 = 1.3f, .shadows = true});
  _scatter(w, rng, r, {.ids = {"weed_plant_02", "celandine_01"}, .n = 18, .s0 = 1.0f, .s1 = 1.4f});
}

void World::_rocky(WorldCell& w, eng::Rng& rng, const GroundRect& r) {
  _patch(w, centre_of(r), CELL * 1.05f, "rocky_gravel", {0.82f, 0.82f, 0.84f}, 0.6f);
  w.masks.push_back(shrunk(r, 3.0f));
  for (int i = 0; i < 5; ++i) {
    const glm::vec2 p = random_point(rng, r, 2.5f);
    const float s = uni(rng, 0.3f, 0.55f);
    const float yaw = uni(rng, 0.0f, eng::TAU);
    if (!Models::place(w.node, "rock_moss_set_01", i, {p.x, -0.08f, p.y}, yaw, s, true)) continue;
    // Circle and spot grow with the rock: a scale of 0.5 gives a radius of 0.8 m and a spot 1.0 m
    // from the centre. The gap is 0.2 * s + 0.1, so the spot stays outside its own rock.
    w.circles->push_back({p, 1.2f * s + 0.2f});
    w.spots.emplace_back(p.x + 1.4f * s + 0.3f, 0.0f, p.y);
  }
  std::vector<glm::mat4> pebbles;
  for (int i = 0; i < 14; ++i) {
    const glm::vec2 p = random_point(rng, r, 2.0f);
    const float yaw = uni(rng, 0.0f, eng::TAU);
    const float s = uni(rng, 0.08f, 0.16f);
    pebbles.push_back(ScatterGroups::placement({p.x, -0.02f, p.y}, yaw, s));
  }
  if (auto* mm = Models::scatter(w.node, "rock_moss_set_02", 3, pebbles, false))
    mm->visibility.end = PLANT_RANGE;
  _scatter(w, rng, r, {.ids = {"weed_plant_02"}, .n = 10, .s0 = 1.0f, .s1 = 1.4f});
}

void World::_pond(WorldCell& w, eng::Rng& rng, const GroundRect& r) {
  const float ox = uni(rng, -2.0f, 2.0f);
  const float oz = uni(rng, -2.0f, 2.0f);
  const glm::vec2 c = centre_of(r) + glm::vec2(ox, oz);
  const float rad = uni(rng, 3.2f, 4.2f);
  // Even the largest pond keeps its mud inside the cell: 3.4 * 4.2 / 2 is about 7.1 m, plus the 2
  // m offset makes 9.1 of the 10 m to the edge.
  _patch(w, c, 3.4f * rad, "brown_mud_leaves_01", {0.85f, 0.8f, 0.72f}, 0.5f);
  const float ms = 2.1f * rad;
  w.masks.push_back({c.x - ms / 2.0f, c.y - ms / 2.0f, ms, ms});
  auto water = std::make_shared<eng::ShaderMaterial>("water");
  water->set_param("noise_tex", _noise_tex());
  auto* wm = w.node->make_child<eng::MeshInstance3D>("Water");
  wm->mesh = eng::make_mesh(eng::plane_arrays({2.0f * rad, 2.0f * rad}), water);
  wm->cast_shadow = false;
  // Above the mud patch, which lies at 0.004.
  wm->set_position({c.x, 0.03f, c.y});
  w.circles->push_back({c, 0.95f * rad});
  w.water.push_back({c, rad});

  static const char* const BANK[3] = {"weed_plant_02", "fern_02", "rock_moss_set_02"};
  ScatterGroups groups;
  for (int i = 0; i < 26; ++i) {
    // Steps are about 0.24 rad apart and the jitter is at most 0.1 either way, so neighbours on
    // the bank never change order.
    const float a = eng::TAU * float(i) / 26.0f + uni(rng, -0.1f, 0.1f);
    const glm::vec2 dir(std::cos(a), std::sin(a));
    const glm::vec2 p = c + dir * (rad + uni(rng, 0.1f, 0.8f));
    const char* id = BANK[i % 3];
    const auto& vars = Models::variants(id);
    if (vars.empty()) continue;
    float s = (i % 3 == 2) ? uni(rng, 0.1f, 0.18f) : uni(rng, 1.2f, 1.7f);
    // Ferns draw a scale a second time and drop the first. The extra draw counts too: merging the
    // two lines into one choice would shift the rest of the cell.
    if (i % 3 == 1) s = uni(rng, 0.6f, 0.9f);
    const int v = int(rng.next_u32() % uint32_t(vars.size()));
    const float yaw = uni(rng, 0.0f, eng::TAU);
    groups.add(id, v, ScatterGroups::placement({p.x, 0.0f, p.y}, yaw, s));
    const glm::vec2 spot = p + 0.8f * dir;
    w.spots.emplace_back(spot.x, 0.0f, spot.y);
  }
  groups.flush(w.node, false, 0.0f);
}

void World::_stones(WorldCell& w, eng::Rng& rng, const GroundRect& r) {
  int count = 0;
  if (w.biome == "rocky")
    count = 5;
  else if (w.biome == "thicket" || w.biome == "pond")
    count = 2;
  // Each stone gets six tries at a point at least 0.5 m clear of every circle and is left out when
  // all fail. Its own circle joins the list, so later stones keep 0.68 m from its centre. Yaw and
  // variant are drawn even without a host, which keeps the generator in step.
  for (int k = 0; k < count; ++k) {
    for (int t = 0; t < 6; ++t) {
      const glm::vec2 p = random_point(rng, r, 2.0f);
      bool clear = true;
      for (const auto& o : *w.circles)
        if (glm::length(p - o.c) < o.r + 0.5f) clear = false;
      if (!clear) continue;
      const float yaw = uni(rng, 0.0f, eng::TAU);
      const uint32_t variant = rng.next_u32();
      if (_host) _host->add_stone(w.node, {p.x, 0.0f, p.y}, yaw, variant);
      w.circles->push_back({p, 0.18f});
      break;
    }
  }
}

void World::_creatures(WorldCell& w, eng::Rng& rng, const GroundRect& r, CellId c) {
  const eng::Clock& clock = _clock ? *_clock : _system_clock;
  GameState* gs = GameState::instance_or_null();
  bool legendary = false;
  for (int i = 0; i < CREATURES; ++i) {
    glm::vec3 spot;
    if (w.spots.empty()) {
      const glm::vec2 m = centre_of(r);
      spot = {m.x, 0.0f, m.y};
    } else {
      spot = w.spots[rng.next_u32() % uint32_t(w.spots.size())];
    }
    BugDB::WeightFn weight;
    if (gs)
      weight = [gs, spot](std::string_view t) {
        return gs->spawn_mult(std::string(t), spot.x, spot.z);
      };
    // Once a legendary has been picked, the flag rules out another for this cell. The weight holds
    // its own copy of spot, because the multiplier depends on where this creature would stand.
    const std::string type = BugDB::pick(w.biome, rng, clock, !legendary, weight);
    if (type.empty()) continue;
    if (BugDB::info(type).rarity == Rarity::legendary) legendary = true;
    if (_host) _host->spawn_creature(type, spot, shrunk(r, 1.0f), w.circles, c);
  }
}

// Returns a copy made from the cells loaded now; it does not follow later loads, so it has to be
// fetched again after world_changed.
std::vector<ObstacleCircle> World::circles() const {
  std::vector<ObstacleCircle> out;
  for (const auto& [id, w] : _loaded) out.insert(out.end(), w.circles->begin(), w.circles->end());
  return out;
}

std::vector<GrassMask> World::masks() const {
  std::vector<GrassMask> out;
  for (const auto& [id, w] : _loaded) out.insert(out.end(), w.masks.begin(), w.masks.end());
  return out;
}

std::vector<WaterCircle> World::waters() const {
  std::vector<WaterCircle> out;
  for (const auto& [id, w] : _loaded) out.insert(out.end(), w.water.begin(), w.water.end());
  return out;
}

}  // namespace glim

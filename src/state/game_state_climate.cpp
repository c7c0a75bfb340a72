// Inside a terrarium: temperature and humidity drifting toward their targets, the water
// dish, dirt and droppings, the smudged front glass, feeding, and the care operations the
// desk calls.

#include <algorithm>
#include <cmath>

#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/game_state.h"
#include "state/glass_smudge.h"

namespace glim {

// Moves a terrarium's temperature and humidity toward targets set by the room, the heat level, the
// kind and the water dish, and runs the care actions that change them. Dirt and glass are two
// separate scores from 0 to 100, averaged by cleanliness. The byte map in _smudge_maps holds the
// detailed state of the glass, and t.glass is recomputed from it after each change, so neither may
// be changed alone. Paths that alter the bytes of a loaded map also raise smudge_version. Clearing
// the last dropping or the last smudge ends in _cleaned_bonus, which rewards the creatures living
// there.
double GameState::room_temp() const {
  switch (BugDB::daypart(clock())) {
    case Daypart::day:
      return 22.0;
    case Daypart::dusk:
      return 21.0;
    case Daypart::night:
      break;
  }
  return 19.0;
}

// A creature whose terrarium cannot be found is judged as if it lived in an "insect" one.
bool GameState::right_home(const Bug& b) const {
  const Terrarium* t = _find_terrarium(b.terrarium);
  return (t ? t->kind : std::string("insect")) == BugDB::home(b.type);
}

// The penalties multiply: a dry dish and the wrong kind of home together leave 0.6 * 0.5 = 0.3 of
// the climate comfort. Dormant stages are spared the dry dish penalty, and a creature without a
// terrarium gets the full 1.0.
double GameState::comfort(const Bug& b) const {
  const Terrarium* t = _find_terrarium(b.terrarium);
  if (!t) return 1.0;
  double c = BugDB::comfort(b.type, t->humid, t->temp);
  if (t->water <= 0.0 && !BugDB::dormant(b.stage)) c *= 0.6;
  if (t->kind != BugDB::home(b.type)) c *= 0.5;
  return c;
}

void GameState::_climate(Terrarium& t, double dt, double room) {
  const double heat = static_cast<double>(t.heat);
  const double temp_target = room + HEAT_STEP * heat;
  // This is the exact solution of an exponential approach, so it cannot overshoot however long dt
  // is, and two half steps equal one whole step while the target stays put. After one TEMP_TAU
  // about 37% of the gap remains.
  t.temp = temp_target + (t.temp - temp_target) * std::exp(-dt / TEMP_TAU);

  // Read before the water drops, so the step in which the dish runs dry still counts as wet for
  // the humidity target. At heat 2 the water goes 1 + 0.35 * 2 = 1.7 times as fast.
  const bool had_water = t.water > 0.0;
  if (had_water) t.water = std::max(0.0, t.water - WATER_DECAY * dt * (1.0 + 0.35 * heat));

  double base = had_water ? DISH_HUMID : ROOM_HUMID;
  const KindRow* row = DecorDB::kind(t.kind);
  // A kind with its own base humidity ignores the dish: wet or dry, its target is the same.
  if (row && row->base) base = *row->base;
  const double humid_target = base - HEAT_DRY * heat;
  t.humid =
      humid_target + (t.humid - humid_target) * std::exp(-dt * (1.0 + 0.3 * heat) / HUMID_TAU);

  // Damp air rots the floor faster, on top of the ordinary decay.
  if (t.humid > MOULD_AT) t.clean = std::max(0.0, t.clean - CLEAN_DECAY * 1.5 * dt);
}

bool GameState::spray(int64_t tid, double amount) {
  Terrarium* t = _find_terrarium(tid);
  // A NaN would pass through clamp and stay in the saved humidity, so non-finite amounts are
  // refused first.
  if (!t || !std::isfinite(amount)) return false;
  t->humid = std::clamp(t->humid + amount, 0.0, 100.0);
  if (amount >= SPRAY) stat("misted");
  return true;
}

bool GameState::refill_water(int64_t tid) {
  Terrarium* t = _find_terrarium(tid);
  if (!t) return false;
  t->water = 100.0;
  stat("refills");
  _autosave();
  return true;
}

bool GameState::drink(int64_t id) {
  Bug* b = _find_bug(id);
  Terrarium* t = b ? _find_terrarium(b->terrarium) : nullptr;
  if (!t || !(t->water > 0.0)) return false;
  t->water = std::max(0.0, t->water - 1.5);
  b->happy = std::min(100.0, b->happy + 3.0);
  return true;
}

bool GameState::set_heat(int64_t tid, int64_t level) {
  Terrarium* t = _find_terrarium(tid);
  if (!t) return false;
  t->heat = std::clamp<int64_t>(level, 0, 2);
  _autosave();
  return true;
}

double GameState::feed_bug(int64_t id, const std::string& food) {
  Bug* b = _find_bug(id);
  if (!b) return 0.0;
  // A preference of zero, below zero or NaN means the food is refused: nothing is counted and the
  // result is 0.
  const double p = BugDB::stage_pref(b->type, b->stage, food);
  if (!(p > 0.0)) return 0.0;
  const bool live = BugDB::is_live(food);
  stat("fed");
  if (live) stat("live_fed");
  // stat() may have announced quest changes; look the creature up again.
  b = _find_bug(id);
  if (!b) return 0.0;
  // A favourite with p = 1 adds 18 + 22 = 40 to hunger, where a higher value means better fed; p =
  // 0.5 adds 29. The happiness step is 12 from p = 1 up and 4 below it.
  b->hunger = std::min(100.0, b->hunger + 18.0 + 22.0 * p);
  b->happy = std::min(100.0, b->happy + (p >= 1.0 ? 12.0 : 4.0) + (live ? BugDB::HUNT_HAPPY : 0.0));
  if (Terrarium* t = _find_terrarium(b->terrarium)) t->clean = std::max(0.0, t->clean - 4.0);
  quest_progress("feed");
  _autosave();
  return p;
}

double GameState::cleanliness(int64_t tid) const {
  const Terrarium* t = _find_terrarium(tid);
  return t ? (t->clean + t->glass) / 2.0 : 100.0;
}

int64_t GameState::dropping_count(int64_t tid) const {
  const Terrarium* t = _find_terrarium(tid);
  const double clean = t ? t->clean : 100.0;
  // The small subtraction absorbs rounding: after remove_dropping sets clean to exactly n steps
  // below 100, a tiny excess must not count as dropping n + 1. A NaN result falls into the zero
  // case below.
  const double n = std::ceil((100.0 - clean) / DROPPING_STEP - 0.001);
  if (!(n > 0.0)) return 0;
  return n >= 9.0 ? 9 : static_cast<int64_t>(n);
}

bool GameState::remove_dropping(int64_t tid) {
  Terrarium* t = _find_terrarium(tid);
  if (!t) return false;
  const int64_t n = dropping_count(tid);
  if (n == 0) return false;
  // Sets clean to the level at which n - 1 droppings show, instead of adding one step, so the
  // count falls by one whatever fraction of a step was there. Removing the last one gives exactly
  // 100.
  t->clean = std::clamp(100.0 - static_cast<double>(n - 1) * DROPPING_STEP, 0.0, 100.0);
  if (n == 1) _cleaned_bonus(tid);
  return true;
}

void GameState::_cleaned_bonus(int64_t tid) {
  if (cleanliness(tid) >= 99.9) {
    quest_progress("clean");
    stat("spotless");
  }
  for (Bug& b : data.bugs) {
    if (b.terrarium == tid) b.happy = std::min(100.0, b.happy + 5.0);
  }
  _autosave();
}

// ---- glass ----

GameState::SmudgeMap* GameState::_map(int64_t tid) {
  auto it = _smudge_maps.find(tid);
  // A map of the wrong size counts as not loaded and is rebuilt from the terrarium.
  if (it != _smudge_maps.end() && it->second.bytes.size() == glass_smudge::SIZE) {
    return &it->second;
  }
  Terrarium* t = _find_terrarium(tid);
  if (!t) return nullptr;
  _load_smudge(*t);
  return &_smudge_maps[tid];
}

void GameState::_load_smudge(Terrarium& t) {
  SmudgeMap map;
  if (!t.smudge.empty()) {
    if (auto cells = glass_smudge::decode(t.smudge)) map.bytes = std::move(*cells);
  }
  // With no saved smudge, or one that does not decode, the pane is filled evenly from the stored
  // glass score.
  if (map.bytes.empty()) map.bytes.assign(glass_smudge::SIZE, glass_smudge::byte_for(t.glass));
  t.glass = glass_smudge::clarity(map.bytes);
  _smudge_maps[t.id] = std::move(map);
}

const std::vector<uint8_t>& GameState::smudge(int64_t tid) {
  static const std::vector<uint8_t> clean(glass_smudge::SIZE, 0);
  const SmudgeMap* map = _map(tid);
  return map ? map->bytes : clean;
}

void GameState::_smudge_decay(Terrarium& t, double percent) {
  SmudgeMap* map = _map(t.id);
  // The accumulator lives beside the bytes in the map, so it carries over between calls for the
  // same terrarium.
  if (!map || !glass_smudge::build_up(map->bytes, map->acc, percent)) return;
  t.glass = glass_smudge::clarity(map->bytes);
  smudge_version += 1;
}

double GameState::wipe_glass_at(int64_t tid, double u, double v, double radius, double strength) {
  Terrarium* t = _find_terrarium(tid);
  SmudgeMap* map = t ? _map(tid) : nullptr;
  if (!map || !glass_smudge::wipe(map->bytes, u, v, radius, strength)) return 0.0;
  // Taken after _map, because loading the map can itself rewrite t->glass.
  const double was = t->glass;
  t->glass = glass_smudge::clarity(map->bytes);
  // Close to clear is rounded up to wholly clear, bytes included, so that the score and the map
  // agree at 100.
  if (t->glass >= GLASS_SNAP) {
    std::fill(map->bytes.begin(), map->bytes.end(), uint8_t{0});
    t->glass = 100.0;
  }
  smudge_version += 1;
  const double gained = t->glass - was;
  // Only the wipe that crosses to 100 pays the bonus; wiping an already clear pane again does not.
  if (was < 100.0 && t->glass == 100.0) _cleaned_bonus(tid);
  return gained;
}

bool GameState::set_glass(int64_t tid, double value) {
  Terrarium* t = _find_terrarium(tid);
  SmudgeMap* map = t ? _map(tid) : nullptr;
  if (!map) return false;
  std::fill(map->bytes.begin(), map->bytes.end(), glass_smudge::byte_for(value));
  t->glass = glass_smudge::clarity(map->bytes);
  smudge_version += 1;
  return true;
}

// Does nothing if a dish is present. Otherwise it tries an 11 by 7 grid of spots, inset by the
// dish radius, and keeps the best one that touches no other decor; if none is free, the starting
// values of best_x and best_z are used.
void GameState::_ensure_dish(Terrarium& t) {
  for (const DecorEntry& d : t.decor) {
    if (d.item == "water_dish") return;
  }
  const double r = DecorDB::radius("water_dish", models());
  std::vector<double> radii;
  radii.reserve(t.decor.size());
  for (const DecorEntry& d : t.decor) radii.push_back(DecorDB::radius(d.item, models()));

  bool found = false;
  double best_x = 0.165, best_z = -0.1, best_score = 0.0;
  for (int row = 0; row <= 6; ++row) {
    const double z = (-0.13 + r) + ((0.13 - r) - (-0.13 + r)) * row / 6.0;
    for (int col = 0; col <= 10; ++col) {
      const double x = (-0.2 + r) + ((0.2 - r) - (-0.2 + r)) * col / 10.0;
      bool free = true;
      for (size_t i = 0; i < t.decor.size() && free; ++i) {
        free = std::hypot(x - t.decor[i].x, z - t.decor[i].z) >= r + radii[i];
      }
      if (!free) continue;
      // Favours a large z first and then distance from the middle: 0.05 more z is worth as much as
      // 0.1 more sideways.
      const double score = 2.0 * z + std::abs(x);
      if (!found || score > best_score) {
        found = true;
        best_x = x;
        best_z = z;
        best_score = score;
      }
    }
  }
  DecorEntry dish;
  // Ids stay exact in the save file up to 2^53; a terrarium id too large for the usual
  // uid takes the next uid free in its own decor instead.
  constexpr int64_t EXACT = int64_t{1} << 53;
  // Terrarium 3 gets dish uid 3900. The bound keeps id * 1000 + 900 below 2^53.
  if (t.id >= 0 && t.id < (EXACT - 900) / 1000) {
    dish.uid = t.id * 1000 + 900;
  } else {
    int64_t top = 899;
    for (const DecorEntry& d : t.decor) top = std::max(top, d.uid);
    dish.uid = top < EXACT ? top + 1 : 900;
  }
  dish.item = "water_dish";
  dish.x = best_x;
  dish.z = best_z;
  dish.rot = 0.0;
  t.decor.push_back(dish);
}

}  // namespace glim

// Bag items in use: lures laid in the garden, pitfall traps, the spawn weight
// that weather, season and lures give each species, the incubator, mite drops
// and the painted backdrop.

#include <algorithm>
#include <cmath>

#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/game_state.h"
#include "state/items_db.h"
#include "state/weather.h"

namespace glim {

namespace {

// The presence check comes first because obj is const here, so indexing cannot insert a missing
// key.
bool finite_number(const Json& obj, const char* key) {
  if (!obj.contains(key)) return false;
  const Json& v = obj[key];
  return v.is_number() && std::isfinite(v.get<double>());
}

// The spawn weight code reads id, x, z and until without checking them again, so each field it
// reads must be proven here.
bool lure_usable(const Json& l) {
  return l.is_object() && l.contains("id") && l["id"].is_string() && finite_number(l, "x") &&
         finite_number(l, "z") && finite_number(l, "until");
}

bool trap_usable(const Json& t) {
  return t.is_object() && finite_number(t, "id") && finite_number(t, "x") &&
         finite_number(t, "z") && finite_number(t, "ready") && t.contains("type") &&
         t["type"].is_string();
}

}  // namespace

// ---- lures ----

const Json& GameState::active_lures() {
  const double t_now = now();
  // The comparison is strict, so a lure whose until equals the current time has already run out.
  auto working = [&](const Json& l) { return lure_usable(l) && l["until"].get<double>() > t_now; };
  // Most calls find nothing to drop: keep the list as it is then.
  if (data.lures.is_array() && std::all_of(data.lures.begin(), data.lures.end(), working))
    return data.lures;
  Json kept = Json::array();
  if (data.lures.is_array()) {
    for (const Json& l : data.lures)
      if (working(l)) kept.push_back(l);
  }
  data.lures = std::move(kept);
  return data.lures;
}

// Returns an empty string when the lure can be laid, otherwise a reason key. An empty time list on
// the shop row means that the lure works in every daypart.
std::string GameState::lure_problem(const std::string& id) const {
  const ShopItemRow* row = ItemsDB::item(id);
  if (!row || row->kind != "lure") return "unknown";
  if (item_count(id) < 1) return "none";
  if (!row->time.empty()) {
    const Daypart part = BugDB::daypart(clock());
    if (std::find(row->time.begin(), row->time.end(), part) == row->time.end()) return "time";
  }
  return "";
}

bool GameState::use_lure(const std::string& id, double x, double z) {
  if (!lure_problem(id).empty()) return false;
  const ShopItemRow* row = ItemsDB::item(id);
  // The item is taken only after the other checks have passed, so a refused lure costs nothing.
  if (!row || !_take_item(id)) return false;
  Json l = Json::object();
  l["id"] = id;
  l["x"] = x;
  l["z"] = z;
  // Minutes become an absolute end time in seconds: a 5 minute lure laid at 1000 ends at 1300.
  l["until"] = now() + row->minutes * 60.0;
  active_lures();  // also repairs the list before we append
  data.lures.push_back(std::move(l));
  stat("lures");
  _autosave();
  return true;
}

// ---- spawn weight ----

double GameState::spawn_mult(const std::string& type) {
  return Weather::spawn_mult(type, BugDB::flyer(type), now());
}

// Starts from the weather weight and multiplies in each matching lure within reach, so lures
// stack: two with a mult of 2 give four times the weight. A lure exactly LURE_RADIUS away still
// counts.
double GameState::spawn_mult(const std::string& type, double x, double z) {
  double m = spawn_mult(type);
  const Rarity rarity = BugDB::info(type).rarity;
  for (const Json& l : active_lures()) {
    const double dx = x - l["x"].get<double>();
    const double dz = z - l["z"].get<double>();
    if (std::hypot(dx, dz) > ItemsDB::LURE_RADIUS) continue;
    const std::string& id = l["id"].get_ref<const std::string&>();
    const ShopItemRow* row = ItemsDB::item(id);
    if (row && row->kind == "lure" && ItemsDB::boosts(id, type, rarity)) m *= row->mult;
  }
  return m;
}

// ---- traps ----

Json& GameState::traps() {
  if (!data.traps.is_array()) {
    data.traps = Json::array();
  } else {
    auto& arr = data.traps;
    // Walking backwards keeps the indices still to be visited valid, since an erase shifts only
    // the entries behind it.
    for (size_t i = arr.size(); i-- > 0;)
      if (!trap_usable(arr[i])) arr.erase(arr.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return data.traps;
}

// The const overload cannot repair the list, so it may still return entries that trap_usable would
// reject.
const Json& GameState::traps() const {
  static const Json empty = Json::array();
  return data.traps.is_array() ? data.traps : empty;
}

bool GameState::set_trap(double x, double z) {
  Json& list = traps();
  if (static_cast<int64_t>(list.size()) >= TRAP_MAX) return false;
  if (item_count("trap_cup") < 1) return false;
  // The species is settled when the trap is laid and stored with it, not drawn when the trap
  // becomes ready.
  const std::string type = BugDB::pick_from(BugDB::TRAP, rng());
  if (!_take_item("trap_cup")) return false;
  // The new id is one above the highest in the list: ids 3 and 7 give 8, and an empty list gives
  // 1.
  int64_t top = 0;
  for (const Json& t : traps()) top = std::max(top, eng::json_get_int(t, "id", 0));
  // Capping before the addition keeps top + 1 from overflowing on a huge stored id.
  top = std::min(top, int64_t(1) << 53);
  Json t = Json::object();
  t["id"] = top + 1;
  t["x"] = x;
  t["z"] = z;
  t["ready"] = now() + TRAP_TIME;
  t["type"] = type;
  data.traps.push_back(std::move(t));
  stat("traps");
  _autosave();
  return true;
}

double GameState::trap_left(const Json& trap) const {
  const double ready = eng::json_get_number(trap, "ready", 0.0);
  // A ready time that is not finite counts as elapsed, so the wait cannot become endless.
  if (!std::isfinite(ready)) return 0.0;
  return std::max(0.0, ready - now());
}

void GameState::remove_trap(int64_t id) {
  Json kept = Json::array();
  for (const Json& t : traps())
    if (eng::json_get_int(t, "id", 0) != id) kept.push_back(t);
  data.traps = std::move(kept);
  _autosave();
}

// ---- tools ----

bool GameState::use_incubator(int64_t id) {
  const Bug b = get_bug(id);
  if (b.empty() || (b.stage != Stage::egg && b.stage != Stage::pupa)) return false;
  // Checked before the incubator is taken, so the item is not used up on a creature that cannot
  // advance.
  if (!BugDB::next_stage(b.type, b.stage)) return false;
  if (!_take_item("incubator")) return false;
  stat("incubated");
  (void)_advance(id, false);  // the next stage exists (checked above)
  _autosave();
  bugs_changed.emit();
  return true;
}

bool GameState::use_mite_drops(int64_t tid) {
  const Terrarium* t = _find_terrarium(tid);
  if (!t || t->drops) return false;
  if (!_take_item("mite_drops")) return false;
  // Looked up again rather than reusing the pointer from before the item was taken. The flag lasts
  // until an ailment pass finds no creature with mites.
  if (Terrarium* tt = _find_terrarium(tid)) tt->drops = true;
  _autosave();
  bugs_changed.emit();
  return true;
}

bool GameState::buy_backdrop(int64_t tid) {
  const Terrarium* t = _find_terrarium(tid);
  if (!t || t->backdrop) return false;
  // A refused payment returns before the flag is set, and an already painted terrarium is turned
  // away before any coins are spent.
  if (!spend(DecorDB::BACKDROP_COST)) return false;
  if (Terrarium* tt = _find_terrarium(tid)) tt->backdrop = true;
  _autosave();
  terrariums_changed.emit();
  return true;
}

}  // namespace glim

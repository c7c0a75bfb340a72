// Coins and what they buy: the balance, decor and its stock, substrates, garden
// zones, desk props, keeping a caught creature with its catch reward, selling
// to the pet shop and the bag of shop items.

#include <algorithm>
#include <cmath>

#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/desk_db.h"
#include "state/game_state.h"
#include "state/items_db.h"
#include "state/wanted.h"

namespace glim {

namespace {

// Largest balance or counter we keep: every value stays exact as a double.
constexpr int64_t COIN_LIMIT = int64_t(1) << 53;

// Turns a computed price into whole coins. A NaN or infinity becomes 0, and the clamp comes before
// the cast because converting a double outside the int64_t range is undefined; 9.0e15 lies just
// under 2^53.
int64_t round_coins(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int64_t>(std::round(std::clamp(v, -9.0e15, 9.0e15)));
}

// Looks at one terrarium only, so a uid is checked for being unique within that terrarium's decor.
bool decor_uid_used(const Terrarium& t, int64_t uid) {
  for (const DecorEntry& e : t.decor)
    if (e.uid == uid) return true;
  return false;
}

bool prop_uid_used(const DeskLayout& d, int64_t uid) {
  for (const DeskProp& p : d.props)
    if (p.uid == uid) return true;
  return false;
}

}  // namespace

// ---- coins ----

bool GameState::spend(int64_t amount) {
  // A negative amount would add coins, so it is refused. Zero succeeds before the balance is
  // looked at and without a signal, which lets free items through even at a negative balance.
  if (amount < 0) return false;
  if (amount == 0) return true;
  if (data.coins < amount) return false;
  data.coins -= amount;
  coins_changed.emit();
  return true;
}

void GameState::earn(int64_t amount) {
  if (amount <= 0) return;
  // A negative balance counts as 0, so earning 20 at -50 leaves 20. The limit is compared by
  // subtraction because base + amount could overflow.
  const int64_t base = std::max<int64_t>(data.coins, 0);
  data.coins = amount >= COIN_LIMIT - base ? COIN_LIMIT : base + amount;
  coins_changed.emit();
}

// ---- decor ----

int64_t GameState::stock(const std::string& item) const {
  auto it = data.decor_stock.find(item);
  return it == data.decor_stock.end() ? 0 : std::max<int64_t>(it->second, 0);
}

// Takes a piece from stock if there is one and otherwise charges its cost. The terrarium and item
// are checked before anything is paid, and water dishes are refused because _ensure_dish supplies
// them.
std::optional<DecorEntry> GameState::place_decor(int64_t tid, const std::string& item, double x,
                                                 double z, double rot) {
  const DecorItemRow* row = DecorDB::item(item);
  if (!_find_terrarium(tid) || !row || row->dish) return std::nullopt;
  if (stock(item) > 0) {
    data.decor_stock[item] -= 1;
  } else if (!spend(row->cost)) {
    return std::nullopt;
  }
  // Listeners of coins_changed run before we get here: look the terrarium up again.
  Terrarium* t = _find_terrarium(tid);
  if (!t) return std::nullopt;
  int64_t uid = std::max<int64_t>(data.next_uid, 1);
  while (decor_uid_used(*t, uid)) ++uid;
  data.next_uid = uid + 1;
  const DecorEntry e{.uid = uid, .item = item, .x = x, .z = z, .rot = rot};
  t->decor.push_back(e);
  _autosave();
  return e;
}

// Changes the position in memory without an autosave, unlike placing and removing. An unknown uid
// is ignored.
void GameState::move_decor(int64_t tid, int64_t uid, double x, double z, double rot) {
  Terrarium* t = _find_terrarium(tid);
  if (!t) return;
  for (DecorEntry& e : t->decor) {
    if (e.uid != uid) continue;
    e.x = x;
    e.z = z;
    e.rot = rot;
    return;
  }
}

void GameState::remove_decor(int64_t tid, int64_t uid) {
  Terrarium* t = _find_terrarium(tid);
  if (!t) return;
  for (auto it = t->decor.begin(); it != t->decor.end(); ++it) {
    // The water dish cannot be removed, even when its uid is given.
    if (it->uid != uid || it->item == "water_dish") continue;
    // The piece goes back to stock, not to coins, so placing it again is free. This must come
    // before the erase, which invalidates the iterator.
    data.decor_stock[it->item] = stock(it->item) + 1;
    t->decor.erase(it);
    _autosave();
    return;
  }
}

// ---- substrates and zones ----

bool GameState::owns_substrate(const std::string& id) const {
  return std::find(data.owned_substrates.begin(), data.owned_substrates.end(), id) !=
         data.owned_substrates.end();
}

// A substrate is paid for once and then free for every terrarium. It is recorded as owned only
// after the payment succeeds.
bool GameState::set_substrate(int64_t tid, const std::string& id) {
  const SubstrateRow* row = DecorDB::substrate(id);
  if (!_find_terrarium(tid) || !row) return false;
  if (!owns_substrate(id)) {
    if (!spend(row->cost)) return false;
    data.owned_substrates.push_back(id);
  }
  // Looked up again because spend may have run listeners of coins_changed.
  if (Terrarium* t = _find_terrarium(tid)) t->substrate = id;
  _autosave();
  return true;
}

// Returns true only the first time a zone is seen, so a caller can tell a new discovery from a
// repeat.
bool GameState::discover(const std::string& zone) {
  if (std::find(data.discovered.begin(), data.discovered.end(), zone) != data.discovered.end())
    return false;
  data.discovered.push_back(zone);
  _autosave();
  return true;
}

// ---- desk props ----

DeskProp GameState::desk_add(const std::string& item, double x, double z, double rot) {
  // uid 0 names the terrarium in desk_move, so props start at 1.
  int64_t uid = std::max<int64_t>(data.desk.next_uid, 1);
  while (prop_uid_used(data.desk, uid)) ++uid;
  data.desk.next_uid = uid + 1;
  const DeskProp p{.uid = uid, .item = item, .x = x, .z = z, .rot = rot};
  data.desk.props.push_back(p);
  _autosave();
  return p;
}

void GameState::desk_move(int64_t uid, double x, double z, double rot) {
  // The terrarium's own place on the desk has no rotation, so rot is dropped here.
  if (uid == 0) {
    data.desk.terrarium = {x, z};
    return;
  }
  for (DeskProp& p : data.desk.props) {
    if (p.uid != uid) continue;
    p.x = x;
    p.z = z;
    p.rot = rot;
    return;
  }
}

void GameState::desk_remove(int64_t uid) {
  auto& props = data.desk.props;
  auto it =
      std::find_if(props.begin(), props.end(), [&](const DeskProp& p) { return p.uid == uid; });
  if (it == props.end()) return;
  props.erase(it);
  _autosave();
}

// ---- keeping a creature ----

Bug GameState::add_bug(std::string_view type_in, int64_t tid, Stage stage) {
  const std::string type(type_in);
  // A creature of no known species would be a record nothing can show or price.
  if (!BugDB::known(type)) return Bug{};
  // With -1 the creature goes to the first fitting home with room. A given terrarium only has to
  // exist: neither its kind nor its free space is checked here. A refusal returns a default Bug
  // and changes nothing.
  if (tid == -1) {
    tid = home_for(type);
    if (tid == -1) return Bug{};
  } else if (!_find_terrarium(tid)) {
    return Bug{};
  }

  const double t_now = now();
  const Bug b{.id = std::max<int64_t>(data.next_id, 1),
              .type = type,
              .terrarium = tid,
              .hunger = 70.0,
              .happy = 60.0,
              .growth = 0.0,
              .caught_at = t_now,
              .stage = stage};
  data.next_id = b.id + 1;
  data.total_caught = std::max<int64_t>(data.total_caught, 0) + 1;
  data.bugs.push_back(b);

  // Must be read before the next line, since operator[] creates the entry and the species would
  // then never look new.
  const bool is_new = data.found.find(type) == data.found.end();
  FoundEntry& entry = data.found[type];
  if (is_new) entry.first = t_now;
  entry.n = std::max<int64_t>(entry.n, 0) + 1;

  discover_stage(type, stage);

  last_new_species = is_new;
  // Tested only for a new species, so it fires when the fifth one arrives and not on later catches
  // while the count is still 5.
  if (is_new && data.found.size() == 5) review_moment("species_5");
  quest_progress("catch");
  _autosave();
  bugs_changed.emit();
  return b;
}

// Not a plain query: each call counts one more catch in today's record, so call it once per catch.
// The count includes the current catch, so a reward of 10 stays 10 up to CATCH_SOFT_CAP and is 5
// from the next catch on. The result is at least 1.
int64_t GameState::catch_reward(const std::string& type) {
  double r = static_cast<double>(BugDB::info(type).reward) * (1.0 + perk_bonus("club"));
  Json& day = daily();
  const int64_t caught =
      std::clamp<int64_t>(eng::json_get_int(day, "caught", 0), 0, COIN_LIMIT) + 1;
  day["caught"] = caught;
  if (caught > CATCH_SOFT_CAP) r *= 0.5;
  return std::max<int64_t>(1, round_coins(r));
}

// ---- selling ----

int64_t GameState::sell_base(Rarity rarity) {
  return Wanted::sell_base(rarity);
}

double GameState::sell_stage(Stage stage) {
  if (stage == Stage::egg) return 0.3;
  if (stage == Stage::larva || stage == Stage::nymph) return 0.6;
  if (stage == Stage::pupa) return 0.7;
  return 1.0;
}

Bug GameState::get_bug(int64_t id) const {
  for (const Bug& b : data.bugs)
    if (b.id == id) return b;
  return Bug{};
}

// Multiplies the base price by one factor after another and rounds once at the end. A base of 100
// for a larva at happiness 50 gives 100 * 0.6 * 0.8 = 48 before the origin, morph and perk
// factors. An empty creature is worth 0, any other at least 1.
int64_t GameState::sell_price(const Bug& b) const {
  if (b.empty()) return 0;
  double p = static_cast<double>(sell_base(BugDB::info(b.type).rarity));
  p *= sell_stage(b.stage);
  // A happiness that is not finite counts as 50, which keeps NaN out of the price.
  const double happy = std::isfinite(b.happy) ? std::clamp(b.happy, 0.0, 100.0) : 50.0;
  p *= 0.6 + 0.4 * happy / 100.0;
  p *= b.bred ? SELL_BRED : SELL_WILD;
  if (!b.morph.empty()) p *= BugDB::MORPH_PRICE;
  p *= 1.0 + perk_bonus("jar");
  return std::max<int64_t>(1, round_coins(p));
}

// Prices a made-up copy: the same species as a bred adult without a morph at happiness 90, a
// factor of 0.96. The creature itself is untouched.
int64_t GameState::bred_price(const Bug& b) const {
  if (b.empty()) return 0;
  Bug copy = b;
  copy.stage = Stage::adult;
  copy.bred = true;
  copy.happy = 90.0;
  copy.morph.clear();
  return sell_price(copy);
}

// Compares by id, so the answer is the same whether or not the creature is still in the list.
bool GameState::is_last_adult(const Bug& b) const {
  if (b.empty() || b.stage != Stage::adult) return false;
  for (const Bug& o : data.bugs) {
    if (o.id == b.id || o.type != b.type) continue;
    if (o.stage == Stage::adult) return false;
  }
  return true;
}

int64_t GameState::sell_bug(int64_t id) {
  auto it =
      std::find_if(data.bugs.begin(), data.bugs.end(), [&](const Bug& b) { return b.id == id; });
  if (it == data.bugs.end()) return 0;
  // A copy is needed because erase invalidates the iterator, while the type, stage and price are
  // still used below. The creature leaves the list before earn, so listeners of coins_changed no
  // longer find it.
  const Bug b = *it;
  const int64_t price = sell_price(b);
  const bool last_adult = is_last_adult(b);
  data.bugs.erase(it);
  earn(price);

  Json props = Json::object();
  props["type"] = b.type;
  props["stage"] = name_of(b.stage);
  props["price"] = price;
  props["bred"] = b.bred;
  props["happy"] = round_coins(b.happy);
  props["last_adult"] = last_adult;
  track("bug_sold", props);

  stat("sold");
  _autosave();
  bugs_changed.emit();
  return price;
}

// ---- the bag ----

int64_t GameState::item_count(const std::string& id) const {
  auto it = data.items.find(id);
  return it == data.items.end() ? 0 : std::max<int64_t>(it->second, 0);
}

bool GameState::buy_item(const std::string& id) {
  const ShopItemRow* row = ItemsDB::item(id);
  if (!row || !spend(row->cost)) return false;
  // The count stops at COIN_LIMIT, where it is still exact as a double.
  data.items[id] = std::min(item_count(id) + 1, COIN_LIMIT);
  _autosave();
  items_changed.emit();
  return true;
}

// Reports false for an empty slot, so the count never goes below zero. It does not autosave.
bool GameState::_take_item(const std::string& id) {
  if (item_count(id) < 1) return false;
  data.items[id] = item_count(id) - 1;
  items_changed.emit();
  return true;
}

}  // namespace glim

// Terrariums as homes: lookups, capacity, where a caught creature can live, moving
// creatures, the terrarium the desk shows, buying terrariums and the desk set-up.

#include <algorithm>
#include <utility>

#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/game_state.h"

namespace glim {

// Keeps the list of terrariums and decides which creature may live where. The set-up is bought in
// order, desk before first tank. Other code reaches terrariums and creatures by id through the
// _find methods, whose pointers go into data.terrariums and data.bugs and become stale when those
// vectors grow or shrink. Room is counted afresh from data.bugs on each question, so there is no
// occupancy number to keep in step.
bool GameState::has_desk() const {
  return data.setup.desk;
}
bool GameState::has_tank() const {
  return data.setup.tank;
}
bool GameState::setup_done() const {
  return has_desk() && has_tank();
}

bool GameState::buy_desk() {
  // spend stands last in the condition, so no coins are taken when the desk is already owned.
  if (has_desk() || !spend(DESK_COST)) return false;
  data.setup.desk = true;
  track("desk_bought", Json::object());
  _autosave();
  return true;
}

bool GameState::buy_first_tank() {
  // Needs the desk first and can succeed only once, again with the payment tried last.
  if (!has_desk() || has_tank() || !spend(FIRST_TANK_COST)) return false;
  data.setup.tank = true;
  track("first_terrarium", Json::object());
  // The creatures caught before the set-up waited unchanged in their jar.
  for (Bug& b : data.bugs) b.hunger = std::max(b.hunger, 60.0);
  _autosave();
  bugs_changed.emit();
  return true;
}

const Terrarium* GameState::_find_terrarium(int64_t tid) const {
  for (const Terrarium& t : data.terrariums) {
    if (t.id == tid) return &t;
  }
  return nullptr;
}

Terrarium* GameState::_find_terrarium(int64_t tid) {
  // Reuses the const search; dropping const is allowed because this overload runs only on a
  // non-const object.
  return const_cast<Terrarium*>(std::as_const(*this)._find_terrarium(tid));
}

const Bug* GameState::_find_bug(int64_t id) const {
  for (const Bug& b : data.bugs) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

Bug* GameState::_find_bug(int64_t id) {
  return const_cast<Bug*>(std::as_const(*this)._find_bug(id));
}

// Tries the remembered position first and searches by id if the list has shifted since, which
// avoids a full scan when nothing has moved. The result is null if the creature is gone.
Bug* GameState::_bug_near(size_t index, int64_t id) {
  if (index < data.bugs.size() && data.bugs[index].id == id) return &data.bugs[index];
  return _find_bug(id);
}

// Never fails: an unknown id gives a shared placeholder with id 0 and an empty kind, which lives
// as long as the program.
const Terrarium& GameState::terrarium(int64_t tid) const {
  static const Terrarium none = [] {
    Terrarium t;
    t.id = 0;
    t.kind = "";
    return t;
  }();
  const Terrarium* t = _find_terrarium(tid);
  return t ? *t : none;
}

const Terrarium& GameState::active() const {
  return terrarium(data.active);
}

// An unknown id also gives 0, so the result alone does not prove that the terrarium exists.
int64_t GameState::terrarium_index(int64_t tid) const {
  for (size_t i = 0; i < data.terrariums.size(); ++i) {
    if (data.terrariums[i].id == tid) return static_cast<int64_t>(i);
  }
  return 0;
}

std::vector<Bug> GameState::bugs_in(int64_t tid) const {
  std::vector<Bug> out;
  for (const Bug& b : data.bugs) {
    if (b.terrarium == tid) out.push_back(b);
  }
  return out;
}

int64_t GameState::_count_in(int64_t tid) const {
  int64_t n = 0;
  for (const Bug& b : data.bugs) n += b.terrarium == tid ? 1 : 0;
  return n;
}

int64_t GameState::cap(int64_t tid) const {
  const Terrarium* t = _find_terrarium(tid);
  return t ? DecorDB::kind_capacity(t->kind) : DecorDB::CAPACITY;
}

int64_t GameState::capacity_of(const std::string& kind) const {
  int64_t sum = 0;
  for (const Terrarium& t : data.terrariums) {
    if (t.kind == kind) sum += DecorDB::kind_capacity(t.kind);
  }
  return sum;
}

int64_t GameState::capacity() const {
  int64_t sum = 0;
  for (const Terrarium& t : data.terrariums) sum += DecorDB::kind_capacity(t.kind);
  return sum;
}

bool GameState::_has_room(const Terrarium& t) const {
  return _count_in(t.id) < DecorDB::kind_capacity(t.kind);
}

// Prefers the active terrarium, then takes the first in list order with the right kind and a free
// place. The result is -1 when there is none.
int64_t GameState::home_for(const std::string& type) const {
  const std::string kind = BugDB::home(type);
  const Terrarium* act = _find_terrarium(data.active);
  if (act && act->kind == kind && _has_room(*act)) return act->id;
  for (const Terrarium& t : data.terrariums) {
    if (t.kind == kind && _has_room(t)) return t.id;
  }
  return -1;
}

// An empty string means the creature can be kept. "full" means the right kind exists but has no
// place left, and "no_home" that no terrarium of that kind is owned.
std::string GameState::keep_problem(const std::string& type) const {
  if (home_for(type) != -1) return "";
  const std::string kind = BugDB::home(type);
  for (const Terrarium& t : data.terrariums) {
    if (t.kind == kind) return "full";
  }
  return "no_home";
}

bool GameState::move_bug(int64_t id, int64_t tid) {
  Bug* b = _find_bug(id);
  const Terrarium* t = _find_terrarium(tid);
  // The target must be the species' own kind and have a free place, so a move cannot put a
  // creature in the wrong home.
  if (!b || !t || t->kind != BugDB::home(b->type) || !_has_room(*t)) return false;
  b->terrarium = tid;
  _autosave();
  bugs_changed.emit();
  return true;
}

bool GameState::set_active(int64_t tid) {
  if (!_find_terrarium(tid)) return false;
  data.active = tid;
  terrariums_changed.emit();
  return true;
}

bool GameState::buy_terrarium(const std::string& kind) {
  const KindRow* row = DecorDB::kind(kind);
  // The kind is checked before spend, so an unknown one costs nothing.
  if (!row || !spend(row->cost)) return false;
  const int64_t tid = data.next_tid;
  data.next_tid += 1;
  data.terrariums.push_back(new_terrarium(tid, kind));
  // Builds the glass map now, so that t.glass and its bytes agree before listeners of
  // terrariums_changed run.
  _load_smudge(data.terrariums.back());
  data.active = tid;
  Json props = Json::object();
  props["kind"] = kind;
  props["count"] = static_cast<int64_t>(data.terrariums.size());
  track("terrarium_bought", props);
  _autosave();
  terrariums_changed.emit();
  return true;
}

}  // namespace glim

// The shell of the game model: save data, loading with migration and normalisation,
// saving with a backup, the per-frame tick, settings, tutorial state and screenshot staging.

#include "state/game_state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <thread>

#include "engine/core/base64.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/desk_db.h"
#include "state/json_read.h"

namespace glim {

using namespace save_read;
using eng::json_get_array;
using eng::json_get_bool;
using eng::json_get_int;
using eng::json_get_number;
using eng::json_get_string;

namespace {

GameState* g_instance = nullptr;

Json default_events() {
  Json e = Json::object();
  e["next"] = 0.0;
  e["pending"] = "";
  e["seen"] = Json::object();
  e["payouts"] = Json::array();
  e["perks"] = Json::object();
  return e;
}

Json default_story() {
  Json s = Json::object();
  s["ch"] = 0;
  s["seen"] = -1;
  return s;
}

const Json& member(const Json& obj, std::string_view key) {
  static const Json none;
  if (!obj.is_object()) return none;
  auto it = obj.find(key);
  return it == obj.end() ? none : *it;
}

// Ids and uids are exact below INT_LIMIT and the counters never pass it, so what loads
// saves and loads again the same. An id at the limit or beyond (clamped there when read)
// counts as taken by accident and is renumbered like a repeated one.
bool usable_id(int64_t id) {
  return id > 0 && id < INT_LIMIT;
}

// A counter just past every id in use, never below its stored value; a stored value at the
// limit or beyond is damage and does not count. At most INT_LIMIT.
int64_t raised_counter(int64_t counter, const std::set<int64_t>& used) {
  const int64_t top = used.empty() ? 0 : *used.rbegin();
  const int64_t stored = usable_id(counter) ? counter : 1;
  return std::max(stored, top + 1);
}

// Hands out the counter's id and moves the counter on, so the counter stays past every id
// in use. Only when it has reached the limit is the lowest free id taken instead (there are
// far fewer records than ids).
int64_t take_free_id(int64_t& counter, std::set<int64_t>& used) {
  int64_t id = counter;
  if (usable_id(id) && !used.count(id)) {
    ++counter;
  } else {
    id = 1;
    while (used.count(id)) ++id;
  }
  used.insert(id);
  return id;
}

}  // namespace

// ==== construction and the instance ====

GameState::GameState(Seams seams) : _seams(seams) {
  if (!_seams.rng) {
    const eng::Clock& c = clock();
    double t = c.unix_time();
    double ms = std::isfinite(t) ? std::min(std::fabs(t) * 1000.0, 1e18) : 0.0;
    uint64_t seed = uint64_t(ms) ^ (uint64_t(c.monotonic_ms()) << 20);
    _own_rng = std::make_unique<eng::Rng>(seed);
  }
  data = default_data();
}

GameState::~GameState() {
  if (g_instance == this) g_instance = nullptr;
}

GameState& GameState::instance() {
  if (g_instance) return *g_instance;
  ASSERT(false, "GameState::instance: no game model installed");
  // a model that never writes files, so a stray caller cannot touch a save
  static GameState fallback{Seams{}};
  fallback.save_enabled = false;
  return fallback;
}

GameState* GameState::instance_or_null() {
  return g_instance;
}

void GameState::set_instance(GameState* gs) {
  g_instance = gs;
}

// ==== seams ====

double GameState::now() const {
  double t = clock().unix_time();
  return std::isfinite(t) ? t : 0.0;
}

int64_t GameState::tz_offset() const {
  return clock().tz_offset_seconds(now());
}

const eng::Clock& GameState::clock() const {
  return _seams.clock ? *_seams.clock : eng::system_clock();
}

eng::Random& GameState::rng() {
  return _seams.rng ? *_seams.rng : *_own_rng;
}

void GameState::track(const std::string& event, const Json& props) {
  (_seams.usage ? *_seams.usage : null_usage_sink()).track(event, props);
}

void GameState::review_moment(const std::string& id) {
  (_seams.review ? *_seams.review : null_review_sink()).moment(id);
}

const TextSource& GameState::text() const {
  return _seams.text ? *_seams.text : null_text_source();
}

std::string GameState::save_path() const {
  if (_seams.paths.data_dir.empty()) return "";
  return eng::path_join(_seams.paths.data_dir, SAVE_FILE);
}

std::string GameState::backup_path() const {
  std::string p = save_path();
  return p.empty() ? "" : p + BACKUP_SUFFIX;
}

SaveFiles& GameState::files() {
  return _seams.files ? *_seams.files : disk_save_files();
}

std::string GameState::old_save_path() const {
  if (_seams.paths.os_data_dir.empty()) return "";
  return eng::path_join(eng::path_join(_seams.paths.os_data_dir, OLD_SAVE_DIR), SAVE_FILE);
}

double GameState::play_s() const {
  return json_get_number(data.stats, "play_s", 0.0);
}

// ==== new game ====

SaveData GameState::default_data() {
  SaveData d;
  d.version = VERSION;
  d.lang = "";
  d.coins = DecorDB::START_COINS;
  d.active = 1;
  d.next_id = 1;
  d.next_tid = 2;
  d.next_uid = 5000;
  d.total_caught = 0;
  d.last_time = now();
  d.terrariums.push_back(new_terrarium(1, "insect"));
  d.owned_substrates = {"forest"};
  d.desk = DeskDB::default_layout();
  d.world_seed = rng().randi_range(1, 100000);
  d.discovered = {"yard"};
  d.tutorial_done = false;
  d.sound = true;
  d.music = true;
  d.fps = 60;
  d.daily = Json::object();
  d.login = Json::object();
  d.notify = true;
  d.cultures = _starter_cultures();
  d.story = default_story();
  d.stats = Json::object();
  d.events = default_events();
  d.setup = Setup{};
  d.lures = Json::array();
  d.traps = Json::array();
  d.board = Json::object();
  d.photos = Json::object();
  d.moments = Json::object();
  return d;
}

Terrarium GameState::new_terrarium(int64_t tid, std::string_view kind) {
  const KindRow& row = DecorDB::kind_or_insect(kind);
  Terrarium t;
  t.id = tid;
  t.kind = std::string(kind);
  t.substrate = kind == "vivarium" ? "sand" : "forest";
  t.clean = 100.0;
  t.glass = 100.0;
  t.humid = row.humid;
  t.temp = room_temp() + double(row.heat) * HEAT_STEP;
  t.water = 100.0;
  t.heat = row.heat;
  t.decor = DecorDB::default_decor(kind);
  for (size_t i = 0; i < t.decor.size(); ++i) t.decor[i].uid = tid * 1000 + int64_t(i) + 1;
  return t;
}

// ==== loading ====

void GameState::start() {
  load_game();
}

void GameState::load_game() {
  _saving_off = false;
  _remove_stale_temps();
  (void)_adopt_old_save();  // logs what it did
  const SaveData defaults = default_data();
  Json merged = to_json(defaults);
  Json file = _read_save_file();
  if (file.is_object()) {
    file = _migrate(std::move(file));
    _infer_tutorial_done(file);
    for (auto it = file.begin(); it != file.end(); ++it) merged[it.key()] = std::move(it.value());
  }
  _normalize(merged, defaults);
  _refresh_egg_seen();
  apply_sound();
  _last_catch_up = offline_span();
  simulate(_last_catch_up);
}

bool GameState::_adopt_old_save() {
  if (_seams.paths.mobile) return false;
  std::string path = save_path();
  if (path.empty()) return false;
  SaveFiles& fs = files();
  if (fs.exists(path) || fs.exists(path + NEW_SUFFIX) || fs.exists(backup_path())) return false;
  std::string old = old_save_path();
  if (old.empty() || !fs.exists(old)) return false;
  fs.make_dirs(_seams.paths.data_dir);
  std::optional<std::string> text = fs.read(old);
  if (!text || !fs.write_whole(path, *text)) {
    eng::log_error("[state] could not copy the old save " + old);
    return false;
  }
  eng::log_info("[state] adopted the old save " + old);
  return true;
}

void GameState::_remove_stale_temps() {
  if (_seams.paths.data_dir.empty()) return;
  // A save cut off while writing leaves its temporary file behind ("save.json.new.<pid>.<n>.tmp");
  // nothing else of ours ends in ".tmp" and no other save is being written at load.
  const std::string prefix = SAVE_FILE;
  SaveFiles& fs = files();
  for (const std::string& name : fs.list(_seams.paths.data_dir)) {
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
    const std::string full = eng::path_join(_seams.paths.data_dir, name);
    if (fs.exists(full)) fs.remove(full);
  }
}

std::optional<std::string> GameState::_read_retrying(const std::string& path) {
  SaveFiles& fs = files();
  for (int attempt = 0; attempt < READ_ATTEMPTS; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(READ_RETRY_MS));
    std::optional<std::string> text = fs.read(path);
    if (text) return text;
  }
  return std::nullopt;
}

Json GameState::_read_save_file() {
  std::string path = save_path();
  if (path.empty()) return Json();
  SaveFiles& fs = files();
  const std::string stamp = std::to_string(int64_t(now()));
  // The newest complete file first: save.json; save.json.new, written whole before the old
  // file became the backup, when a save was cut off between its renames; then the backup.
  // A file whose text is damaged is moved aside as broken. A file that cannot be opened is
  // not damaged: it is tried again, and only set aside (never deleted) once another file
  // has loaded; when none loads, every file stays where it is and this run does not save.
  const std::string candidates[] = {path, path + NEW_SUFFIX, backup_path()};
  std::vector<std::string> unopened;
  for (const std::string& candidate : candidates) {
    if (!fs.exists(candidate)) continue;
    std::optional<std::string> text = _read_retrying(candidate);
    if (!text) {
      eng::log_error("[state] could not open " + candidate + " after " +
                     std::to_string(READ_ATTEMPTS) + " tries");
      unopened.push_back(candidate);
      continue;
    }
    bool ok = false;
    Json j = eng::json_parse(*text, &ok);
    if (ok && j.is_object()) {
      if (candidate != path) eng::log_info("[state] loaded " + candidate);
      for (const std::string& stuck : unopened) {
        // out of the way of the next save's renames, under a name that says what it is
        const std::string aside = stuck + UNREADABLE_SUFFIX + stamp;
        if (fs.rename(stuck, aside)) {
          eng::log_error("[state] kept the unreadable " + stuck + " as " + aside);
        } else {
          eng::log_error("[state] could not set the unreadable " + stuck +
                         " aside; saving is off for this run");
          _saving_off = true;
        }
      }
      return j;
    }
    // keep the damaged file for whoever wants to look at it, out of the autosave's way
    std::string aside = candidate + BROKEN_SUFFIX + stamp;
    if (fs.rename(candidate, aside)) {
      eng::log_error("[state] " + candidate + " is damaged, moved to " + aside);
    } else {
      eng::log_error("[state] " + candidate + " is damaged");
    }
  }
  if (!unopened.empty()) {
    // A new game saved now would replace files that may only have failed to open this time.
    _saving_off = true;
    eng::log_error(
        "[state] no save file could be opened; playing a new game without saving until the next "
        "start");
  }
  return Json();
}

Json GameState::_migrate(Json file) {
  if (!file.is_object()) return file;
  const int64_t original = json_get_int(file, "version", 1);
  int64_t version = original;
  const bool bugs_array = file.contains("bugs") && file["bugs"].is_array();

  if (version < 2) {
    // one terrarium with a top-level floor cleanliness
    double clean = 100.0;
    number(file.contains("clean") ? file["clean"] : Json(), clean);
    Json t = to_json(new_terrarium(1, "insect"));
    t["clean"] = clean;
    t["glass"] = clean;
    file["terrariums"] = Json::array({t});
    file.erase("clean");
    if (bugs_array) {
      for (Json& b : file["bugs"]) {
        if (b.is_object()) b["terrarium"] = 1;
      }
    }
    version = 2;
  }
  if (version < 3) {
    // rebuild the discoveries from the creatures, in list order
    Json found = Json::object();
    if (bugs_array) {
      for (const Json& b : file["bugs"]) {
        if (!b.is_object()) continue;
        const Json& type = b.contains("type") ? b["type"] : Json();
        if (!type.is_string()) continue;
        const std::string key = type.get<std::string>();
        if (!found.contains(key)) {
          Json e = Json::object();
          e["n"] = 0;
          e["first"] = json_get_number(b, "caught_at", 0.0);
          found[key] = e;
        }
        found[key]["n"] = json_get_int(found[key], "n", 0) + 1;
      }
    }
    file["found"] = found;
    version = 3;
  }
  if (version < 4) {
    if (bugs_array) {
      for (Json& b : file["bugs"]) {
        if (b.is_object()) b["stage"] = "adult";
      }
    }
    if (file.contains("found") && file["found"].is_object()) {
      for (auto it = file["found"].begin(); it != file["found"].end(); ++it) {
        if (it.value().is_object()) it.value()["stages"] = Json::array({"adult"});
      }
    }
    version = 4;
  }
  if (version < 5) version = 5;
  if (version < 6) version = 6;
  if (version != original) file["version"] = version;

  if (!file.contains("setup")) {
    bool played = json_get_bool(file, "tutorial_done", false) ||
                  json_get_int(file, "total_caught", 0) > 0 ||
                  (bugs_array && !file["bugs"].empty());
    file["setup"] = Json::object({{"desk", played}, {"tank", played}});
  }
  return file;
}

void GameState::_infer_tutorial_done(Json& file) {
  if (!file.is_object()) return;
  auto it = file.find("tutorial_done");
  if (it != file.end() && it->is_boolean()) return;
  const Json& bugs = json_get_array(file, "bugs");
  file["tutorial_done"] = json_get_int(file, "total_caught", 0) > 0 || !bugs.empty();
}

void GameState::_normalize(const Json& m, const SaveData& def) {
  // A value of the wrong type keeps the new game's; lists and maps the file gives in
  // another shape start empty, and set-up flags count as bought.
  data = def;
  SaveData& d = data;
  d.terrariums.clear();
  d.bugs.clear();
  d.found.clear();
  d.decor_stock.clear();
  d.items.clear();
  d.lures = Json::array();
  d.traps = Json::array();
  d.setup.desk = true;
  d.setup.tank = true;
  ReadDefaults read_defaults;
  read_defaults.room_temp = room_temp();
  apply_json(d, m, read_defaults);

  // every in-memory smudge map goes; they are loaded again below
  _smudge_maps.clear();
  ++smudge_version;

  // terrariums: a kind of the catalogue, heater 0-2, ids unique, never an empty list
  for (Terrarium& t : d.terrariums) {
    if (!DecorDB::is_kind(t.kind)) t.kind = "insect";
    t.heat = std::clamp<int64_t>(t.heat, 0, 2);
  }
  if (d.terrariums.empty()) {
    eng::log_error("save: no terrarium in the save, starting terrarium 1");
    d.terrariums.push_back(new_terrarium(1, "insect"));
    d.active = 1;
  }
  {
    std::set<int64_t> used;
    std::vector<Terrarium*> renumber;
    for (Terrarium& t : d.terrariums) {
      if (usable_id(t.id) && used.insert(t.id).second) continue;
      renumber.push_back(&t);
    }
    int64_t next = raised_counter(0, used);
    for (Terrarium* t : renumber) t->id = take_free_id(next, used);
  }
  for (Terrarium& t : d.terrariums) {
    _ensure_dish(t);
    _load_smudge(t);
  }

  // creatures: records without a species dropped, a stage of their species (the adult for a
  // stage the species lacks or one this build does not know)
  {
    auto typeless = [](const Bug& b) { return b.type.empty(); };
    const auto dropped = std::count_if(d.bugs.begin(), d.bugs.end(), typeless);
    for (int64_t i = 0; i < dropped; ++i)
      eng::log_error("save: dropped a creature without a species");
    d.bugs.erase(std::remove_if(d.bugs.begin(), d.bugs.end(), typeless), d.bugs.end());
    for (Bug& b : d.bugs) {
      if (!BugDB::has_stage(b.type, b.stage)) b.stage = Stage::adult;
    }
  }

  // story chapter and letter seen are integers
  {
    int64_t ch = 0;
    int64_t seen = -1;
    integer(member(d.story, "ch"), ch);
    integer(member(d.story, "seen"), seen);
    d.story["ch"] = ch;
    d.story["seen"] = seen;
  }

  // cultures: only live foods of the catalogue
  for (auto it = d.cultures.begin(); it != d.cultures.end();) {
    it = BugDB::is_live(it->first) ? std::next(it) : d.cultures.erase(it);
  }

  // the desk shows a terrarium that exists
  bool active_found = false;
  for (const Terrarium& t : d.terrariums) active_found = active_found || t.id == d.active;
  if (!active_found) d.active = d.terrariums.front().id;

  // creatures of a terrarium that is gone move to the active one
  {
    std::set<int64_t> ids;
    for (const Terrarium& t : d.terrariums) ids.insert(t.id);
    for (Bug& b : d.bugs) {
      if (!ids.count(b.terrarium)) b.terrarium = d.active;
    }
  }
  _raise_id_counters();
}

void GameState::_raise_id_counters() {
  SaveData& d = data;
  // creature ids: unique and positive
  {
    std::set<int64_t> used;
    std::vector<Bug*> renumber;
    for (Bug& b : d.bugs) {
      if (usable_id(b.id) && used.insert(b.id).second) continue;
      renumber.push_back(&b);
    }
    int64_t next = raised_counter(0, used);
    for (Bug* b : renumber) b->id = take_free_id(next, used);
    d.next_id = raised_counter(d.next_id, used);
  }
  // terrarium ids were made unique at step 3; the counter follows them
  {
    std::set<int64_t> used;
    for (const Terrarium& t : d.terrariums) used.insert(t.id);
    d.next_tid = raised_counter(d.next_tid, used);
  }
  // decor uids: unique within each terrarium; a missing, repeated or out-of-range uid
  // gets a new one, so moving or removing an entry reaches that entry alone
  {
    std::set<int64_t> all;
    std::vector<DecorEntry*> renumber;
    for (Terrarium& t : d.terrariums) {
      std::set<int64_t> here;
      for (DecorEntry& e : t.decor) {
        if (usable_id(e.uid) && here.insert(e.uid).second) {
          all.insert(e.uid);
          continue;
        }
        renumber.push_back(&e);
      }
    }
    d.next_uid = raised_counter(d.next_uid, all);
    for (DecorEntry* e : renumber) e->uid = take_free_id(d.next_uid, all);
  }
  // desk props likewise
  {
    std::set<int64_t> used;
    std::vector<DeskProp*> renumber;
    for (DeskProp& p : d.desk.props) {
      if (usable_id(p.uid) && used.insert(p.uid).second) continue;
      renumber.push_back(&p);
    }
    d.desk.next_uid = raised_counter(d.desk.next_uid, used);
    for (DeskProp* p : renumber) p->uid = take_free_id(d.desk.next_uid, used);
  }
}

void GameState::_refresh_egg_seen() {
  _egg_seen = false;
  for (const auto& [type, f] : data.found) _egg_seen = _egg_seen || f.has_stage(Stage::egg);
}

double GameState::offline_span() const {
  double span = now() - data.last_time;
  if (!std::isfinite(span) || span <= 0.0) return 0.0;
  return std::min(span, OFFLINE_CAP);
}

// ==== saving ====

Json GameState::_serialize() {
  return to_json(data);
}

void GameState::_autosave() {
  (void)save();
}

bool GameState::save() {
  if (!save_enabled) return false;
  if (_saving_off) return false;  // logged at load
  const std::string path = save_path();
  if (path.empty()) {
    if (!_write_failed) eng::log_error("[state] no data folder, the game is not saved");
    _write_failed = true;
    return false;
  }
  data.last_time = now();
  for (Terrarium& t : data.terrariums) {
    auto it = _smudge_maps.find(t.id);
    if (it != _smudge_maps.end() && it->second.bytes.size() == size_t(SMUDGE_SIZE)) {
      t.smudge = eng::base64_encode(std::span<const uint8_t>(it->second.bytes));
    }
  }
  const std::string text = eng::json_dump(_serialize());

  // Write the new file whole beside the old one, then keep the old one as the backup and
  // put the new one in its place. A cut at any point leaves a complete file to load.
  SaveFiles& fs = files();
  const std::string fresh = path + NEW_SUFFIX;
  bool ok = fs.dir_exists(_seams.paths.data_dir) || fs.make_dirs(_seams.paths.data_dir);
  ok = ok && fs.write_whole(fresh, text);
  if (ok && fs.exists(path)) fs.rename(path, backup_path());
  ok = ok && fs.rename(fresh, path);
  // the renames reach the disk before the save counts as done
  ok = ok && fs.sync_dir(_seams.paths.data_dir);
  if (!ok) eng::log_error("[state] the game could not be saved to " + path);
  (_seams.reminders ? *_seams.reminders : null_reminder_planner()).write_schedule();
  return ok;
}

// ==== per-frame tick, close and pause ====

void GameState::tick(double frame_dt) {
  double dt = std::isfinite(frame_dt) ? std::clamp(frame_dt, 0.0, OFFLINE_CAP) : 0.0;
  simulate(dt);
  if (!data.stats.is_object()) data.stats = Json::object();
  data.stats["play_s"] = play_s() + dt;
  _event_check -= dt;
  if (_event_check <= 0.0) {
    _event_check = EVENT_CHECK_EVERY;
    check_events();
  }
  _autosave_timer += dt;
  if (_autosave_timer > AUTOSAVE_EVERY) {
    _autosave_timer = 0.0;
    _autosave();
  }
}

void GameState::on_close_requested() {
  _autosave();
}

void GameState::on_app_paused() {
  _autosave();
}

// ==== settings ====

void GameState::apply_sound() {
  (_seams.sound ? *_seams.sound : null_sound_settings()).apply_settings(data.sound, data.music);
}

void GameState::set_sound(bool on) {
  data.sound = on;
  apply_sound();
  _autosave();
}

void GameState::set_music(bool on) {
  data.music = on;
  apply_sound();
  _autosave();
}

// ==== tutorial ====

void GameState::set_tutorial_step(const std::string& step) {
  if (step != _tutorial_step && !step.empty())
    track("tutorial_step", Json::object({{"step", step}}));
  _tutorial_step = step;
}

void GameState::restart_tutorial() {
  data.tutorial_done = false;
  set_tutorial_step("find");
  _autosave();
}

void GameState::finish_tutorial() {
  data.tutorial_done = true;
  set_tutorial_step("");
  track("tutorial_done", Json::object());
  _autosave();
}

// ==== screenshot staging ====

void GameState::reset_for_screenshots(const Json& staged_bugs) {
  save_enabled = false;
  data = default_data();
  data.lang = text().language();
  data.coins = 640;
  data.world_seed = 4711;
  data.tutorial_done = true;
  if (staged_bugs.is_array()) {
    for (const Json& staged : staged_bugs) {
      if (!staged.is_object()) continue;
      int64_t tid = json_get_int(staged, "terrarium", 1);
      Bug added = add_bug(json_get_string(staged, "type", ""), tid);
      if (added.id == 0) continue;
      for (Bug& b : data.bugs) {
        if (b.id == added.id) apply_json(b, staged);
      }
    }
  }
  data.login = Json::object({{"day", day_key(0)}, {"streak", 3}, {"claimed", true}});
  data.setup.desk = true;
  data.setup.tank = true;
  _smudge_maps.clear();
  Terrarium& first = data.terrariums.front();
  first.smudge.clear();
  _load_smudge(first);
  first.clean = 62.0;
  (void)set_glass(first.id, 45.0);  // the first terrarium exists
}

}  // namespace glim

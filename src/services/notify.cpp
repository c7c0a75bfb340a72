/*
 * Plans reminders from the game state and exchanges them with the phone side through small files
 * in one folder. Notify writes the permission request and the schedule and polls the status;
 * ReminderExchange reads the first two and writes the third. plan() estimates in how many seconds
 * each kind of need falls due and keeps the earliest creature, terrarium or trap of that kind.
 * Delays count from the moment of writing, so the reader has to supply that time. In Notify an
 * empty folder name turns the file work off.
 */
#include "services/notify.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text_format.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

Notify* g_notify = nullptr;

constexpr double INF = std::numeric_limits<double>::infinity();

std::string lower_name(const TextSource& text, const std::string& key) {
  return text.lower(text.t(key));
}

// The candidate with the smallest time; the first one wins a tie.
struct Pick {
  double t = INF;
  const Bug* bug = nullptr;
  bool found = false;
  void offer(double time, const Bug* b = nullptr) {
    // Infinity stands for an event that will not come. A NaN accepted first would stick, because
    // no later time compares less than it.
    if (!std::isfinite(time)) return;
    if (!found || time < t) {
      t = time;
      bug = b;
      found = true;
    }
  }
};

}  // namespace

Notify::Notify(GameState& gs, std::string data_dir, bool ios) : eng::Node("Notify"), _gs(gs) {
  set_process_mode(eng::ProcessMode::Always);
  // This has to be set before the status check below. It stops polling and requests, but
  // write_schedule() does not look at it.
  if (!ios) _status = "unsupported";
  if (!data_dir.empty()) {
    _dir = eng::path_join(data_dir, DIR);
    if (!eng::make_dirs(_dir)) eng::log_error("[notify] could not make the folder " + _dir);
  }
  if (_status != "unsupported") _read_status();
  // The first instance becomes the global one. The destructor clears the pointer only for that
  // instance, so a second object can come and go without unregistering it.
  if (!g_notify) g_notify = this;
}

Notify::~Notify() {
  if (g_notify == this) g_notify = nullptr;
}

Notify* Notify::instance_or_null() {
  return g_notify;
}

// ---- status and switch ----

void Notify::_read_status() {
  if (_dir.empty()) return;
  const std::string path = eng::path_join(_dir, STATUS_FILE);
  if (!eng::file_exists(path)) return;
  auto text = eng::read_file(path);
  if (!text) return;
  bool ok = false;
  Json j = eng::json_parse(*text, &ok);
  // Missing, unreadable or malformed status files leave the last known status in place.
  if (!ok || !j.is_object()) return;
  auto it = j.find("status");
  if (it == j.end() || !it->is_string()) return;
  if (it->get<std::string>() != _status) _status = it->get<std::string>();
}

void Notify::on_process(double dt) {
  if (_status == "unsupported") return;
  _status_timer += dt;
  if (_status_timer > STATUS_EVERY) {
    _status_timer = 0.0;
    _read_status();
  }
}

bool Notify::enabled() const {
  return _gs.data.notify;
}

void Notify::set_enabled(bool on) {
  _gs.data.notify = on;
  // request() runs before the save, so one save stores both the switch and the asked mark.
  if (on && _status == "undetermined") request();
  (void)_gs.save();
}

void Notify::request() {
  // The mark is set even when no request file can be written, which keeps should_ask() from
  // prompting again.
  _gs.data.notify_asked = true;
  if (_status == "unsupported" || _dir.empty()) return;
  // A request that cannot be written is skipped; the player can ask again.
  (void)eng::write_file_atomic(eng::path_join(_dir, REQUEST_FILE), "1");
}

bool Notify::should_ask() const {
  // An absent `notify_asked` counts as not asked.
  return _status == "undetermined" && !_gs.data.notify_asked.value_or(false) &&
         _gs.data.total_caught > 0;
}

// ---- plan ----

double Notify::life_eta(const Bug& bug) const {
  const Stage stage = bug.stage;
  // Growth is a percentage of the stage: at 75 with a stage time of 400 s, 25 * 400 / 100 = 100 s
  // remain.
  const double need = (100.0 - bug.growth) * BugDB::stage_time(bug.type, stage) / 100.0;
  if (BugDB::dormant(stage)) return need;
  if (bug.happy <= GameState::LARVA_MIN) return INF;
  // Seconds until hunger falls to LARVA_MIN if nobody feeds the bug. A stage that needs longer
  // than that gets no estimate, so no reminder promises growth that depends on a feeding.
  const double fed_for = (bug.hunger - GameState::LARVA_MIN) / GameState::HUNGER_DECAY;
  return need <= fed_for ? need : INF;
}

double Notify::_seconds_until_reward() const {
  const double local = _gs.now() + double(_gs.tz_offset());
  double s = std::fmod(local, 86400.0);
  // fmod() keeps the sign of its first argument, so a negative local time is moved up a day: -3600
  // becomes 82800, which is 23:00.
  if (s < 0.0) s += 86400.0;
  const double target = REWARD_HOUR * 3600.0;
  // Today's hour counts only while it is ahead and the reward is ready; otherwise the rest of
  // today plus tomorrow's hours are used. If the hour were 18, 20:00 would give 86400 - 72000 +
  // 64800 = 79200 s.
  if (s < target && _gs.login_state().ready) return target - s;
  return 86400.0 - s + target;
}

Json Notify::plan() const {
  const TextSource& text = _gs.text();
  const SaveData& d = _gs.data;
  Json items = Json::array();
  auto add = [&](const char* id, const std::string& title, const std::string& body, double delay) {
    // Nothing that is not a finite number of seconds reaches the schedule.
    if (!std::isfinite(delay)) return;
    items.push_back(Json::object({{"id", id}, {"title", title}, {"body", body}, {"delay", delay}}));
  };

  // Creature reminders only once the desk and the first terrarium are set up.
  if (_gs.setup_done()) {
    Pick hungry, hatch, grown;
    for (const Bug& b : d.bugs) {
      const Stage stage = b.stage;
      if (!BugDB::dormant(stage))
        hungry.offer((b.hunger - HUNGRY_AT) / GameState::HUNGER_DECAY, &b);
      if (stage == Stage::egg) hatch.offer(life_eta(b), &b);
      if (stage == Stage::larva || stage == Stage::nymph || stage == Stage::pupa)
        grown.offer(life_eta(b), &b);
    }
    Pick dirty, water;
    for (const Terrarium& t : d.terrariums) {
      // Terrariums without a bug plan no cleaning or water reminder.
      const bool lived_in = std::any_of(d.bugs.begin(), d.bugs.end(),
                                        [&](const Bug& b) { return b.terrarium == t.id; });
      if (!lived_in) continue;
      // Cleanliness is taken to fall at the mean of the two rates. With rates of 0.02 and 0.04 and
      // 30 points to go, that is 30 / 0.03 = 1000 s.
      dirty.offer((_gs.cleanliness(t.id) - DIRTY_AT) /
                  ((GameState::CLEAN_DECAY + GameState::GLASS_DECAY) * 0.5));
      // Each unit of heat adds 35 % to the water use, so heat 2 divides the time by 1.7. A dry
      // terrarium makes no offer.
      if (t.water > 0.0)
        water.offer(t.water / (GameState::WATER_DECAY * (1.0 + 0.35 * double(t.heat))));
    }
    // Overdue needs have zero or negative times, which max() raises to a minimum delay. Hatch and
    // grown times are not raised, so the filter at the end drops those under SHORTEST.
    if (hungry.found)
      add("hungry", text.t("n_hungry_t"),
          eng::format_text(text.t("n_hungry_b"), {lower_name(text, hungry.bug->type)}),
          std::max(hungry.t, MIN_DELAY));
    if (dirty.found)
      add("dirty", text.t("n_dirty_t"), text.t("n_dirty_b"), std::max(dirty.t, DIRTY_DELAY));
    if (water.found)
      add("water", text.t("n_water_t"), text.t("n_water_b"), std::max(water.t, MIN_DELAY));
    if (hatch.found)
      add("hatch", text.t("n_hatch_t"),
          eng::format_text(text.t("n_hatch_b"), {lower_name(text, hatch.bug->type)}), hatch.t);
    if (grown.found) {
      const Bug& b = *grown.bug;
      // a young stage always has a next one once the save is normalised
      const Stage next = BugDB::next_stage(b.type, b.stage).value_or(Stage::other);
      add("grown", text.t("n_grown_t"),
          eng::format_text(
              text.t("n_grown_b"),
              {lower_name(text, b.type), lower_name(text, BugDB::stage_key(b.type, next, &text))}),
          grown.t);
    }
  }

  // Traps and the daily reward stand outside the setup check and can be planned before setup is
  // done.
  if (d.traps.is_array()) {
    Pick trap;
    for (const Json& tr : d.traps) trap.offer(_gs.trap_left(tr));
    if (trap.found && trap.t > 0.0)
      add("trap", text.t("n_trap_t"), text.t("n_trap_b"), std::max(trap.t, SHORTEST));
  }
  add("reward", text.t("n_reward_t"), text.t("n_reward_b"), _seconds_until_reward());

  Json kept = Json::array();
  for (Json& item : items)
    if (item["delay"].get<double>() >= SHORTEST) kept.push_back(std::move(item));
  return kept;
}

void Notify::write_schedule() {
  if (_dir.empty()) return;
  const bool on = enabled();
  // Switched off, it still writes a file with no items, so an earlier schedule does not stay
  // behind.
  Json doc = Json::object({{"enabled", on}, {"items", on ? plan() : Json::array()}});
  // Written whole (temporary file, then rename); a failure waits for the next save.
  (void)eng::write_file_atomic(eng::path_join(_dir, SCHEDULE_FILE), eng::json_dump_compact(doc));
}

void ReminderRelay::write_schedule() {
  if (_notify) _notify->write_schedule();
}

// ---- the phone side ----

bool ReminderExchange::requested() const {
  auto text = eng::read_file(eng::path_join(_dir, Notify::REQUEST_FILE));
  // The text must be exactly "1"; a trailing newline would not count as a request.
  return text && *text == "1";
}

bool ReminderExchange::answer(const std::string& status) {
  const bool ok =
      eng::write_file_atomic(eng::path_join(_dir, Notify::STATUS_FILE),
                             eng::json_dump_compact(Json::object({{"status", status}})));
  // The request is removed only after the status is written, so a failed write leaves it open for
  // another answer. A failed removal is logged but still counts as answered.
  if (ok && !eng::remove_file(eng::path_join(_dir, Notify::REQUEST_FILE)))
    eng::log_error("[notify] could not remove the answered reminder request in " + _dir);
  return ok;
}

bool ReminderExchange::schedule_enabled() const {
  auto text = eng::read_file(eng::path_join(_dir, Notify::SCHEDULE_FILE));
  if (!text) return false;
  Json doc = eng::json_parse(*text);
  return doc.is_object() && eng::json_get_bool(doc, "enabled", false);
}

std::vector<ReminderExchange::Item> ReminderExchange::schedule(double written_at) const {
  std::vector<Item> out;
  auto text = eng::read_file(eng::path_join(_dir, Notify::SCHEDULE_FILE));
  if (!text) return out;
  bool ok = false;
  Json doc = eng::json_parse(*text, &ok);
  if (!ok || !doc.is_object() || !eng::json_get_bool(doc, "enabled", false)) return out;
  for (const Json& it : eng::json_get_array(doc, "items")) {
    if (!it.is_object()) continue;
    const Json* delay = eng::json_find(it, "delay");
    const std::string id = eng::json_get_string(it, "id");
    // A bad item is skipped alone and the rest of the schedule is kept.
    if (id.empty() || !delay || !delay->is_number()) continue;
    const double s = delay->get<double>();
    if (!std::isfinite(s) || s < 0.0) continue;
    // The relative delay becomes a point in time: written at 1000 with a delay of 60 gives 1060.
    out.push_back(Item{id, eng::json_get_string(it, "title"), eng::json_get_string(it, "body"),
                       written_at + s});
  }
  return out;
}

}  // namespace glim

// Timed event letters: when one becomes pending, what each answer does,
// delayed payouts and the perks they leave behind.

#include <algorithm>
#include <cmath>

#include "engine/core/text_format.h"
#include "state/bug_db.h"
#include "state/events.h"
#include "state/game_state.h"

namespace glim {

// Runs the event letters on a clock kept in the data.events JSON, which _events repairs before
// use. check_events pays due payouts first, then schedules a letter or picks one and stores its id
// as pending. No new letter comes while one is pending; choose_event applies the answer, clears it
// and sets the next time. Effects may leave payouts and perks behind: a later check_events pays
// the former, and perk_bonus reads the latter until they expire.
Json& GameState::_events() {
  Json& ev = data.events;
  if (!ev.is_object()) ev = Json::object();
  // A next of 0 means that no letter has been scheduled yet, so a damaged value restarts the first
  // wait. Each field is repaired alone, which keeps the others.
  if (!ev.contains("next") || !ev["next"].is_number() || !std::isfinite(ev["next"].get<double>()))
    ev["next"] = 0.0;
  if (!ev.contains("pending") || !ev["pending"].is_string()) ev["pending"] = "";
  if (!ev.contains("seen") || !ev["seen"].is_object()) ev["seen"] = Json::object();
  if (!ev.contains("payouts") || !ev["payouts"].is_array()) ev["payouts"] = Json::array();
  if (!ev.contains("perks") || !ev["perks"].is_object()) ev["perks"] = Json::object();
  return ev;
}

const EventRecord& GameState::pending_event() {
  Json& ev = _events();
  const EventRecord& e = Events::get_event(ev["pending"].get<std::string>());
  // An id this build does not know would block every later letter.
  if (e.empty()) ev["pending"] = "";
  return e;
}

// A perk is stored as its end time and counts only while that lies in the future. As a const
// method it cannot call _events, so it reads with defaults: a missing perk ends at 0 and gives no
// bonus.
double GameState::perk_bonus(const std::string& id) const {
  const Json& perks = eng::json_get_object(data.events, "perks");
  const double end = eng::json_get_number(perks, id.c_str(), 0.0);
  return end > now() ? Events::perk_value(id) : 0.0;
}

// Needs that are not set are skipped, and those that are set must all hold.
bool GameState::_event_qualifies(const EventRecord& e) const {
  const EventNeed& need = e.need;
  if (need.coins && *need.coins > data.coins) return false;
  if (need.adults) {
    int64_t adults = 0;
    for (const Bug& b : data.bugs)
      if (b.stage == Stage::adult) ++adults;
    if (*need.adults > adults) return false;
  }
  if (need.bugs && *need.bugs > static_cast<int64_t>(data.bugs.size())) return false;
  if (need.cultures && *need.cultures > static_cast<int64_t>(data.cultures.size())) return false;
  if (need.found && *need.found > static_cast<int64_t>(data.found.size())) return false;
  if (need.room && home_for("mantis") == -1) return false;
  return true;
}

void GameState::check_events() {
  const double t_now = now();
  Json& ev = _events();

  // 1. Delayed payouts that fell due, in the order they were made.
  Json due = Json::array();
  Json keep = Json::array();
  // Payouts are sorted into two lists before any is paid. The kept list is stored first because
  // earn and event_news run listeners, and a nested check_events would otherwise find the same
  // payouts still due.
  for (const Json& p : ev["payouts"]) {
    if (!p.is_object()) continue;  // unreadable: nothing to pay
    if (eng::json_get_number(p, "at", 0.0) <= t_now)
      due.push_back(p);
    else
      keep.push_back(p);
  }
  if (!due.empty()) {
    ev["payouts"] = std::move(keep);
    for (const Json& p : due) {
      const int64_t coins = std::max<int64_t>(eng::json_get_int(p, "coins", 0), 0);
      std::string key = eng::json_get_string(p, "key", "");
      if (key.empty()) key = Events::PAYOUT_GENERIC_KEY;
      earn(coins);
      event_news.emit(eng::format_text(text().t(key), {coins}));
    }
    _autosave();
  }

  // 2. Letters wait for the end of the tutorial and for the pending answer.
  if (!data.tutorial_done) return;
  if (!pending_event().empty()) return;

  Json& state = _events();
  const double next = state["next"].get<double>();
  // The first pass only starts the clock, so a letter cannot arrive at once in a new game.
  if (next <= 0.0) {
    state["next"] = t_now + EVENT_FIRST;
    return;
  }
  if (t_now < next) return;

  std::vector<const EventRecord*> open;
  for (const EventRecord& e : Events::all())
    if (_event_qualifies(e)) open.push_back(&e);
  // With nothing suitable, the search is put off by the lower bound of the usual gap instead of
  // being repeated on every call.
  if (open.empty()) {
    state["next"] = t_now + EVENT_GAP[0];
    return;
  }
  const Json& seen = state["seen"];
  auto times_seen = [&](const EventRecord* e) { return eng::json_get_int(seen, e->id.c_str(), 0); };
  // Draws at random among the suitable events seen least often. With counts 2, 1 and 1, one of the
  // last two is chosen, so a letter repeats only after the other suitable ones have caught up.
  int64_t least = times_seen(open.front());
  for (const EventRecord* e : open) least = std::min(least, times_seen(e));
  std::vector<const EventRecord*> least_seen;
  for (const EventRecord* e : open)
    if (times_seen(e) == least) least_seen.push_back(e);
  const int64_t pick = rng().randi_range(0, static_cast<int64_t>(least_seen.size()) - 1);
  const EventRecord* chosen = least_seen[static_cast<size_t>(
      std::clamp<int64_t>(pick, 0, static_cast<int64_t>(least_seen.size()) - 1))];

  state["pending"] = chosen->id;
  _autosave();
  events_changed.emit();
}

// An empty outcome means that the answer was refused: no letter pending, an unknown choice, too
// few coins or no home for an egg. The letter then stays pending and can be answered again.
GameState::EventOutcome GameState::choose_event(const std::string& k) {
  const EventRecord& e = pending_event();
  if (e.empty()) return {};
  const EventChoice* c = e.choice(k);
  // The cost is only compared with the balance here; coins move through the effects.
  if (!c || data.coins < c->cost) return {};
  // An egg needs a home with room; without one the answer is refused before
  // any coins move.
  for (const auto* list : {&c->effects, &c->bad})
    for (const EventEffect& fx : *list)
      if (fx.op == "egg" && home_for(fx.id) == -1) return {};

  // A choice without risk draws no random number. A risk of 0.25 takes the bad list about one time
  // in four, and the two lists are never both applied.
  const bool bad = c->risk > 0.0 && rng().randf() < c->risk;
  const std::string id = e.id;  // e outlives the effects, but keep our own copy of the id
  for (const EventEffect& fx : bad ? c->bad : c->effects) _apply_effect(fx, id);

  Json& ev = _events();
  ev["pending"] = "";
  constexpr int64_t COUNT_LIMIT = int64_t(1) << 53;
  ev["seen"][id] =
      std::clamp<int64_t>(eng::json_get_int(ev["seen"], id.c_str(), 0), 0, COUNT_LIMIT) + 1;
  // Counted from the answer, so a letter left unanswered for long does not shorten the next gap.
  ev["next"] = now() + rng().randf_range(EVENT_GAP[0], EVENT_GAP[1]);
  stat("events");
  _autosave();
  events_changed.emit();
  return {Events::outcome_key(id, k, bad), bad};
}

void GameState::_apply_effect(const EventEffect& fx, const std::string& event_id) {
  const double t_now = now();
  if (fx.op == "coins") {
    const auto n = static_cast<int64_t>(std::round(fx.n));
    if (n >= 0)
      earn(n);
    else
      (void)spend(-n);  // skipped when the balance is short
  } else if (fx.op == "later") {
    Json p = Json::object();
    // The delay m is in hours: 2 gives a payout 7200 seconds from now.
    p["at"] = t_now + fx.m * 3600.0;
    p["coins"] = static_cast<int64_t>(std::round(fx.n));
    p["key"] = Events::payout_key(event_id);
    _events()["payouts"].push_back(std::move(p));
  } else if (fx.op == "egg") {
    const int64_t tid = home_for(fx.id);
    if (tid == -1) return;
    // Built here and not through add_bug, so an egg from a letter does not raise total_caught, the
    // found entry or the "catch" quest.
    Bug b;
    b.id = std::max<int64_t>(data.next_id, 1);
    b.type = fx.id;
    b.terrarium = tid;
    b.hunger = 100.0;
    b.happy = 100.0;
    b.growth = 0.0;
    b.caught_at = t_now;
    b.stage = Stage::egg;
    b.bred = false;
    data.next_id = b.id + 1;
    data.bugs.push_back(b);
    discover_stage(fx.id, Stage::egg);
    bugs_changed.emit();
  } else if (fx.op == "culture") {
    const LiveFoodRow* row = BugDB::live(fx.id);
    if (!row) return;
    auto it = data.cultures.find(fx.id);
    if (it == data.cultures.end())
      it = data.cultures.emplace(fx.id, Culture{0.0, 100.0, Json()}).first;
    // A new culture starts empty but fully fed, then gets the amount. An existing one keeps its
    // feeding level, and the population is capped at the row's max.
    it->second.pop = std::clamp(it->second.pop + fx.n, 0.0, row->max);
  } else if (fx.op == "perk") {
    Json& perks = _events()["perks"];
    // Extends a running perk instead of restarting it: with one day left, n = 3 gives four days.
    // An expired one counts from now.
    const double end = std::max(eng::json_get_number(perks, fx.id.c_str(), 0.0), t_now);
    perks[fx.id] = end + fx.n * 86400.0;
  } else if (fx.op == "happy") {
    for (Bug& b : data.bugs) {
      // Eggs and pupae keep their happiness, whichever sign n has.
      if (b.stage == Stage::egg || b.stage == Stage::pupa) continue;
      b.happy = std::clamp(b.happy + fx.n, 0.0, 100.0);
    }
  } else if (fx.op == "sell_one") {
    // The dearest adult; the first in the list wins a tie.
    const Bug* best = nullptr;
    int64_t best_price = 0;
    for (const Bug& b : data.bugs) {
      if (b.stage != Stage::adult) continue;
      const int64_t p = sell_price(b);
      if (!best || p > best_price) {
        best = &b;
        best_price = p;
      }
    }
    if (!best) return;
    // Copied before the erase because best points into data.bugs. The multiplier works on the
    // usual price: 40 coins at n = 1.5 pay 60.
    const int64_t best_id = best->id;
    const int64_t price = static_cast<int64_t>(std::round(static_cast<double>(best_price) * fx.n));
    data.bugs.erase(std::find_if(data.bugs.begin(), data.bugs.end(),
                                 [&](const Bug& b) { return b.id == best_id; }));
    earn(price);
    stat("sold");
    bugs_changed.emit();
  } else if (fx.op == "starve_cultures") {
    for (auto& [food, c] : data.cultures) c.fed = 0.0;
  }
}

}  // namespace glim

// The clock of the terrarium world: hunger, happiness, growth through the life stages, egg
// laying, predators and ailments, advanced live every frame and in one catch-up after the
// game was away.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

void add_once(std::vector<std::string>& list, const std::string& s) {
  if (!contains(list, s)) list.push_back(s);
}

}  // namespace

void GameState::simulate(double dt) {
  // The negated comparison also rejects NaN. An infinite span has to go too, because subtracting
  // steps from it would never end the loop below.
  if (!(dt > 0.0) || !std::isfinite(dt)) return;

  // Floors and glass get dirty over the whole span at once.
  for (Terrarium& t : data.terrariums) {
    t.clean = std::max(0.0, t.clean - CLEAN_DECAY * dt);
    _smudge_decay(t, GLASS_DECAY * dt);
  }

  // One long span counts as a catch-up. The flag travels down to every event, where it queues life
  // events for later and holds back review prompts.
  const bool offline = dt > 2.0 * OFFLINE_STEP;
  // The room's temperature follows the real clock, which does not move during a catch-up.
  const double room = room_temp();
  _save_after_simulate = false;

  double left = dt;
  while (left > 0.0) {
    // The last step takes the remainder: if OFFLINE_STEP were 60, a span of 150 would run as 60,
    // 60 and 30.
    const double step = std::min(left, OFFLINE_STEP);
    left -= step;
    _simulate_cultures(step);
    // Cultures have already advanced at this point, so live food keeps growing before setup is
    // done while the terrariums stand still.
    if (!setup_done()) continue;  // caught creatures wait in their jar
    for (size_t i = 0; i < data.terrariums.size(); ++i) {
      _climate(data.terrariums[i], step, room);
      _ailments(data.terrariums[i].id, step, offline);
    }
    // Runs before predation, so hunters act on the hunger that this same step has just lowered.
    _simulate_bugs(step, offline);
    _predation(step, offline);
  }

  // One save for the whole span: a catch-up that stops half way must not stamp the save
  // with a time it never reached.
  if (_save_after_simulate) {
    _save_after_simulate = false;
    _autosave();
  }
}

void GameState::catch_up(double away_s) {
  // A clock that was set back gives a negative span, which is ignored here along with NaN.
  if (!(away_s > 0.0)) return;
  simulate(std::min(away_s, OFFLINE_CAP));
}

// ---- creatures ----

void GameState::_simulate_bugs(double step, bool offline) {
  // Eggs laid during this pass join the next one.
  std::vector<int64_t> ids;
  // The pass walks a snapshot of ids because laying, selling or moving creatures can change
  // data.bugs under it. An id that has since gone is skipped.
  ids.reserve(data.bugs.size());
  for (const Bug& b : data.bugs) ids.push_back(b.id);

  for (size_t i = 0; i < ids.size(); ++i) {
    Bug* b = _bug_near(i, ids[i]);
    if (!b) continue;

    // Growth runs from 0 to 100, so this is percent per second: a stage time of 200 seconds gives
    // 0.5.
    double rate = 100.0 / BugDB::stage_time(b->type, b->stage);
    const bool adult = b->stage == Stage::adult;
    if (adult && !_egg_seen) rate *= FIRST_EGG_BOOST;
    const double cf = comfort(*b);

    if (BugDB::dormant(b->stage)) {
      // Dormant stages neither eat nor change mood, and comfort only sets their pace: comfort 0.5
      // gives 0.675 of the full rate, and comfort 0 still gives 0.35.
      b->growth = std::min(100.0, b->growth + rate * step * (0.35 + 0.65 * cf));
    } else {
      const bool ill = b->ail != Ailment::none;
      b->hunger = std::max(0.0, b->hunger - HUNGER_DECAY * step);
      // A high hunger value means well fed. With hunger 60, cleanliness 80 and comfort 0.5 the
      // target is 27 + 20 + 15 = 62.
      double target =
          std::clamp(0.45 * b->hunger + 0.25 * cleanliness(b->terrarium) + 30.0 * cf, 0.0, 100.0);
      if (ill) target = std::min(target, BugDB::ILL_HAPPY_CAP);
      // Happiness drifts towards the target without passing it. From 70 towards 62 over 10
      // seconds, a healthy creature reaches 65, while an ill one falls three times as fast and
      // stops at 62.
      if (b->happy < target) {
        b->happy = std::min(target, b->happy + 0.5 * step);
      } else if (b->happy > target) {
        b->happy = std::max(target, b->happy - (ill ? 1.5 : 0.5) * step);
      }
      // Illness pauses growth in the stages that feed but keeps what has been gained so far.
      if (!ill) {
        const bool grows = adult ? (b->hunger > BREED_HUNGER && b->happy > BREED_HAPPY)
                                 : (b->hunger > LARVA_MIN && b->happy > LARVA_MIN);
        if (grows) b->growth = std::min(100.0, b->growth + rate * step);
      }
    }

    // Both calls below can change the list, so they take the id, and b is not used after them.
    if (b->growth >= 100.0) {
      if (adult) {
        _lay_egg(ids[i], offline);
      } else {
        (void)_advance(ids[i], offline);  // a last stage stays as it is
      }
    }
  }
}

bool GameState::_advance(int64_t id, bool offline) {
  Bug* b = _find_bug(id);
  if (!b) return false;
  const std::optional<Stage> next = BugDB::next_stage(b->type, b->stage);
  if (!next) return false;
  const Stage to = *next;
  const Stage from = b->stage;
  // Copied because b may no longer be valid once the reward has been paid, and the type is still
  // needed for that call.
  const std::string type = b->type;
  b->stage = to;
  b->growth = 0.0;

  if (to == Stage::adult) {
    b->hunger = 75.0;
    b->happy = 75.0;
    const std::string morph = b->morph;
    if (b->bred) {
      Json props = Json::object();
      props["type"] = type;
      props["offline"] = offline;
      track("raised_adult", props);
      if (!offline) review_moment("raised");
    }
    // This count rises for every creature that turns adult here, while the tracking and the review
    // prompt above are only for those with the bred flag.
    auto found = data.found.find(type);
    if (found != data.found.end()) {
      found->second.bred += 1;
      if (!morph.empty()) add_once(found->second.morphs, morph);
    }
  } else if (to == Stage::larva || to == Stage::nymph) {
    // Hunger is set to 55 whether it was higher or lower, but happiness is only lifted to at least
    // 60 and never reduced.
    b->hunger = 55.0;
    b->happy = std::max(b->happy, 60.0);
  }

  const int64_t reward = discover_stage(type, to);
  b = _find_bug(id);  // paying the reward announces coins; the list may have moved
  // Still true, because the stage did change even if a handler has removed the creature since.
  if (!b) return true;
  Json info = Json::object();
  info["from"] = name_of(from);
  info["reward"] = reward;
  _life_event("stage", *b, info, offline);
  return true;
}

void GameState::_lay_egg(int64_t parent_id, bool offline) {
  Bug* parent = _find_bug(parent_id);
  if (!parent) return;
  // Staging, event eggs and moves can leave a terrarium over its capacity: no egg then.
  if (_count_in(parent->terrarium) >= cap(parent->terrarium)) return;
  // Reset only after the capacity check, so a parent in a full terrarium stays at 100 and tries
  // again on each step until there is room.
  parent->growth = 0.0;

  Bug egg;
  egg.id = data.next_id;
  data.next_id += 1;
  egg.type = parent->type;
  egg.terrarium = parent->terrarium;
  egg.hunger = 100.0;
  egg.happy = 100.0;
  egg.growth = 0.0;
  egg.caught_at = now();
  egg.stage = Stage::egg;
  egg.bred = true;
  egg.parent = parent_id;
  const std::string morph = BugDB::morph_of(egg.type);
  // The empty check comes first, so a species without a morph draws no random number.
  egg.morph = (!morph.empty() && rng().randf() < BugDB::MORPH_CHANCE) ? morph : "";
  egg.ail = Ailment::none;
  egg.ail_cure = 0.0;
  data.bugs.push_back(egg);  // `parent` may dangle from here on

  // Must be read before discover_stage, which sets _egg_seen for an egg.
  const bool first = !_egg_seen;
  const int64_t reward = discover_stage(egg.type, Stage::egg);
  Json props = Json::object();
  props["type"] = egg.type;
  props["offline"] = offline;
  props["first"] = first;
  track("egg_laid", props);
  if (first && !offline) review_moment("first_egg");

  Json info = Json::object();
  info["parent"] = parent_id;
  info["reward"] = reward;
  _life_event("laid", egg, info, offline);
  bugs_changed.emit();
}

void GameState::_predation(double step, bool offline) {
  std::vector<int64_t> ids;
  ids.reserve(data.bugs.size());
  for (const Bug& b : data.bugs) ids.push_back(b.id);

  for (size_t i = 0; i < ids.size(); ++i) {
    const int64_t pid = ids[i];
    const Bug* pred = _bug_near(i, pid);  // it may have been eaten earlier in this pass
    if (!pred || pred->stage != Stage::adult || !BugDB::hunts(pred->type)) continue;
    if (!(pred->hunger < HUNT_HUNGER)) continue;
    // Appetite rises from 0 at HUNT_HUNGER to 1 at an empty stomach; at half the threshold it is
    // 0.5.
    const double appetite = 1.0 - pred->hunger / HUNT_HUNGER;
    const int64_t tid = pred->terrarium;
    const std::string ptype = pred->type;

    std::vector<int64_t> prey_ids;
    for (const Bug& b : data.bugs) {
      if (b.terrarium == tid && b.id != pid) prey_ids.push_back(b.id);
    }
    for (int64_t qid : prey_ids) {
      const Bug* q = _find_bug(qid);
      if (!q) continue;
      const double w = BugDB::eats(ptype, q->type);
      if (!(w > 0.0) || BugDB::dormant(q->stage)) continue;
      // The chance grows in proportion to the step length, so long catch-up steps and short live
      // frames lead to similar hunting over time.
      if (!(rng().randf() < w * appetite * HUNT_RATE * step)) continue;

      // Copied before the erase because q points into the list, and the event still has to
      // describe the prey.
      const Bug prey = *q;
      data.bugs.erase(data.bugs.begin() + (q - data.bugs.data()));
      // The erase shifts later creatures, so the predator is looked up again. It is still there,
      // since its own id was left out of the prey list.
      Bug* p = _find_bug(pid);
      p->hunger = std::min(100.0, p->hunger + 45.0);
      p->happy = std::min(100.0, p->happy + 5.0);
      stat("eaten");
      Json info = Json::object();
      info["predator"] = pid;
      info["ptype"] = ptype;
      _life_event("eaten", prey, info, offline);
      bugs_changed.emit();
      break;  // one kill per predator and sub-step
    }
  }
}

// ---- ailments ----

void GameState::_ailments(int64_t tid, double step, bool offline) {
  Terrarium* t = _find_terrarium(tid);
  if (!t) return;
  const double clean = cleanliness(tid);
  // Each timer counts unbroken seconds of a bad condition, so one good step sets it back to 0.
  t->bad.dirty = clean < 25.0 ? t->bad.dirty + step : 0.0;
  t->bad.wet = t->humid > MOULD_AT ? t->bad.wet + step : 0.0;
  t->bad.dry = t->humid < 35.0 ? t->bad.dry + step : 0.0;
  // The conditions are copied out because handlers run by the signals below could change the
  // terrariums and leave t dangling.
  const BadTimers bad = t->bad;
  const double humid = t->humid;
  const bool drops = t->drops;

  bool mites_seen = false;
  std::vector<std::pair<size_t, int64_t>> here;  // index and id of this terrarium's creatures
  for (size_t i = 0; i < data.bugs.size(); ++i) {
    if (data.bugs[i].terrarium == tid) here.emplace_back(i, data.bugs[i].id);
  }
  for (const auto& [index, id] : here) {
    Bug* b = _bug_near(index, id);
    if (!b) continue;
    if (b->ail == Ailment::none) {
      // Dormant creatures cannot fall ill, yet an ailment carried into such a stage still goes
      // through the cure branch.
      if (BugDB::dormant(b->stage)) continue;
      Ailment cause = Ailment::none;
      // The order sets priority: in a terrarium both dirty and wet for long enough, mites win over
      // mould.
      if (bad.dirty > BugDB::AIL_ONSET) {
        cause = Ailment::mites;
      } else if (bad.wet > BugDB::AIL_ONSET) {
        cause = Ailment::mould;
      } else if (bad.dry > BugDB::AIL_ONSET && b->stage == Stage::adult &&
                 BugDB::can_shed(b->type)) {
        cause = Ailment::shed;
      }
      if (cause == Ailment::none || !(rng().randf() < BugDB::AIL_CHANCE * step)) continue;
      b->ail = cause;
      b->ail_cure = 0.0;
      const Bug copy = *b;
      stat("fell_ill");
      ailment_changed.emit(copy, copy.ail.name(), false);
      if (!offline) _save_after_simulate = true;  // a catch-up leaves it to the next save
    } else {
      const AilmentName ail = b->ail;
      bool holds = true;  // an ailment the game does not know heals on its own
      switch (ail.id()) {
        case Ailment::mites:
          // Set even when the cure completes in this pass, so the drops are cleared by a later
          // pass that meets no mites.
          mites_seen = true;
          holds = drops && clean >= 90.0;
          break;
        case Ailment::mould:
          holds = humid < 70.0 && clean >= 80.0;
          break;
        case Ailment::shed:
          holds = humid >= 50.0 && humid <= 75.0;
          break;
        case Ailment::none:
        case Ailment::other:
          break;
      }
      // The cure conditions must hold without a break; a single failing step starts the count
      // again from 0.
      b->ail_cure = holds ? b->ail_cure + step : 0.0;
      if (b->ail_cure < BugDB::AIL_CURE_HOLD) continue;
      b->ail = Ailment::none;
      b->ail_cure = 0.0;
      const Bug copy = *b;
      stat("cured");
      // Uses the saved ailment, because the creature's own field already reads none.
      ailment_changed.emit(copy, ail.name(), true);
      if (!offline) _save_after_simulate = true;
    }
  }
  // Mite drops last only while mites are present.
  if (!mites_seen) {
    if (Terrarium* again = _find_terrarium(tid)) again->drops = false;
  }
}

// Mites have two hints: first to use the drops, then, once they are in, the general one for the
// remaining conditions.
std::string GameState::ailment_hint(const Bug& b) const {
  if (b.ail == Ailment::none) return "";
  if (b.ail == Ailment::mites) {
    const Terrarium* t = _find_terrarium(b.terrarium);
    if (!t || !t->drops) return "ail_mites_drops";
  }
  return "ail_" + b.ail.name() + "_fix";
}

// ---- life events, sightings, threats ----

void GameState::_life_event(const std::string& kind, Bug b, const Json& info, bool offline) {
  // `b` is a copy: a handler may sell or move the creature while others still look at it.
  if (offline) pending_life.push_back(LifeEvent{kind, b, info});
  // During a catch-up the event is both queued and emitted, so handlers run in either case.
  life_event.emit(kind, b, info);
  _save_after_simulate = true;
}

// Records a stage the first time it is seen for a species and returns the coins paid. A stage
// already known or the adult stage gives 0.
int64_t GameState::discover_stage(const std::string& type, Stage stage) {
  REFUSE_IF(stage == Stage::other, 0, "not a stage of this build");
  auto it = data.found.find(type);
  if (it == data.found.end()) {
    FoundEntry entry;
    entry.n = 0;
    entry.first = now();
    it = data.found.emplace(type, entry).first;
  }
  if (it->second.has_stage(stage)) return 0;
  it->second.stages.push_back(stage);
  // From here on adults lose the first egg boost to their growth.
  if (stage == Stage::egg) _egg_seen = true;
  if (stage == Stage::adult) return 0;
  const int64_t reward = BugDB::stage_reward(BugDB::info(type).rarity);
  if (reward > 0) earn(reward);
  return reward;
}

bool GameState::stage_seen(const std::string& type, Stage stage) const {
  auto it = data.found.find(type);
  return it != data.found.end() && it->second.has_stage(stage);
}

std::vector<std::string> GameState::threats(const Bug& b) const {
  std::vector<std::string> out;
  if (b.type.empty()) return out;
  for (const Bug& o : data.bugs) {
    // Only adults count as a threat, matching the hunters that _predation lets act.
    if (o.terrarium != b.terrarium || o.id == b.id || o.stage != Stage::adult) continue;
    if (BugDB::eats(o.type, b.type) > 0.0) add_once(out, o.type);
  }
  return out;
}

std::vector<std::string> GameState::prey_near(const Bug& b) const {
  std::vector<std::string> out;
  if (b.type.empty()) return out;
  for (const Bug& o : data.bugs) {
    if (o.terrarium != b.terrarium || o.id == b.id) continue;
    // Each species is listed once however many of its creatures share the terrarium.
    if (BugDB::eats(b.type, o.type) > 0.0) add_once(out, o.type);
  }
  return out;
}

}  // namespace glim

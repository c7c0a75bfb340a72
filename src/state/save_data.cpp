#include "state/save_data.h"

#include <algorithm>

#include "state/json_read.h"

namespace glim {

using namespace save_read;

namespace {

void read_string_list(const Json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return;
  out.clear();
  for (const Json& s : v) {
    if (s.is_string()) out.push_back(s.get<std::string>());
  }
}

Json string_list(const std::vector<std::string>& list) {
  Json a = Json::array();
  for (const std::string& s : list) a.push_back(s);
  return a;
}

}  // namespace

bool FoundEntry::has_stage(const std::string& stage) const {
  return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

// ---- decor entry / desk prop ----

void apply_json(DecorEntry& e, const Json& j) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "uid") integer(v, e.uid);
    else if (k == "item") string(v, e.item);
    else if (k == "x") number(v, e.x);
    else if (k == "z") number(v, e.z);
    else if (k == "rot") number(v, e.rot);
    else keep_extra(e.extra, k, v);
  }
}

Json to_json(const DecorEntry& e) {
  Json j = Json::object();
  j["uid"] = e.uid;
  j["item"] = e.item;
  j["x"] = e.x;
  j["z"] = e.z;
  j["rot"] = e.rot;
  add_extra(j, e.extra);
  return j;
}

// ---- desk layout ----

void apply_json(DeskLayout& d, const Json& j) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "terrarium") {
      if (v.is_array() && v.size() >= 2) {
        number(v[0], d.terrarium[0]);
        number(v[1], d.terrarium[1]);
      }
    } else if (k == "props") {
      if (!v.is_array()) continue;
      d.props.clear();
      for (const Json& p : v) {
        if (!p.is_object()) continue;
        DeskProp prop;
        apply_json(prop, p);
        d.props.push_back(std::move(prop));
      }
    } else if (k == "next_uid") {
      integer(v, d.next_uid);
    } else {
      keep_extra(d.extra, k, v);
    }
  }
}

Json to_json(const DeskLayout& d) {
  Json j = Json::object();
  j["terrarium"] = Json::array({d.terrarium[0], d.terrarium[1]});
  Json props = Json::array();
  for (const DeskProp& p : d.props) props.push_back(to_json(p));
  j["props"] = std::move(props);
  j["next_uid"] = d.next_uid;
  add_extra(j, d.extra);
  return j;
}

// ---- terrarium ----

static void apply_bad(BadTimers& b, const Json& j) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "dirty") number(it.value(), b.dirty);
    else if (k == "wet") number(it.value(), b.wet);
    else if (k == "dry") number(it.value(), b.dry);
    else keep_extra(b.extra, k, it.value());
  }
}

void apply_json(Terrarium& t, const Json& j) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "id") integer(v, t.id);
    else if (k == "kind") string(v, t.kind);
    else if (k == "substrate") string(v, t.substrate);
    else if (k == "clean") number(v, t.clean);
    else if (k == "glass") number(v, t.glass);
    else if (k == "humid") number(v, t.humid);
    else if (k == "temp") number(v, t.temp);
    else if (k == "water") number(v, t.water);
    else if (k == "heat") integer(v, t.heat);
    else if (k == "drops") boolean(v, t.drops);
    else if (k == "backdrop") boolean(v, t.backdrop);
    else if (k == "smudge") string(v, t.smudge);
    else if (k == "bad") {
      if (v.is_object()) {
        t.bad = BadTimers{};
        apply_bad(t.bad, v);
      }
    } else if (k == "decor") {
      if (!v.is_array()) continue;
      t.decor.clear();
      t.decor.reserve(v.size());
      for (const Json& e : v) {
        if (!e.is_object()) continue;
        DecorEntry entry;
        apply_json(entry, e);
        t.decor.push_back(std::move(entry));
      }
    } else {
      keep_extra(t.extra, k, v);
    }
  }
}

Json to_json(const Terrarium& t) {
  Json j = Json::object();
  j["id"] = t.id;
  j["substrate"] = t.substrate;
  j["clean"] = t.clean;
  j["glass"] = t.glass;
  Json decor = Json::array();
  for (const DecorEntry& e : t.decor) decor.push_back(to_json(e));
  j["decor"] = std::move(decor);
  j["humid"] = t.humid;
  j["temp"] = t.temp;
  j["water"] = t.water;
  j["heat"] = t.heat;
  j["kind"] = t.kind;
  Json bad = Json::object();
  bad["dirty"] = t.bad.dirty;
  bad["wet"] = t.bad.wet;
  bad["dry"] = t.bad.dry;
  add_extra(bad, t.bad.extra);
  j["bad"] = std::move(bad);
  j["drops"] = t.drops;
  if (!t.smudge.empty()) j["smudge"] = t.smudge;
  if (t.backdrop) j["backdrop"] = true;
  add_extra(j, t.extra);
  return j;
}

// ---- bug ----

void apply_json(Bug& b, const Json& j) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "id") integer(v, b.id);
    else if (k == "type") string(v, b.type);
    else if (k == "terrarium") integer(v, b.terrarium);
    else if (k == "hunger") number(v, b.hunger);
    else if (k == "happy") number(v, b.happy);
    else if (k == "growth") number(v, b.growth);
    else if (k == "caught_at") number(v, b.caught_at);
    else if (k == "stage") string(v, b.stage);
    else if (k == "bred") boolean(v, b.bred);
    else if (k == "parent") {
      int64_t p = 0;
      if (integer(v, p)) b.parent = p;
    } else if (k == "morph") string(v, b.morph);
    else if (k == "ail") string(v, b.ail);
    else if (k == "ail_cure") number(v, b.ail_cure);
    else keep_extra(b.extra, k, v);
  }
}

Json to_json(const Bug& b) {
  Json j = Json::object();
  j["id"] = b.id;
  j["type"] = b.type;
  j["terrarium"] = b.terrarium;
  j["hunger"] = b.hunger;
  j["happy"] = b.happy;
  j["growth"] = b.growth;
  j["caught_at"] = b.caught_at;
  j["stage"] = b.stage;
  if (b.bred) j["bred"] = true;
  if (b.parent) j["parent"] = *b.parent;
  j["morph"] = b.morph;
  j["ail"] = b.ail;
  j["ail_cure"] = b.ail_cure;
  add_extra(j, b.extra);
  return j;
}

// ---- found entry ----

void apply_json(FoundEntry& f, const Json& j) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "n") integer(v, f.n);
    else if (k == "first") number(v, f.first);
    else if (k == "stages") read_string_list(v, f.stages);
    else if (k == "bred") integer(v, f.bred);
    else if (k == "morphs") read_string_list(v, f.morphs);
    else keep_extra(f.extra, k, v);
  }
}

Json to_json(const FoundEntry& f) {
  Json j = Json::object();
  j["n"] = f.n;
  j["first"] = f.first;
  j["stages"] = string_list(f.stages);
  if (f.bred != 0) j["bred"] = f.bred;
  if (!f.morphs.empty()) j["morphs"] = string_list(f.morphs);
  add_extra(j, f.extra);
  return j;
}

// ---- culture ----

void apply_json(Culture& c, const Json& j) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "pop") number(it.value(), c.pop);
    else if (k == "fed") number(it.value(), c.fed);
    else keep_extra(c.extra, k, it.value());
  }
}

Json to_json(const Culture& c) {
  Json j = Json::object();
  j["pop"] = c.pop;
  j["fed"] = c.fed;
  add_extra(j, c.extra);
  return j;
}

// ---- setup ----

void apply_json(Setup& s, const Json& j) {
  if (!j.is_object()) return;
  // a flag the file lacks counts as bought
  s.desk = true;
  s.tank = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "desk") {
      if (!boolean(it.value(), s.desk)) s.desk = true;
    } else if (k == "tank") {
      if (!boolean(it.value(), s.tank)) s.tank = true;
    } else {
      keep_extra(s.extra, k, it.value());
    }
  }
}

Json to_json(const Setup& s) {
  Json j = Json::object();
  j["desk"] = s.desk;
  j["tank"] = s.tank;
  add_extra(j, s.extra);
  return j;
}

// ---- life event ----

Json to_json(const LifeEvent& e) {
  return Json::array({e.kind, to_json(e.bug), e.info.is_null() ? Json::object() : e.info});
}

// ---- whole save data ----

Json to_json(const SaveData& d) {
  Json j = Json::object();
  j["version"] = d.version;
  j["lang"] = d.lang;
  j["coins"] = d.coins;
  j["active"] = d.active;
  j["next_id"] = d.next_id;
  j["next_tid"] = d.next_tid;
  j["next_uid"] = d.next_uid;
  j["total_caught"] = d.total_caught;
  j["last_time"] = d.last_time;
  Json terrariums = Json::array();
  for (const Terrarium& t : d.terrariums) terrariums.push_back(to_json(t));
  j["terrariums"] = std::move(terrariums);
  j["owned_substrates"] = string_list(d.owned_substrates);
  Json stock = Json::object();
  for (const auto& [item, n] : d.decor_stock) stock[item] = n;
  j["decor_stock"] = std::move(stock);
  Json bugs = Json::array();
  for (const Bug& b : d.bugs) bugs.push_back(to_json(b));
  j["bugs"] = std::move(bugs);
  j["desk"] = to_json(d.desk);
  j["world_seed"] = d.world_seed;
  j["discovered"] = string_list(d.discovered);
  j["tutorial_done"] = d.tutorial_done;
  j["sound"] = d.sound;
  j["music"] = d.music;
  j["fps"] = d.fps;
  Json found = Json::object();
  for (const auto& [type, f] : d.found) found[type] = to_json(f);
  j["found"] = std::move(found);
  j["daily"] = d.daily;
  j["login"] = d.login;
  j["notify"] = d.notify;
  Json cultures = Json::object();
  for (const auto& [id, c] : d.cultures) cultures[id] = to_json(c);
  j["cultures"] = std::move(cultures);
  j["story"] = d.story;
  j["stats"] = d.stats;
  j["events"] = d.events;
  j["setup"] = to_json(d.setup);
  Json items = Json::object();
  for (const auto& [item, n] : d.items) items[item] = n;
  j["items"] = std::move(items);
  j["lures"] = d.lures;
  j["traps"] = d.traps;
  j["board"] = d.board;
  j["photos"] = d.photos;
  j["moments"] = d.moments;
  if (d.gfx) j["gfx"] = *d.gfx;
  if (d.notify_asked) j["notify_asked"] = *d.notify_asked;
  if (d.welcome_seen) j["welcome_seen"] = *d.welcome_seen;
  if (!d.poll.is_null()) j["poll"] = d.poll;
  if (!d.review.is_null()) j["review"] = d.review;
  add_extra(j, d.extra);
  return j;
}

}  // namespace glim

#include "state/save_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "state/json_read.h"

namespace glim {

using namespace save_read;

namespace {

// ---- one codec per value type ----
// read_value takes the value only when it has a usable type; write_value gives its JSON.

bool read_value(const Json& v, double& out) {
  return number(v, out);
}
bool read_value(const Json& v, int64_t& out) {
  return integer(v, out);
}
bool read_value(const Json& v, bool& out) {
  return boolean(v, out);
}
bool read_value(const Json& v, std::string& out) {
  return string(v, out);
}

template <class E, const auto& NAMES>
bool read_value(const Json& v, KeptName<E, NAMES>& out) {
  if (!v.is_string()) return false;
  out = KeptName<E, NAMES>::parse(v.get<std::string>());
  return true;
}

// Only a stage this build knows; the creature's normalisation repairs the rest.
bool read_value(const Json& v, Stage& out) {
  if (!v.is_string()) return false;
  const std::optional<Stage> s = stage_named(v.get<std::string>());
  if (s) out = *s;
  return s.has_value();
}

// A list of names (plain or kept); elements that are not strings are dropped.
template <class T>
concept Name = std::is_same_v<T, std::string> || std::is_same_v<T, StageName>;

template <Name T>
bool read_value(const Json& v, std::vector<T>& out) {
  if (!v.is_array()) return false;
  out.clear();
  for (const Json& s : v) {
    if (!s.is_string()) continue;
    if constexpr (std::is_same_v<T, std::string>)
      out.push_back(s.get<std::string>());
    else
      out.push_back(T::parse(s.get<std::string>()));
  }
  return true;
}

bool read_value(const Json& v, std::optional<int64_t>& out) {
  int64_t n = 0;
  if (!integer(v, n)) return false;
  out = n;
  return true;
}

bool read_value(const Json& v, std::optional<std::string>& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

bool read_value(const Json& v, std::optional<bool>& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

// records with a table below
bool read_value(const Json& v, BadTimers& out);
Json write_value(const BadTimers& b);

// a loose sub-document of any shape
bool read_value(const Json& v, Json& out) {
  out = v;
  return true;
}

bool read_value(const Json& v, std::array<double, 2>& out) {
  if (!v.is_array() || v.size() < 2) return false;
  number(v[0], out[0]);
  number(v[1], out[1]);
  return true;
}

// a list of records: elements that are not objects are dropped
template <class R>
bool read_value(const Json& v, std::vector<R>& out) {
  if (!v.is_array()) return false;
  out.clear();
  out.reserve(v.size());
  for (const Json& e : v) {
    if (!e.is_object()) continue;
    R r;
    apply_json(r, e);
    out.push_back(std::move(r));
  }
  return true;
}

Json write_value(double v) {
  return v;
}
Json write_value(int64_t v) {
  return v;
}
Json write_value(bool v) {
  return v;
}
Json write_value(const std::string& v) {
  return v;
}
template <class E, const auto& NAMES>
Json write_value(const KeptName<E, NAMES>& v) {
  return v.name();
}
Json write_value(Stage s) {
  return std::string(name_of(s));
}

Json write_value(const Json& v) {
  return v;
}
Json write_value(const std::array<double, 2>& v) {
  return Json::array({v[0], v[1]});
}
Json write_value(const DeskLayout& d) {
  return to_json(d);
}
Json write_value(const Setup& s) {
  return to_json(s);
}

template <Name T>
Json write_value(const std::vector<T>& list) {
  Json a = Json::array();
  for (const auto& s : list) a.push_back(write_value(s));
  return a;
}

template <class T>
Json write_value(const std::optional<T>& v) {
  return write_value(*v);
}

template <class R>
Json write_value(const std::vector<R>& list) {
  Json a = Json::array();
  for (const R& r : list) a.push_back(to_json(r));
  return a;
}

Json write_value(const std::map<std::string, int64_t>& counts) {
  Json o = Json::object();
  for (const auto& [key, n] : counts) o[key] = n;
  return o;
}

template <class R>
Json write_value(const std::map<std::string, R>& records) {
  Json o = Json::object();
  for (const auto& [key, r] : records) o[key] = to_json(r);
  return o;
}

// Whether a value that is written only when set is set.
bool is_set(bool v) {
  return v;
}
bool is_set(int64_t v) {
  return v != 0;
}
bool is_set(const std::string& v) {
  return !v.empty();
}
template <Name T>
bool is_set(const std::vector<T>& v) {
  return !v.empty();
}
bool is_set(const Json& v) {
  return !v.is_null();
}
template <class T>
bool is_set(const std::optional<T>& v) {
  return v.has_value();
}

// ---- field tables ----
// One row per key of a record, in the order the file holds them. The reader and the
// writer both walk the same table, so a field cannot be read and then lost on save.

template <class R>
struct Field {
  std::string_view key;  // a string literal, so key.data() ends in a null
  void (*read)(R& r, const Json& v, const ReadDefaults& defaults);
  void (*write)(const R& r, Json& out, const char* key);
};

template <auto M>
struct Member;
template <class R, class T, T R::*M>
struct Member<M> {
  using Record = R;
};

// Read when of a usable type, always written.
template <auto M, class R = typename Member<M>::Record>
constexpr Field<R> plain(const char* key) {
  return {key, [](R& r, const Json& v, const ReadDefaults&) { read_value(v, r.*M); },
          [](const R& r, Json& out, const char* k) { out[k] = write_value(r.*M); }};
}

// Read when of a usable type, written only when set (absent means unset).
template <auto M, class R = typename Member<M>::Record>
constexpr Field<R> sparse(const char* key) {
  return {key, [](R& r, const Json& v, const ReadDefaults&) { read_value(v, r.*M); },
          [](const R& r, Json& out, const char* k) {
            if (is_set(r.*M)) out[k] = write_value(r.*M);
          }};
}

// Read with a function of its own, always written.
template <auto M, class R = typename Member<M>::Record>
constexpr Field<R> custom(
    const char* key, std::type_identity_t<void (*)(R&, const Json&, const ReadDefaults&)> read) {
  return {key, read, [](const R& r, Json& out, const char* k) { out[k] = write_value(r.*M); }};
}

template <class R, size_t N>
const Field<R>* find_field(const std::array<Field<R>, N>& table, std::string_view key) {
  for (const Field<R>& f : table) {
    if (key == f.key) return &f;
  }
  return nullptr;
}

// Keys of the file in their own order; unknown keys go to `extra`.
template <class R, size_t N>
void read_fields(R& r, const Json& j, const std::array<Field<R>, N>& table,
                 const ReadDefaults& defaults = {}) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (const Field<R>* f = find_field(table, it.key())) {
      f->read(r, it.value(), defaults);
    } else {
      keep_extra(r.extra, it.key(), it.value());
    }
  }
}

template <class R, size_t N>
Json write_fields(const R& r, const std::array<Field<R>, N>& table) {
  Json j = Json::object();
  for (const Field<R>& f : table) f.write(r, j, f.key.data());
  add_extra(j, r.extra);
  return j;
}

template <class R, class... F>
constexpr std::array<Field<R>, sizeof...(F)> table_of(F... fields) {
  return {fields...};
}

// ---- the records ----

const auto DECOR_FIELDS = table_of<DecorEntry>(
    plain<&DecorEntry::uid>("uid"), plain<&DecorEntry::item>("item"), plain<&DecorEntry::x>("x"),
    plain<&DecorEntry::z>("z"), plain<&DecorEntry::rot>("rot"));

const auto DESK_FIELDS = table_of<DeskLayout>(plain<&DeskLayout::terrarium>("terrarium"),
                                              plain<&DeskLayout::props>("props"),
                                              plain<&DeskLayout::next_uid>("next_uid"));

const auto BAD_FIELDS =
    table_of<BadTimers>(plain<&BadTimers::dirty>("dirty"), plain<&BadTimers::wet>("wet"),
                        plain<&BadTimers::dry>("dry"));

// The timers come whole: a "bad" object replaces all three.
bool read_value(const Json& v, BadTimers& out) {
  if (!v.is_object()) return false;
  out = BadTimers{};
  read_fields(out, v, BAD_FIELDS);
  return true;
}

Json write_value(const BadTimers& b) {
  return write_fields(b, BAD_FIELDS);
}

const auto TERRARIUM_FIELDS = table_of<Terrarium>(
    plain<&Terrarium::id>("id"), plain<&Terrarium::substrate>("substrate"),
    plain<&Terrarium::clean>("clean"), plain<&Terrarium::glass>("glass"),
    plain<&Terrarium::decor>("decor"), plain<&Terrarium::humid>("humid"),
    plain<&Terrarium::temp>("temp"), plain<&Terrarium::water>("water"),
    plain<&Terrarium::heat>("heat"), plain<&Terrarium::kind>("kind"), plain<&Terrarium::bad>("bad"),
    plain<&Terrarium::drops>("drops"), sparse<&Terrarium::smudge>("smudge"),
    sparse<&Terrarium::backdrop>("backdrop"));

const auto BUG_FIELDS = table_of<Bug>(
    plain<&Bug::id>("id"), plain<&Bug::type>("type"), plain<&Bug::terrarium>("terrarium"),
    plain<&Bug::hunger>("hunger"), plain<&Bug::happy>("happy"), plain<&Bug::growth>("growth"),
    plain<&Bug::caught_at>("caught_at"), plain<&Bug::stage>("stage"), sparse<&Bug::bred>("bred"),
    sparse<&Bug::parent>("parent"), plain<&Bug::morph>("morph"), plain<&Bug::ail>("ail"),
    plain<&Bug::ail_cure>("ail_cure"));

const auto FOUND_FIELDS =
    table_of<FoundEntry>(plain<&FoundEntry::n>("n"), plain<&FoundEntry::first>("first"),
                         plain<&FoundEntry::stages>("stages"), sparse<&FoundEntry::bred>("bred"),
                         sparse<&FoundEntry::morphs>("morphs"));

const auto CULTURE_FIELDS =
    table_of<Culture>(plain<&Culture::pop>("pop"), plain<&Culture::fed>("fed"));

// A flag that is not a boolean counts as bought, like a missing one.
void read_bought(bool& flag, const Json& v) {
  if (!boolean(v, flag)) flag = true;
}

const auto SETUP_FIELDS = table_of<Setup>(
    custom<&Setup::desk>(
        "desk", [](Setup& s, const Json& v, const ReadDefaults&) { read_bought(s.desk, v); }),
    custom<&Setup::tank>(
        "tank", [](Setup& s, const Json& v, const ReadDefaults&) { read_bought(s.tank, v); }));

}  // namespace

// ---- records ----

bool FoundEntry::has_stage(Stage stage) const {
  // a newer build's stages are kept by name, and none of them is asked for here
  if (stage == Stage::other) return false;
  return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

void apply_json(DecorEntry& e, const Json& j) {
  read_fields(e, j, DECOR_FIELDS);
}
Json to_json(const DecorEntry& e) {
  return write_fields(e, DECOR_FIELDS);
}

void apply_json(DeskLayout& d, const Json& j) {
  read_fields(d, j, DESK_FIELDS);
}
Json to_json(const DeskLayout& d) {
  return write_fields(d, DESK_FIELDS);
}

void apply_json(Terrarium& t, const Json& j) {
  read_fields(t, j, TERRARIUM_FIELDS);
}
Json to_json(const Terrarium& t) {
  return write_fields(t, TERRARIUM_FIELDS);
}

void apply_json(Bug& b, const Json& j) {
  read_fields(b, j, BUG_FIELDS);
}
Json to_json(const Bug& b) {
  return write_fields(b, BUG_FIELDS);
}

void apply_json(FoundEntry& f, const Json& j) {
  read_fields(f, j, FOUND_FIELDS);
}
Json to_json(const FoundEntry& f) {
  return write_fields(f, FOUND_FIELDS);
}

void apply_json(Culture& c, const Json& j) {
  read_fields(c, j, CULTURE_FIELDS);
}
Json to_json(const Culture& c) {
  return write_fields(c, CULTURE_FIELDS);
}

void apply_json(Setup& s, const Json& j) {
  if (!j.is_object()) return;
  // a flag the file lacks counts as bought
  s.desk = true;
  s.tank = true;
  read_fields(s, j, SETUP_FIELDS);
}
Json to_json(const Setup& s) {
  return write_fields(s, SETUP_FIELDS);
}

// ---- life event ----

Json to_json(const LifeEvent& e) {
  return Json::array({e.kind, to_json(e.bug), e.info.is_null() ? Json::object() : e.info});
}

// ---- whole save data ----

namespace {

using SaveField = Field<SaveData>;

// Counts by key; a count that is not a number is 0.
bool read_counts(const Json& v, std::map<std::string, int64_t>& out) {
  if (!v.is_object()) return false;
  out.clear();
  for (auto it = v.begin(); it != v.end(); ++it) {
    int64_t n = 0;
    integer(it.value(), n);
    out[it.key()] = n;
  }
  return true;
}

// An object only; anything else keeps what is there.
bool read_object(const Json& v, Json& out) {
  if (!v.is_object()) return false;
  out = v;
  return true;
}

// An array keeping only its object elements; anything else gives an empty array.
void read_objects(const Json& v, Json& out) {
  out = Json::array();
  if (!v.is_array()) return;
  for (const Json& e : v) {
    if (e.is_object()) out.push_back(e);
  }
}

bool has_number(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_number() && std::isfinite(it->get<double>());
}

template <auto M>
constexpr SaveField counts(const char* key) {
  return custom<M>(key,
                   [](SaveData& d, const Json& v, const ReadDefaults&) { read_counts(v, d.*M); });
}

template <auto M>
constexpr SaveField object(const char* key) {
  return custom<M>(key,
                   [](SaveData& d, const Json& v, const ReadDefaults&) { read_object(v, d.*M); });
}

template <auto M>
constexpr SaveField objects(const char* key) {
  return custom<M>(key,
                   [](SaveData& d, const Json& v, const ReadDefaults&) { read_objects(v, d.*M); });
}

// Terrariums start at room temperature, and a terrarium from before the glass had its
// own clarity takes the floor's.
void read_terrariums(SaveData& d, const Json& v, const ReadDefaults& defaults) {
  if (!v.is_array()) return;
  d.terrariums.clear();
  d.terrariums.reserve(v.size());
  for (const Json& tj : v) {
    if (!tj.is_object()) continue;
    Terrarium t;
    t.temp = defaults.room_temp;
    t.heat = 0;
    apply_json(t, tj);
    if (!has_number(tj, "glass")) t.glass = has_number(tj, "clean") ? t.clean : 100.0;
    d.terrariums.push_back(std::move(t));
  }
}

// A creature without a catch time was caught when the game was last saved.
void read_bugs(SaveData& d, const Json& v, const ReadDefaults&) {
  if (!v.is_array()) return;
  d.bugs.clear();
  d.bugs.reserve(v.size());
  for (const Json& bj : v) {
    if (!bj.is_object()) continue;
    Bug b;
    b.caught_at = d.last_time;
    apply_json(b, bj);
    d.bugs.push_back(std::move(b));
  }
}

// Entries that are not objects are dropped; a missing stage list is from before stages
// and means the adult.
void read_found(SaveData& d, const Json& v, const ReadDefaults&) {
  if (!v.is_object()) return;
  d.found.clear();
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!it.value().is_object()) continue;
    FoundEntry f;
    apply_json(f, it.value());
    auto st = it.value().find("stages");
    if (st == it.value().end() || !st->is_array()) f.stages = {Stage::adult};
    d.found[it.key()] = std::move(f);
  }
}

void read_cultures(SaveData& d, const Json& v, const ReadDefaults&) {
  if (!v.is_object()) return;
  d.cultures.clear();
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!it.value().is_object()) continue;
    Culture c;
    apply_json(c, it.value());
    d.cultures[it.key()] = std::move(c);
  }
}

// A desk from the file starts from an empty layout (prop uids from 100).
void read_desk(SaveData& d, const Json& v, const ReadDefaults&) {
  if (!v.is_object()) return;
  d.desk = DeskLayout{};
  d.desk.next_uid = 100;
  apply_json(d.desk, v);
}

void read_setup(SaveData& d, const Json& v, const ReadDefaults&) {
  apply_json(d.setup, v);
}

// Read in this order: the creatures' catch time falls back on last_time, read before them.
const auto SAVE_FIELDS = table_of<SaveData>(
    plain<&SaveData::version>("version"), plain<&SaveData::lang>("lang"),
    plain<&SaveData::coins>("coins"), plain<&SaveData::active>("active"),
    plain<&SaveData::next_id>("next_id"), plain<&SaveData::next_tid>("next_tid"),
    plain<&SaveData::next_uid>("next_uid"), plain<&SaveData::total_caught>("total_caught"),
    plain<&SaveData::last_time>("last_time"),
    custom<&SaveData::terrariums>("terrariums", read_terrariums),
    plain<&SaveData::owned_substrates>("owned_substrates"),
    counts<&SaveData::decor_stock>("decor_stock"), custom<&SaveData::bugs>("bugs", read_bugs),
    custom<&SaveData::desk>("desk", read_desk), plain<&SaveData::world_seed>("world_seed"),
    plain<&SaveData::discovered>("discovered"), plain<&SaveData::tutorial_done>("tutorial_done"),
    plain<&SaveData::sound>("sound"), plain<&SaveData::music>("music"),
    plain<&SaveData::fps>("fps"), custom<&SaveData::found>("found", read_found),
    object<&SaveData::daily>("daily"), object<&SaveData::login>("login"),
    plain<&SaveData::notify>("notify"), custom<&SaveData::cultures>("cultures", read_cultures),
    object<&SaveData::story>("story"), object<&SaveData::stats>("stats"),
    object<&SaveData::events>("events"), custom<&SaveData::setup>("setup", read_setup),
    counts<&SaveData::items>("items"), objects<&SaveData::lures>("lures"),
    objects<&SaveData::traps>("traps"), object<&SaveData::board>("board"),
    object<&SaveData::photos>("photos"), object<&SaveData::moments>("moments"),
    sparse<&SaveData::gfx>("gfx"), sparse<&SaveData::notify_asked>("notify_asked"),
    sparse<&SaveData::welcome_seen>("welcome_seen"), sparse<&SaveData::poll>("poll"),
    sparse<&SaveData::review>("review"));

}  // namespace

void apply_json(SaveData& d, const Json& j, const ReadDefaults& defaults) {
  if (!j.is_object()) return;
  // One pass over the file's keys, then the reads in table order.
  std::array<const Json*, SAVE_FIELDS.size()> values{};
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (const SaveField* f = find_field(SAVE_FIELDS, it.key())) {
      values[size_t(f - SAVE_FIELDS.data())] = &it.value();
    } else {
      keep_extra(d.extra, it.key(), it.value());
    }
  }
  for (size_t i = 0; i < SAVE_FIELDS.size(); ++i) {
    if (values[i]) SAVE_FIELDS[i].read(d, *values[i], defaults);
  }
}

Json to_json(const SaveData& d) {
  return write_fields(d, SAVE_FIELDS);
}

}  // namespace glim

#pragma once
// The save data in memory: typed records for what the simulation touches every frame, JSON
// for the loosely shaped sub-documents. Every record keeps the keys it does not know in
// `extra`, so a save written by a newer build survives a round trip through this one.
//
// Numbers: rule quantities and Unix times are double, ids and counters int64_t.
// The JSON forms (to_json / *_from_json) are what the save file holds.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "state/rule_kinds.h"

namespace glim {

using Json = eng::Json;

// One placed decor item in a terrarium, or one prop on the desk (same shape).
struct DecorEntry {
  int64_t uid = 0;
  std::string item{};
  double x = 0.0;
  double z = 0.0;
  double rot = 0.0;
  Json extra{};  // unknown keys (object or null)

  friend bool operator==(const DecorEntry&, const DecorEntry&) = default;
};
using DeskProp = DecorEntry;

// The desk layout: where the terrarium stands, the props and the next prop uid.
struct DeskLayout {
  std::array<double, 2> terrarium{0.0, 0.0};  // [x, z] on the desk top
  std::vector<DeskProp> props{};
  int64_t next_uid = 5;
  Json extra{};

  friend bool operator==(const DeskLayout&, const DeskLayout&) = default;
};

// Seconds each bad condition of a terrarium has lasted without a break.
struct BadTimers {
  double dirty = 0.0;
  double wet = 0.0;
  double dry = 0.0;
  Json extra{};

  friend bool operator==(const BadTimers&, const BadTimers&) = default;
};

struct Terrarium {
  int64_t id = 0;
  std::string kind = "insect";  // "insect", "vivarium" or "paludarium"
  std::string substrate = "forest";
  double clean = 100.0;  // floor cleanliness 0-100
  double glass = 100.0;  // glass clarity 0-100, derived from the smudge map
  std::vector<DecorEntry> decor{};
  double humid = 60.0;   // %
  double temp = 22.0;    // degrees C
  double water = 100.0;  // dish level 0-100
  int64_t heat = 0;      // heater level 0-2
  BadTimers bad{};
  bool drops = false;     // mite drops at work
  bool backdrop = false;  // a backdrop was bought; written only when true
  std::string smudge{};   // Base64 smudge map as last loaded or saved ("" = none)
  Json extra{};

  friend bool operator==(const Terrarium&, const Terrarium&) = default;
};

struct Bug {
  int64_t id = 0;
  std::string type{};  // species id
  int64_t terrarium = 1;
  double hunger = 70.0;  // satiety: 100 full, 0 starving
  double happy = 60.0;
  double growth = 0.0;
  double caught_at = 0.0;           // Unix seconds
  Stage stage = Stage::adult;       // saved by name; a name this build lacks reads as adult
  bool bred = false;                // laid in a terrarium; written only when true
  std::optional<int64_t> parent{};  // id of the adult that laid it
  std::string morph{};              // "" = none
  AilmentName ail{};                // saved as "", "mites", "mould", "shed" (or a newer name)
  double ail_cure = 0.0;            // seconds the cure condition has held
  Json extra{};

  bool empty() const { return id == 0 && type.empty(); }

  friend bool operator==(const Bug&, const Bug&) = default;
};

// Discoveries of one species.
struct FoundEntry {
  int64_t n = 0;                      // creatures ever kept
  double first = 0.0;                 // Unix seconds of the first
  std::vector<StageName> stages{};    // stages seen (a newer build's names kept as they came)
  int64_t bred = 0;                   // raised to adult in a terrarium; written when above 0
  std::vector<std::string> morphs{};  // morphs raised to adult; written when not empty
  Json extra{};

  bool has_stage(Stage stage) const;

  friend bool operator==(const FoundEntry&, const FoundEntry&) = default;
};

// One live-food culture.
struct Culture {
  double pop = 0.0;    // population
  double fed = 100.0;  // food left 0-100
  Json extra{};

  friend bool operator==(const Culture&, const Culture&) = default;
};

// Set-up purchases; a key missing from the file counts as bought.
struct Setup {
  bool desk = false;
  bool tank = false;
  Json extra{};

  friend bool operator==(const Setup&, const Setup&) = default;
};

// A life event: "stage", "laid" or "eaten" with the creature and details.
struct LifeEvent {
  std::string kind{};
  Bug bug{};
  Json info{};
};

// The whole save data. Defaults here are the plain type defaults; GameState::default_data
// builds a real new game (random seed, current time, starter cultures, first terrarium).
struct SaveData {
  int64_t version = 6;
  std::string lang{};
  int64_t coins = 300;
  int64_t active = 1;
  int64_t next_id = 1;
  int64_t next_tid = 2;
  int64_t next_uid = 5000;
  int64_t total_caught = 0;
  double last_time = 0.0;
  std::vector<Terrarium> terrariums{};
  std::vector<std::string> owned_substrates{};
  std::map<std::string, int64_t> decor_stock{};
  std::vector<Bug> bugs{};
  DeskLayout desk{};
  int64_t world_seed = 1;
  std::vector<std::string> discovered{};
  bool tutorial_done = false;
  bool sound = true;
  bool music = true;
  int64_t fps = 60;
  std::map<std::string, FoundEntry> found{};
  Json daily = Json::object();  // daily record
  Json login = Json::object();  // login record
  bool notify = true;
  std::map<std::string, Culture> cultures{};
  Json story = Json::object();   // {ch, seen}
  Json stats = Json::object();   // counters, plus play_s
  Json events = Json::object();  // {next, pending, seen, payouts, perks}
  Setup setup{};
  std::map<std::string, int64_t> items{};  // bag
  Json lures = Json::array();
  Json traps = Json::array();
  Json board = Json::object();
  Json photos = Json::object();
  Json moments = Json::object();

  // Keys other services add; absent until they do.
  std::optional<std::string> gfx{};  // "low" / "high"; absent = automatic
  std::optional<bool> notify_asked{};
  std::optional<bool> welcome_seen{};
  Json poll{};    // null = absent
  Json review{};  // null = absent

  Json extra{};  // top-level keys this build does not know

  friend bool operator==(const SaveData&, const SaveData&) = default;
};

// JSON forms. The readers never throw; what they cannot read takes the field's default
// (see GameState's normalisation for the repairs done at load).
Json to_json(const DecorEntry& e);
Json to_json(const DeskLayout& d);
Json to_json(const Terrarium& t);
Json to_json(const Bug& b);
Json to_json(const FoundEntry& f);
Json to_json(const Culture& c);
Json to_json(const Setup& s);
Json to_json(const LifeEvent& e);  // the three-element array [kind, bug, info]
Json to_json(const SaveData& d);

// What a record read from the file starts from where the file leaves a value out.
struct ReadDefaults {
  double room_temp = 22.0;  // a terrarium's temperature
};

// Fill a record from a JSON object: keys present and of a usable type replace the
// record's values, keys of a wrong type are ignored, unknown keys go to `extra`.
// For the whole save data a list or map of records replaces the record's when it has the
// list's shape (elements that are not objects are dropped); the repairs that need the
// catalogues are GameState's.
void apply_json(SaveData& d, const Json& j, const ReadDefaults& defaults = {});
void apply_json(DecorEntry& e, const Json& j);
void apply_json(DeskLayout& d, const Json& j);
void apply_json(Terrarium& t, const Json& j);
void apply_json(Bug& b, const Json& j);
void apply_json(FoundEntry& f, const Json& j);
void apply_json(Culture& c, const Json& j);
void apply_json(Setup& s, const Json& j);

}  // namespace glim

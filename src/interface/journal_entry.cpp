// The journal's texts about one species, from the game model and the catalogue.
#include "interface/journal_entry.h"

#include <cmath>

#include "engine/core/json.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// The separator goes in only once `out` holds text, so empty parts at the start leave no stray
// separator: {"", "a", "b"} with ", " gives "a, b". No parts give "".
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// A count of zero or less gives "". `s` is appended whole, so a star of several bytes stays
// intact.
std::string repeat(std::string_view s, int64_t n) {
  std::string out;
  for (int64_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

std::string journal_photo_path(const std::string& data_dir, std::string_view file) {
  // Without a data folder a relative path would be read from wherever the game was started.
  if (data_dir.empty() || file.empty() || file.front() == '/' || file.front() == '\\') return {};
  if (file.find(':') != std::string_view::npos) return {};  // drive letters, "user://" and the like
  // No component may climb out of the data folder.
  size_t start = 0;
  // Each part between slashes of either kind is compared as a whole: "a/../b" is refused at its
  // second part, while "..a/b" passes. A trailing slash gives one last empty part, and then
  // `start` passes the size and ends the loop.
  while (start <= file.size()) {
    size_t end = file.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = file.size();
    if (file.substr(start, end - start) == "..") return {};
    start = end + 1;
  }
  std::string dir = data_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + std::string(file);
}

std::string journal_first(const GameState& gs, std::string_view select) {
  if (!select.empty() && BugDB::known(select)) return std::string(select);
  // Walking TYPES instead of the found map makes the catalogue's order decide, not the map's own.
  for (std::string_view t : BugDB::TYPES)
    if (gs.data.found.count(std::string(t))) return std::string(t);
  return std::string(BugDB::TYPES.front());
}

JournalEntry journal_entry(const GameState& gs, const Loc* loc, std::string_view type_in,
                           const std::string& data_dir) {
  auto t = [loc](std::string_view key) { return loc ? loc->t(key) : std::string(key); };
  JournalEntry e;
  e.type = std::string(type_in);
  const std::string& type = e.type;
  auto found = gs.data.found.find(type);
  e.known = found != gs.data.found.end();
  const SpeciesRow& row = BugDB::info(type);
  e.rarity = std::string(name_of(row.rarity));
  e.rarity_text = UI::upper(t(name_of(row.rarity)));
  e.name = e.known ? t(type) : t("unknown_species");
  e.description = e.known ? t("desc_" + type) : t("unknown_hint");

  // A species that is found in one special way gets that sentence in place of a zone list.
  if (std::string_view how = BugDB::method_only(type); !how.empty()) {
    e.where = t("how_" + std::string(how));
  } else {
    std::vector<std::string> zones;
    for (std::string_view zone : BugDB::habitat_zones())
      for (const WeightEntry& w : BugDB::habitat(zone))
        if (w.type == type) {
          zones.push_back(t("zone_" + std::string(zone)));
          // One match is enough, so a zone is named once even if its table lists the species
          // twice.
          break;
        }
    e.where = join(zones, ", ");
  }
  std::vector<std::string> times;
  for (Daypart part : row.time()) times.push_back(t("time_" + std::string(name_of(part))));
  e.when = join(times, ", ");

  // The stages are listed for every species; only a found one shows them.
  std::unique_ptr<LocTextSource> text;
  // Without a `Loc` this stays null, and stage_key is then handed a null text source.
  if (loc) text = std::make_unique<LocTextSource>(*loc);
  for (Stage st : BugDB::stages(type)) {
    JournalStage s;
    s.stage = st;
    s.seen = e.known && gs.stage_seen(type, s.stage);
    s.name = s.seen ? t(BugDB::stage_key(type, st, text.get())) : "? ? ?";
    e.seen_stages += s.seen ? 1 : 0;
    e.stages.push_back(std::move(s));
  }
  // This return must stay ahead of the next line: for a species not found, `found` is the end
  // iterator and must not be dereferenced.
  if (!e.known) return e;
  const FoundEntry& f = found->second;

  std::vector<std::string> foods;
  auto add_food = [&](std::string_view food) {
    const double p = BugDB::pref(type, food);
    // A preference of zero or less leaves the food out, and 1.0 or more earns the star: 0.5 gives
    // the bare name, 1.0 the name and "★".
    if (p <= 0.0) return;
    foods.push_back(t(food) + (p >= 1.0 ? " ★" : ""));
  };
  for (std::string_view food : BugDB::FOOD_ORDER) add_food(food);
  for (std::string_view food : BugDB::LIVE_ORDER) add_food(food);
  e.eats = join(foods, ", ");

  const Climate c = BugDB::climate(type);
  // Rounds to the nearest whole number, halves away from zero, so 62.5 is written as 63.
  auto whole = [](double v) { return static_cast<int64_t>(std::lround(v)); };
  e.climate =
      Loc::format(t("cl_ideal"), {whole(c.h[0]), whole(c.h[1]), whole(c.t[0]), whole(c.t[1])});

  e.caught = Loc::format(t("caught_n"), {f.n});
  if (f.bred > 0) e.caught += "  ·  " + Loc::format(t("bred_n"), {f.bred});

  std::vector<std::string> notes;
  const eng::Json* photo = nullptr;
  if (gs.data.photos.is_object() && gs.data.photos.contains(type) &&
      gs.data.photos[type].is_object())
    photo = &gs.data.photos[type];
  if (photo) {
    // The clamp keeps both repeat counts below from going negative. A record without "stars"
    // counts as 1; a stored 2 gives "★★☆" and a stored 7 gives "★★★".
    const int64_t stars = std::clamp<int64_t>(eng::json_get_int(*photo, "stars", 1), 1, 3);
    notes.push_back(Loc::format(t("photo_stars"), {repeat("★", stars) + repeat("☆", 3 - stars)}));
    e.photo_file = journal_photo_path(data_dir, eng::json_get_string(*photo, "file", ""));
  }
  if (const int64_t m = gs.moments_of(type); m > 0)
    notes.push_back(Loc::format(t("moments_n"), {m}));
  // Morphs already found are listed by name; the hint appears only while none is found and the
  // species does have a morph.
  if (!f.morphs.empty()) {
    std::vector<std::string> names;
    for (const std::string& m : f.morphs) names.push_back(t("morph_" + m));
    notes.push_back(join(names, ", "));
  } else if (!BugDB::morph_of(type).empty()) {
    notes.push_back(t("morph_hint"));
  }
  e.notes = join(notes, "  ·  ");
  return e;
}

}  // namespace glim

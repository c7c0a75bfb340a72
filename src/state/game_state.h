#pragma once
// GameState: the one game model. It owns the save data, loads it at start (old desktop
// save adoption, migration, normalisation, offline catch-up), writes it back, runs the
// per-frame tick and holds every rule operation.
//
// Layout of this class. The body is spread over several files, one per topic, and so is
// this header: each topic has its own section below, opened by a line
//     // ---- <topic> (game_state_<file>.cpp) ----
// and closed by
//     // ---- end <topic> ----
// Declarations of a topic go inside its section only, definitions into its own .cpp.
// The shell calls into the topics at load (simulate, room_temp, _ensure_dish,
// _load_smudge, _starter_cultures), in the tick (check_events) and in the screenshot
// staging (add_bug, day_key, set_glass).
//
// The game reaches the model with GameState::instance(); tests build their own with seams.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "state/rule_kinds.h"
#include "state/save_data.h"
#include "state/seams.h"

namespace glim {

struct ChapterGoal;
struct EventRecord;
struct EventEffect;

class GameState : public eng::Trackable {
 public:
  // ==== shell: save data, persistence, tick, settings, tutorial (game_state.cpp) ====

  explicit GameState(Seams seams = {});
  ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // The game's model. set_instance is called once by the app; instance() without one
  // falls back to a model that never writes files.
  static GameState& instance();
  static GameState* instance_or_null();
  static void set_instance(GameState* gs);

  // -- constants of the shell and of the simulation tables the shell lists --
  static constexpr int64_t VERSION = 6;
  static constexpr const char* SAVE_FILE = "save.json";
  static constexpr const char* BACKUP_SUFFIX = ".bak";
  static constexpr const char* NEW_SUFFIX = ".new";
  static constexpr const char* BROKEN_SUFFIX = ".broken-";          // + Unix seconds
  static constexpr const char* UNREADABLE_SUFFIX = ".unreadable-";  // + Unix seconds
  static constexpr int READ_ATTEMPTS =
      3;  // opening or reading a save file, before it counts as unreadable
  static constexpr int READ_RETRY_MS = 20;
  static constexpr const char* OLD_SAVE_DIR = "Mossendell";
  static constexpr double OFFLINE_CAP = 8.0 * 3600.0;
  static constexpr double OFFLINE_STEP = 60.0;
  static constexpr double HUNGER_DECAY = 100.0 / 1200.0;
  static constexpr double CLEAN_DECAY = 100.0 / 1800.0;
  static constexpr double GLASS_DECAY = 100.0 / 2700.0;
  static constexpr double DROPPING_STEP = 11.0;
  static constexpr int SMUDGE_W = 64;
  static constexpr int SMUDGE_H = 48;
  static constexpr int SMUDGE_SIZE = SMUDGE_W * SMUDGE_H;
  static constexpr double GLASS_SNAP = 97.0;
  static constexpr double LARVA_MIN = 35.0;
  static constexpr double BREED_HUNGER = 60.0;
  static constexpr double BREED_HAPPY = 65.0;
  static constexpr double FIRST_EGG_BOOST = 4.0;
  static constexpr double ROOM_HUMID = 35.0;
  static constexpr double DISH_HUMID = 52.0;
  static constexpr double HUMID_TAU = 900.0;
  static constexpr double TEMP_TAU = 300.0;
  static constexpr double HEAT_STEP = 4.0;
  static constexpr double HEAT_DRY = 4.0;
  static constexpr double WATER_DECAY = 100.0 / 2400.0;
  static constexpr double MOULD_AT = 88.0;
  static constexpr double SPRAY = 3.0;
  static constexpr double EVENT_CHECK_EVERY = 5.0;
  static constexpr double AUTOSAVE_EVERY = 10.0;

  // -- the save data and the in-memory fields (only `data` is saved) --
  SaveData data;
  bool save_enabled = true;             // false after reset_for_screenshots
  std::vector<LifeEvent> pending_life;  // life events of offline spans; the desk empties it
  int64_t smudge_version = 0;           // raised on every change of any smudge map
  std::string arrive;                // "door", "desk" or "": where the next scene places the player
  std::string desk_from = "garden";  // "garden" or "room"
  bool last_new_species = false;     // set by add_bug

  // In-memory glass smudge maps by terrarium id: SMUDGE_SIZE bytes, row by row, with the
  // fractional accumulator of pending smudge. save() writes each map into its record's
  // `smudge`; normalisation drops them all and loads them again.
  struct SmudgeMap {
    std::vector<uint8_t> bytes;
    double acc = 0.0;
  };
  std::map<int64_t, SmudgeMap> _smudge_maps;

  // -- signals --
  eng::Signal<> coins_changed;
  eng::Signal<> bugs_changed;
  eng::Signal<> terrariums_changed;
  eng::Signal<const std::string&, const Bug&, const Json&> life_event;  // kind, bug, info
  eng::Signal<const Bug&, const std::string&, bool> ailment_changed;    // bug, ailment, cured
  eng::Signal<> quests_changed;
  eng::Signal<> story_changed;
  eng::Signal<> events_changed;
  eng::Signal<const std::string&> event_news;  // message text
  eng::Signal<> items_changed;

  // -- lifecycle (the app calls these) --
  void start();  // the service starts: load_game()
  void load_game();
  [[nodiscard]] bool save();  // false when nothing was written (disabled, off or failed)
  // True when no save file could be opened at the last load: the run plays without saving
  // so the files stay as they are for the next start.
  [[nodiscard]] bool saving_off() const { return _saving_off; }
  void tick(double frame_dt);  // every frame, also while the game is paused
  void on_close_requested();   // the window is asked to close
  void on_app_paused();        // the operating system pauses the app

  // -- new game --
  SaveData default_data();
  Terrarium new_terrarium(int64_t tid, std::string_view kind = "insect");

  // -- settings --
  void apply_sound();
  void set_sound(bool on);
  void set_music(bool on);

  // -- tutorial --
  const std::string& tutorial_step() const { return _tutorial_step; }
  void set_tutorial_step(const std::string& step);
  [[nodiscard]] bool tutorial_active() const { return !data.tutorial_done; }
  void restart_tutorial();
  void finish_tutorial();

  // -- screenshot staging: staged_bugs is an array of {type, terrarium?, stage?, hunger, happy,
  // growth} --
  void reset_for_screenshots(const Json& staged_bugs);

  // -- seams --
  const Seams& seams() const { return _seams; }
  double now() const;         // Unix seconds
  int64_t tz_offset() const;  // local offset from UTC in seconds, now
  const eng::Clock& clock() const;
  eng::Random& rng();
  void track(const std::string& event, const Json& props = Json::object());
  void review_moment(const std::string& id);
  const TextSource& text() const;
  const ModelBounds* models() const { return _seams.models; }

  // -- files --
  SaveFiles& files();
  std::string save_path() const;  // "" when there is no data folder
  std::string backup_path() const;
  std::string old_save_path() const;  // the old desktop save, "" when none applies

  // -- typed reads of loose sub-documents --
  double play_s() const;

  // -- load details, public for tests and tools --
  Json _migrate(Json file);
  static void _infer_tutorial_done(Json& file);
  // the time away that the catch-up simulates: now - last_time within 0..OFFLINE_CAP
  double offline_span() const;
  double last_catch_up() const { return _last_catch_up; }
  [[nodiscard]] bool egg_seen() const { return _egg_seen; }
  void _refresh_egg_seen();

 private:
  // save() from inside the rules: a failed save has logged its own line and the game plays on
  void _autosave();
  [[nodiscard]] bool _adopt_old_save();
  // reads save.json, then save.json.new (a save cut between its renames), then the backup;
  // moves a damaged file aside; null when none is usable (see saving_off)
  Json _read_save_file();
  std::optional<std::string> _read_retrying(const std::string& path);
  void _remove_stale_temps();
  // builds `data` from the merged file; `defaults` gives the value of anything unusable
  void _normalize(const Json& merged, const SaveData& defaults);
  void _raise_id_counters();
  Json _serialize();

  Seams _seams;
  std::unique_ptr<eng::Rng> _own_rng;
  std::string _tutorial_step;
  bool _egg_seen = false;
  double _autosave_timer = 0.0;
  double _event_check = 0.0;  // countdown to the next check_events; 0 checks on the first frame
  double _last_catch_up = 0.0;
  bool _write_failed = false;  // no data folder was reported already
  bool _saving_off = false;    // no save file could be opened at load

 public:
  // ---- life simulation (game_state_life.cpp) ----
  static constexpr double HUNT_HUNGER = 45.0;       // predators hunt only below this satiety
  static constexpr double HUNT_RATE = 1.0 / 600.0;  // kill chance per second at full appetite

  // Advances terrariums, cultures and creatures by dt seconds. A span over 2 x OFFLINE_STEP
  // is offline: its life events are also queued in pending_life. Saves once at the end when
  // anything worth keeping happened.
  void simulate(double dt);
  // The time away after a pause, capped at OFFLINE_CAP.
  void catch_up(double away_s);

  // Species of the adults sharing the creature's terrarium that can eat it, each once.
  std::vector<std::string> threats(const Bug& bug) const;
  // Species sharing the creature's terrarium that it can eat, each once.
  std::vector<std::string> prey_near(const Bug& bug) const;
  // Records a stage of a species as seen; returns (and pays) its first-sighting reward.
  int64_t discover_stage(const std::string& type, Stage stage);
  [[nodiscard]] bool stage_seen(const std::string& type, Stage stage) const;
  // Text key of the cure hint for the creature's ailment; "" when healthy.
  std::string ailment_hint(const Bug& bug) const;

  // Moves a creature on to its next stage (also the incubator's way); false when it has none.
  [[nodiscard]] bool _advance(int64_t id, bool offline);

 private:
  void _simulate_bugs(double step, bool offline);
  void _lay_egg(int64_t parent_id, bool offline);
  void _predation(double step, bool offline);
  void _ailments(int64_t tid, double step, bool offline);
  void _life_event(const std::string& kind, Bug bug, const Json& info, bool offline);
  bool _save_after_simulate = false;

 public:
  // ---- end life simulation ----

  // ---- climate and care (game_state_climate.cpp) ----
  double room_temp() const;  // by the daypart: 22, 21 at dusk, 19 at night
  double comfort(const Bug& bug) const;
  [[nodiscard]] bool right_home(const Bug& bug) const;
  // Care operations return false, changing nothing, for a missing terrarium or creature.
  [[nodiscard]] bool spray(int64_t tid, double amount = SPRAY);
  [[nodiscard]] bool refill_water(int64_t tid);
  [[nodiscard]] bool drink(int64_t id);
  [[nodiscard]] bool set_heat(int64_t tid, int64_t level);
  // The preference of the food (0 when refused, nothing changes then).
  double feed_bug(int64_t id, const std::string& food = "fruit");
  double cleanliness(int64_t tid) const;  // mean of floor and glass; 100 when missing
  int64_t dropping_count(int64_t tid) const;
  [[nodiscard]] bool remove_dropping(int64_t tid);
  // The live smudge map (SMUDGE_SIZE bytes); callers read it and never resize it.
  const std::vector<uint8_t>& smudge(int64_t tid);
  // Wipes a disc of the glass at (u, v) of the front pane; returns the clarity gained.
  double wipe_glass_at(int64_t tid, double u, double v, double radius, double strength = 0.5);
  [[nodiscard]] bool set_glass(int64_t tid, double value);
  void _ensure_dish(Terrarium& t);
  void _load_smudge(Terrarium& t);
  void _climate(Terrarium& t, double dt, double room_temp);
  void _smudge_decay(Terrarium& t, double percent);
  void _cleaned_bonus(int64_t tid);

 private:
  SmudgeMap* _map(int64_t tid);  // loaded on first use; null for a missing terrarium

 public:
  // ---- end climate and care ----

  // ---- food cultures (game_state_cultures.cpp) ----
  static constexpr double CULTURE_HUNGER = 100.0 / 7200.0;  // a fed culture's food lasts 2 h
  static constexpr double CULTURE_DIEOFF = 0.00004;         // share lost per second unfed
  static constexpr int64_t CULTURE_FEED_COST = 5;

  Culture culture(const std::string& id) const;  // an empty record when not owned
  [[nodiscard]] bool owns_culture(const std::string& id) const;
  [[nodiscard]] bool buy_culture(const std::string& id);
  [[nodiscard]] bool feed_culture(const std::string& id);
  int64_t portions(const std::string& id) const;
  [[nodiscard]] bool take_portion(const std::string& id);
  std::map<std::string, Culture> _starter_cultures() const;
  void _simulate_cultures(double dt);
  // ---- end food cultures ----

  // ---- terrariums and homes (game_state_homes.cpp) ----
  static constexpr int64_t DESK_COST = 150;
  static constexpr int64_t FIRST_TANK_COST = 100;

  [[nodiscard]] bool has_desk() const;
  [[nodiscard]] bool has_tank() const;
  [[nodiscard]] bool setup_done() const;
  [[nodiscard]] bool buy_desk();
  [[nodiscard]] bool buy_first_tank();
  // An empty record (id 0) when there is none.
  const Terrarium& terrarium(int64_t tid) const;
  const Terrarium& active() const;
  int64_t terrarium_index(int64_t tid) const;  // 0 when there is none
  std::vector<Bug> bugs_in(int64_t tid) const;
  int64_t cap(int64_t tid) const;  // CAPACITY for a missing terrarium
  int64_t capacity_of(const std::string& kind) const;
  int64_t capacity() const;
  int64_t home_for(const std::string& type) const;          // -1 when no terrarium has room
  std::string keep_problem(const std::string& type) const;  // "", "full" or "no_home"
  [[nodiscard]] bool move_bug(int64_t id, int64_t tid);
  [[nodiscard]] bool set_active(int64_t tid);
  [[nodiscard]] bool buy_terrarium(const std::string& kind = "insect");

  Terrarium* _find_terrarium(int64_t tid);
  const Terrarium* _find_terrarium(int64_t tid) const;
  Bug* _find_bug(int64_t id);
  const Bug* _find_bug(int64_t id) const;
  int64_t _count_in(int64_t tid) const;

 private:
  [[nodiscard]] bool _has_room(const Terrarium& t) const;
  // The creature with that id, looked for first at `index` (where it was when a pass began).
  Bug* _bug_near(size_t index, int64_t id);

 public:
  // ---- end terrariums and homes ----

  // ---- coins and furnishing (game_state_economy.cpp) ----
  // Coins move only through spend and earn. spend refuses a negative amount and
  // any amount above the balance; earn ignores amounts below 1.
  static constexpr int64_t CATCH_SOFT_CAP = 25;  // catches per local day at full reward
  static constexpr double SELL_BRED = 2.0;
  static constexpr double SELL_WILD = 0.8;
  static int64_t sell_base(Rarity rarity);  // common 30, rare 80, legendary 220
  static double sell_stage(Stage stage);    // egg 0.3 ... adult 1.0; others 1.0

  [[nodiscard]] bool spend(int64_t amount);
  void earn(int64_t amount);

  // Decor in terrariums and the stock of removed decor.
  int64_t stock(const std::string& item) const;
  // The new entry, or nothing when the terrarium or item is unknown, the item is the
  // water dish, or the coins are short.
  std::optional<DecorEntry> place_decor(int64_t tid, const std::string& item, double x, double z,
                                        double rot = 0.0);
  void move_decor(int64_t tid, int64_t uid, double x, double z, double rot);
  void remove_decor(int64_t tid, int64_t uid);

  // Substrates, bought once for every terrarium.
  [[nodiscard]] bool owns_substrate(const std::string& id) const;
  [[nodiscard]] bool set_substrate(int64_t tid, const std::string& id);

  // Garden zones: true the first time a zone is entered.
  [[nodiscard]] bool discover(const std::string& zone);

  // Desk props (uid 0 in desk_move is the terrarium itself).
  DeskProp desk_add(const std::string& item, double x, double z, double rot);
  void desk_move(int64_t uid, double x, double z, double rot);
  void desk_remove(int64_t uid);

  // Keeping a creature of a known species: tid -1 chooses its home; an explicit tid must
  // exist (no kind or room test). Returns the new record (a copy), or an empty one (id 0).
  Bug add_bug(std::string_view type, int64_t tid = -1, Stage stage = Stage::adult);
  // Coins for a catch; counts the catch toward today's soft cap.
  int64_t catch_reward(const std::string& type);

  Bug get_bug(int64_t id) const;  // empty record when there is none
  int64_t sell_price(const Bug& b) const;
  int64_t bred_price(const Bug& b) const;
  [[nodiscard]] bool is_last_adult(const Bug& b) const;
  int64_t sell_bug(int64_t id);

  // The bag.
  int64_t item_count(const std::string& id) const;
  [[nodiscard]] bool buy_item(const std::string& id);
  [[nodiscard]] bool _take_item(const std::string& id);
  // ---- end coins and furnishing ----

  // ---- lures, traps and items (game_state_items.cpp) ----
  static constexpr double TRAP_TIME = 1800.0;
  static constexpr int64_t TRAP_MAX = 3;

  // Lures laid in the garden that still work (expired ones are dropped first).
  const Json& active_lures();
  // "" when the lure can be laid now, "none" when the bag holds none, "time" outside its
  // dayparts, "unknown" for an id that is not a lure.
  std::string lure_problem(const std::string& id) const;
  [[nodiscard]] bool use_lure(const std::string& id, double x, double z);

  // Pitfall traps: the save data's list itself (malformed records dropped).
  Json& traps();
  // Read-only view for planners: the stored list, or an empty list when it is not one;
  // records are not checked here (read them with the json_get_* helpers).
  const Json& traps() const;
  [[nodiscard]] bool set_trap(double x, double z);
  double trap_left(const Json& trap) const;  // seconds until ready, at least 0
  void remove_trap(int64_t id);

  // Spawn weight of a species: weather and season, and with a ground point also the
  // lures within reach that boost it.
  double spawn_mult(const std::string& type);
  double spawn_mult(const std::string& type, double x, double z);

  [[nodiscard]] bool use_incubator(int64_t id);
  [[nodiscard]] bool use_mite_drops(int64_t tid);
  [[nodiscard]] bool buy_backdrop(int64_t tid);
  // ---- end lures, traps and items ----

  // ---- quests, streak, stats and story (game_state_quests.cpp) ----
  struct QuestRow {
    std::string_view id;
    int64_t goal;
    int64_t reward;
  };
  static constexpr std::array<QuestRow, 3> QUESTS{
      {{"catch", 3, 40}, {"feed", 3, 30}, {"clean", 1, 30}}};
  static constexpr int64_t LOGIN_BASE = 20;
  static constexpr int64_t LOGIN_STEP = 10;
  static constexpr int64_t LOGIN_MAX_DAYS = 7;

  struct LoginState {
    bool ready = false;
    int64_t streak = 1;
    int64_t reward = 0;
  };

  // Date key ("YYYY-MM-DD") of the local day `days_back` days before today.
  std::string day_key(int64_t days_back = 0) const;
  // Today's daily record (the stored one itself), started anew on a new local day.
  Json& daily();
  void quest_progress(const std::string& id, int64_t amount = 1);
  int64_t quest_claimable();
  int64_t claim_quest(const std::string& id);

  LoginState login_state() const;
  static int64_t login_reward(int64_t streak);
  int64_t claim_login();

  // Stats counters only grow; a counter never raised reads 0.
  void stat(const std::string& key, int64_t amount = 1);
  int64_t stat_count(const std::string& key) const;

  // Story chapters.
  [[nodiscard]] bool take_chapter_announcement();
  // (ChapterGoal, EventRecord and EventEffect come from story.h and events.h.)
  std::array<int64_t, 2> goal_progress(const ChapterGoal& goal) const;  // [have capped, need]
  int64_t chapter_index() const;
  [[nodiscard]] bool chapter_done() const;
  int64_t claim_chapter();
  int64_t _announced_ch = -1;
  // ---- end quests, streak, stats and story ----

  // ---- timed events (game_state_events.cpp) ----
  static constexpr double EVENT_FIRST = 900.0;
  static constexpr std::array<double, 2> EVENT_GAP{1800.0, 3600.0};

  // Result of answering a letter; empty (key "") when the answer was refused.
  struct EventOutcome {
    std::string key;
    bool bad = false;
    [[nodiscard]] bool empty() const { return key.empty(); }
  };

  // The pending event, or an empty record (an unknown pending id is cleared).
  const EventRecord& pending_event();
  double perk_bonus(const std::string& id) const;
  void check_events();
  EventOutcome choose_event(const std::string& k);
  [[nodiscard]] bool _event_qualifies(const EventRecord& e) const;
  void _apply_effect(const EventEffect& effect, const std::string& event_id);
  Json& _events();  // the events state, repaired field by field
  // ---- end timed events ----

  // ---- wanted board, weather, photos and moments (game_state_board.cpp) ----
  static constexpr int64_t PHOTO_FIRST_REWARD = 20;

  // This week's wanted board (made anew on a new UTC week or when the stored one is
  // not usable).
  const Json& board();
  int64_t wanted_for(const Bug& b);
  int64_t deliver_wanted(int64_t index, int64_t id);

  int64_t record_photo(const std::string& type, int64_t stars, const std::string& file);
  void add_moment(const std::string& type, const std::string& kind);
  int64_t moments_of(const std::string& type) const;
  // ---- end wanted board, weather, photos and moments ----
};

}  // namespace glim

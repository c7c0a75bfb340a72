/*
 * Turns the command-line switches into one PNG and a process status. begin() parses them, forces
 * daypart, weather and season, sizes the window, stages the game model and queues the run; _run()
 * then carries on over many frames as a task that opens the scene, lets it pose, may benchmark it,
 * captures the window and ends in _finish(). The shot name steers the staging, the scene and the
 * pose, matched by whole name, prefix or substring. The run starts once begin() has queued it and
 * the node is in the tree, whichever comes last. Window, clock and process are reached through the
 * ShotHost.
 */
#include "services/shot.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_root.h"
#include "services/loc.h"
#include "services/perf_hud.h"
#include "services/shot_report.h"
#include "services/transition.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/rule_kinds.h"
#include "state/weather.h"

namespace glim {

namespace {

// Hands out a reference to the pointer, so the constructor and destructor can assign it through
// the call.
Shot*& current() {
  static Shot* s = nullptr;
  return s;
}

// substr() clamps the length, so a text shorter than the prefix compares unequal instead of
// reading past its end.
bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

bool contains(std::string_view s, std::string_view p) {
  return s.find(p) != std::string_view::npos;
}

// The stage is stored by its name because stage() reads it back from the JSON through
// stage_named().
Json staged_bug(const char* type, Stage stage, double hunger, double happy, double growth) {
  return Json::object({{"type", type},
                       {"stage", name_of(stage)},
                       {"hunger", hunger},
                       {"happy", happy},
                       {"growth", growth}});
}

}  // namespace

int64_t ShotHost::ticks_usec() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- switches ----------------------------------------------------------------------------------

Shot::Switches Shot::parse(const std::vector<std::string>& args) {
  // The number given to substr() is the length of the switch: "--shot=desk_egg" loses 7 characters
  // and leaves "desk_egg". Arguments that match no branch are ignored.
  Switches sw;
  for (const std::string& a : args) {
    std::string_view v(a);
    if (starts_with(v, "--shot="))
      sw.shot = a.substr(7);
    else if (starts_with(v, "--out="))
      sw.out = a.substr(6);
    else if (starts_with(v, "--time="))
      sw.time = a.substr(7);
    else if (starts_with(v, "--lang="))
      sw.lang = a.substr(7);
    else if (starts_with(v, "--weather="))
      sw.weather = a.substr(10);
    else if (starts_with(v, "--size="))
      sw.size_text = a.substr(7);
    else if (v == "--nohud")
      sw.no_hud = true;
    else if (v == "--bench")
      sw.bench = true;
    else if (v == "--breakdown")
      sw.breakdown = true;
  }
  // A bare "--size=" still sets size_text, to an empty text, so it counts as a bad size and not as
  // an absent one.
  if (sw.size_text) {
    const std::optional<glm::ivec2> s = parse_size(*sw.size_text);
    sw.size_bad = !s;
    // parse_size() gives both sides or neither, so later code may test size.x > 0 alone to learn
    // whether a size was given.
    sw.size = s.value_or(glm::ivec2(0, 0));
  }
  return sw;
}

// Splits at the first "x". In "12x34x56" the height text is "34x56", which the digit check
// refuses.
std::optional<glm::ivec2> Shot::parse_size(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view s) -> std::optional<int> {
    // At most five digits means at most 99999, which fits an int, so the result of from_chars()
    // needs no check. Signs and spaces fail the digit test below.
    if (s.empty() || s.size() > 5) return std::nullopt;
    for (char c : s)
      if (c < '0' || c > '9') return std::nullopt;
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    if (v < MIN_SIDE || v > MAX_SIDE) return std::nullopt;
    return v;
  };
  const std::optional<int> w = number(text.substr(0, x));
  const std::optional<int> h = number(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return glm::ivec2(*w, *h);
}

bool Shot::safe_name(std::string_view name) {
  return !contains(name, "/") && !contains(name, "\\") && !contains(name, "..");
}

// The names are matched whole here, not by prefix: "desk_tutorial" is in neither list and gets the
// six default adults. The three numbers of an entry are hunger, happy and growth.
Json Shot::bug_specs(std::string_view name) {
  if (name == "desk_egg" || name == "desk_larva" || name == "desk_pupa" || name == "desk_adult" ||
      name == "inventory_life")
    return Json::array({staged_bug("butterfly", Stage::egg, 100, 100, 62),
                        staged_bug("butterfly", Stage::larva, 74, 81, 55),
                        staged_bug("butterfly", Stage::pupa, 100, 100, 30),
                        staged_bug("butterfly", Stage::adult, 86, 90, 72),
                        staged_bug("ladybug", Stage::larva, 66, 70, 20),
                        staged_bug("ladybug", Stage::egg, 100, 100, 15)});
  if (name == "desk_snake")
    return Json::array({staged_bug("snake", Stage::adult, 80, 84, 40),
                        staged_bug("snake", Stage::egg, 100, 100, 40)});
  return Json::array({staged_bug("butterfly", Stage::adult, 82, 88, 45),
                      staged_bug("ladybug", Stage::adult, 64, 76, 70),
                      staged_bug("bee", Stage::adult, 22, 41, 15),
                      staged_bug("stag_beetle", Stage::adult, 90, 92, 95),
                      staged_bug("snail", Stage::adult, 55, 60, 30),
                      staged_bug("lizard", Stage::adult, 70, 80, 20)});
}

std::string Shot::scene_for(std::string_view name) {
  // This must come before the "menu" prefix test, which would otherwise keep the start scene.
  // Names without a known prefix, such as "catch" or "inventory", end at the garden.
  if (name == "menu_backdrop") return Transition::GARDEN;
  if (starts_with(name, "room")) return Transition::ROOM;
  if (starts_with(name, "desk")) return Transition::DESK;
  if (starts_with(name, "menu")) return "";
  return Transition::GARDEN;
}

glm::ivec2 Shot::output_size(glm::ivec2 captured, glm::ivec2 size) {
  // An explicit size wins over the shape of the capture, even if that stretches the picture.
  if (size.x > 0 && size.y > 0) return size;
  if (captured.x <= 0 || captured.y <= 0) return captured;
  const double ratio = double(captured.x) / double(captured.y);
  const double wanted = double(OUT_SIZE.x) / double(OUT_SIZE.y);
  // A 2340x1080 capture has the ratio 2.167 of OUT_SIZE and is written at 1560x720; a 1920x1080
  // one has 1.778 and keeps its size.
  return std::abs(ratio - wanted) <= 0.01 ? OUT_SIZE : captured;
}

// Has to agree with what _window() ends with: the given size, else 1560x720 headless and 2340x1080
// on a display. It parses the arguments itself, so it works without a Shot object.
glm::ivec2 Shot::opening_size(const std::vector<std::string>& args, bool headless) {
  const Switches sw = parse(args);
  if (sw.shot.empty()) return {0, 0};
  if (sw.size.x > 0) return sw.size;
  return headless ? OUT_SIZE : glm::ivec2(OUT_SIZE.x * 3 / 2, OUT_SIZE.y * 3 / 2);
}

void Shot::stage(GameState& gs, std::string_view name, glm::ivec2 size) {
  const Json specs = bug_specs(name);
  // The reset comes first because the steps below edit the state it leaves.
  gs.reset_for_screenshots(specs);
  SaveData& d = gs.data;
  const bool sized = size.x > 0 && size.y > 0;
  if (sized && !contains(name, "clean") && !d.terrariums.empty()) {
    (void)gs.set_glass(1, 100.0);
    d.terrariums.front().clean = 100.0;
  }
  // Marks the stage of each staged creature as discovered; a missing or unknown stage name counts
  // as adult.
  for (const Json& s : specs)
    (void)gs.discover_stage(
        eng::json_get_string(s, "type", ""),
        stage_named(eng::json_get_string(s, "stage", "adult")).value_or(Stage::adult));
  if (starts_with(name, "tutorial") || starts_with(name, "desk_tutorial")) d.tutorial_done = false;
  if (name == "menu_notebook") {
    // Runs after the discovery loop, so these assignments replace the stages it recorded, for
    // example for the bee of the default list.
    for (const char* t : {"bee", "firefly", "stag_beetle", "dragonfly", "snail"}) {
      FoundEntry& f = d.found[t];
      f.n = 1;
      f.first = 0.0;
      f.stages = {Stage::adult};
    }
    FoundEntry& b = d.found["butterfly"];
    b.n = 3;
    b.first = 0.0;
    b.stages = {Stage::adult, Stage::egg, Stage::larva, Stage::pupa};
    b.bred = 2;
    d.found["ladybug"].stages = {Stage::adult, Stage::egg, Stage::larva};
  }
  if (name == "catch" || name == "caught" || name == "catch_snake" || name == "catch_lizard") {
    // The size test makes resize() only ever shrink the list; without it a shorter list would be
    // padded with default creatures.
    if (d.bugs.size() > 5) d.bugs.resize(5);
    // The place left for the catch stays free: no creature kept is fed enough to lay an egg
    // into it while the shot runs (slow software frames give it minutes).
    for (Bug& b : d.bugs) b.hunger = std::min(b.hunger, GameState::BREED_HUNGER);
  }
  if (starts_with(name, "room_setup")) {
    // Only the exact name "room_setup_tank" has the desk in place; other names with this prefix
    // start with neither desk nor tank.
    d.setup.desk = name == "room_setup_tank";
    d.setup.tank = false;
  }
  if (starts_with(name, "desk_tutorial") && d.bugs.size() > 1) d.bugs.resize(1);
}

// --- the service -------------------------------------------------------------------------------

Shot::Shot(ShotHost& host, GameState* state, Loc* loc, PerfHud* hud, eng::UiRoot* ui)
    : eng::Node("Shot"), _host(host), _state(state), _loc(loc), _hud(hud), _ui(ui) {
  // The first living Shot stays the instance; a second one leaves the pointer alone.
  if (!current()) current() = this;
  set_process_mode(eng::ProcessMode::Always);
}

Shot::~Shot() {
  // Only the registered Shot clears the pointer, so destroying a second one does not take away the
  // instance.
  if (current() == this) current() = nullptr;
}

Shot* Shot::instance() {
  return current();
}

std::string Shot::out_path(std::string_view name) const {
  if (!_sw.out.empty()) return _sw.out;
  return eng::path_join(_host.data_dir(), "shot_" + std::string(name) + ".png");
}

void Shot::_print(const std::string& line) {
  if (hooks.print) {
    hooks.print(line);
    return;
  }
  std::fputs((line + "\n").c_str(), stdout);
  // Flushed at once, so the line is out before _finish() goes on to end the game.
  std::fflush(stdout);
}

bool Shot::begin() {
  _sw = parse(_host.user_args());
  GameState* gs = _state ? _state : GameState::instance_or_null();
  Loc* loc = _loc ? _loc : Loc::global();
  // 1. The switches that act in normal play too.
  if (_sw.time) {
    // An unknown name leaves forced_daypart as it was, so in screenshot mode the day default below
    // still applies.
    if (std::optional<Daypart> dp = daypart_named(*_sw.time))
      BugDB::forced_daypart = dp;
    else
      eng::log_error("[services] --time=" + *_sw.time + " is no daypart; the clock decides");
  }
  if (_sw.lang && loc) {
    loc->lang = *_sw.lang;  // unchecked: the texts fall back to English for an unknown code
    loc->_load_extra();
    loc->apply_font();
  }
  if (_sw.weather) Weather::forced = *_sw.weather;
  // 2. Without a shot name the harness stays idle.
  if (_sw.shot.empty()) {
    // Without a shot name a bad size is only logged and the game plays on; with one it ends the
    // run below.
    if (_sw.size_bad)
      eng::log_error("[services] --size=" + *_sw.size_text + " ignored: no --shot=");
    return true;
  }
  if (!safe_name(_sw.shot)) {
    _print("[services] refusing the shot name \"" + _sw.shot +
           "\": it may not hold \"/\", \"\\\" or \"..\"");
    // Status 2 stands for a refused switch, while _finish() reports a failed picture as 1.
    _host.quit(2);
    return false;
  }
  if (_sw.size_bad) {
    _print("[services] refusing --size=" + *_sw.size_text + ": give WxH, whole numbers from " +
           std::to_string(MIN_SIDE) + " to " + std::to_string(MAX_SIDE));
    _host.quit(2);
    return false;
  }
  // A run that ends before the picture is written (the window closed, a signal) fails too.
  _host.set_exit_status(1);
  // 3. Defaults of screenshot mode.
  if (!BugDB::forced_daypart) BugDB::forced_daypart = Daypart::day;
  if (Weather::forced.empty()) Weather::forced = "clear";
  if (Weather::forced_season.empty()) Weather::forced_season = "summer";
  // 4. The window.
  _window();
  // 5-12. The staged game.
  if (gs) stage(*gs, _sw.shot, _sw.size);
  // 13. Lay out as on a phone with a notch and a home bar.
  if (hooks.fake_insets) hooks.fake_insets(108.0f, 0.0f, 108.0f, 38.0f);
  // 14. The run starts at the end of this frame.
  _queued = true;
  // If the node was already in the tree, its on_enter_tree() ran while _queued was still false and
  // did nothing, so it is called again here.
  if (is_inside_tree()) on_enter_tree();
  return true;
}

void Shot::_window() {
  if (_sw.size.x > 0) {
    _host.set_window_size(_sw.size);
    _host.set_content_size({0, 0}, 1.0f);
    _host.set_resizable(false);
    return;
  }
  _host.set_window_size(OUT_SIZE);
  _host.set_content_size(RENDER_SIZE, UI_SCALE);
  if (_host.headless()) return;
  // Grows the size the window reports, not the one asked for: 1560x720 becomes 2340x1080, equal to
  // RENDER_SIZE. output_size() later brings the capture back to 1560x720.
  const glm::ivec2 now = _host.window_size();
  _host.set_window_size({now.x * 3 / 2, now.y * 3 / 2});
  _host.set_resizable(false);
}

void Shot::on_enter_tree() {
  // _queued holds the run back until begin() has staged the game; _started keeps a node that
  // leaves and re-enters the tree from running twice.
  if (!_queued || _started) return;
  _started = true;
  eng::Node::start(_run());
}

eng::Task Shot::_frames(int n) {
  co_await eng::frames(n);
}

// Writes *why only when it returns true. The start scene needs no transition, so it passes even
// when there is none.
bool Shot::_scene_missing(const std::string& name, std::string* why) const {
  const std::string path = scene_for(name);
  if (path.empty()) return false;  // the start scene
  Transition* tr = Transition::instance();
  if (!tr) {
    *why = "there is no scene transition to open " + path;
    return true;
  }
  if (!tr->knows(path) || tr->placeholder(path)) {
    *why = "the scene " + path + " is not built yet";
    return true;
  }
  return false;
}

void Shot::_finish(const std::string& name, const std::string& path, glm::ivec2 size, int err) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, "SHOT %s -> %s (%dx%d) err=%d", name.c_str(), path.c_str(), size.x,
                size.y, err);
  // Set before the line is printed and the game is told to quit, so a print hook can already read
  // last_error().
  _last_err = err;
  _print(buf);
  _host.quit(err == OK ? 0 : 1);
}

void Shot::_hide_hud(eng::Node* scene) {
  // The scene's interface layers: controls under the scene itself, and the layers of the
  // window's interface below the services' own (the review and this overlay at 90, the
  // curtain at 100).
  std::vector<eng::Node*> stack{scene};
  while (!stack.empty()) {
    eng::Node* n = stack.back();
    stack.pop_back();
    if (auto* c = dynamic_cast<eng::Control*>(n)) {
      c->set_visible(false);
      continue;  // an interface layer: nothing inside it is searched
    }
    for (const auto& k : n->children()) stack.push_back(k.get());
  }
  if (!_ui) return;
  for (size_t i = 0; i < _ui->layer_count(); ++i) {
    eng::Control* layer = _ui->layer_at(i);
    if (!layer || !layer->is_visible()) continue;
    if (std::find(hooks.service_layers.begin(), hooks.service_layers.end(), layer->name()) !=
        hooks.service_layers.end())
      continue;
    layer->set_visible(false);
  }
}

// Each way out goes through _finish(), so a run that gets to its end prints one SHOT line and asks
// the host to quit.
eng::Task Shot::_run() {
  co_await eng::next_frame();
  // 1. The life-stage set poses the inventory.
  const std::string name = _sw.shot == "inventory_life" ? "inventory" : _sw.shot;
  const std::string path = out_path(name);
  std::string why;
  if (_scene_missing(name, &why)) {
    _print("[services] shot " + name + " cannot be taken: " + why);
    _finish(name, path, {0, 0}, NO_SCENE);
    co_return;
  }
  // 2. The scene.
  Transition* tr = Transition::instance();
  if (name == "menu_backdrop") {
    co_await _frames(5);
    // The callback switches on backdrop mode while the scene is being opened, since set_menu_bg()
    // has to act before the scene enters the tree.
    const bool ok = tr->open_first(Transition::GARDEN, [](eng::Node& scene) {
      if (auto* s = dynamic_cast<ShotScene*>(&scene)) (void)s->set_menu_bg(true);
    });
    if (!ok) {
      _finish(name, path, {0, 0}, NO_SCENE);
      co_return;
    }
  } else if (const std::string scene = scene_for(name); !scene.empty()) {
    if (!tr->open_first(scene)) {
      _finish(name, path, {0, 0}, NO_SCENE);
      co_return;
    }
  }
  // 3-5. Let it settle, pose it, let it settle again.
  co_await _frames(20);
  if (name != "menu_backdrop" && tr) {
    if (auto* poser = dynamic_cast<ShotScene*>(tr->current_scene()))
      co_await poser->shot_prepare(name);
  }
  co_await _frames(40);
  // 6. Without the interface.
  if (_sw.no_hud) {
    _hide_hud(tr ? tr->current_scene() : nullptr);
    co_await _frames(3);
  }
  // 7. The benchmark.
  if (_sw.bench) co_await _bench();
  // 8. The next drawn frame.
  co_await _host.frame_drawn();
  // Must follow frame_drawn() without another wait, or the picture would no longer be of the frame
  // just finished.
  eng::Image img = _host.window_image();
  if (img.empty()) {
    _print("[services] shot " + name + ": the window gave no picture");
    _finish(name, path, {0, 0}, NO_PICTURE);
    co_return;
  }
  // 9. The resize rule.
  const glm::ivec2 want = output_size({img.width(), img.height()}, _sw.size);
  if (want.x != img.width() || want.y != img.height()) img = img.resized_lanczos(want.x, want.y);
  // 10. The file, the line, the end.
  const bool written = img.save_png(path);
  // The size reported is the one after resizing, as img was replaced above.
  _finish(name, path, {img.width(), img.height()}, written ? OK : CANT_WRITE);
}

eng::Task Shot::_bench() {
  const int cap = _host.frame_cap();
  const bool vsync = _host.vsync();
  // With vertical sync and the cap off, frame time reflects the work done and not the wait for the
  // display.
  _host.set_vsync(false);
  _host.set_frame_cap(0);
  // The warm-up frames pass before t0 is read, so the cost of settling stays out of the mean.
  co_await _frames(WARM_FRAMES);
  std::map<std::string, double> sums;
  const int64_t t0 = _host.ticks_usec();
  PerfHud* hud = _hud ? _hud : PerfHud::instance();
  for (int i = 0; i < BENCH_FRAMES; ++i) {
    co_await eng::next_frame();
    // Without an overlay the frames are still waited for, so frame_ms stays valid while the
    // sampled figures print as zero.
    if (!hud) continue;
    for (const auto& [k, v] : hud->sample()) sums[k] += v;
  }
  // Microseconds over the whole loop become milliseconds per frame: 480000 over 240 frames gives
  // 2.00.
  const double frame_ms = double(_host.ticks_usec() - t0) / 1000.0 / BENCH_FRAMES;
  for (auto& [k, v] : sums) v /= BENCH_FRAMES;
  const double peak = hud ? double(hud->ram_peak_bytes()) / 1048576.0 : 0.0;
  _print(bench_line(_sw.shot == "inventory_life" ? "inventory" : _sw.shot, frame_ms, sums, peak));
  if (_sw.breakdown) {
    // Outside a tree the root is null; the walks then find nothing and the lines print zero
    // counts.
    eng::Node* root = tree() ? tree()->root() : nullptr;
    print_breakdown(root);
    co_await run_ablation(root);
  }
  (void)vsync;
  _host.set_vsync(true);
  _host.set_frame_cap(cap);
}

void Shot::print_breakdown(eng::Node* root) {
  for (const std::string& line : breakdown_lines(root, kinds())) _print(line);
}

ShotKinds Shot::kinds() const {
  ShotKinds k;
  k.is_creature = hooks.is_creature;
  k.is_icon = hooks.is_icon;
  k.is_picture = hooks.is_picture;
  return k;
}

eng::Task Shot::run_ablation(eng::Node* root) {
  ShotKinds k = kinds();
  // The counts come from the last frame's statistics, so a few frames must pass before each
  // reading.
  co_await _frames(3);
  const int64_t base_2d = canvas_draw_calls();
  co_await _frames(3);
  const PassCounts base_3d = pass_counts();
  // One kind is hidden at a time and shown again before the next, so each line compares against
  // the same base and the effects do not add up.
  for (const Kind3D kind : KINDS_3D) {
    std::vector<eng::Weak<eng::Node>> hidden = hide_3d(root, kind, k);
    co_await _frames(3);
    _print(ablate_3d_line(kind, int(hidden.size()), base_3d, pass_counts()));
    show_again(hidden);
  }
  for (const Kind2D kind : KINDS_2D) {
    std::vector<eng::Weak<eng::Node>> hidden = hide_2d(root, kind, k);
    co_await _frames(3);
    _print(ablate_2d_line(kind, int(hidden.size()), base_2d, canvas_draw_calls()));
    show_again(hidden);
  }
}

}  // namespace glim

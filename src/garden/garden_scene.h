// Does: the garden scene ("scenes/garden"), built in code when it enters the tree: the daypart's
//   sky, sun and fog, the wide ground, the grass tiles that follow the player, the fenced back
//   garden with its lists, the walker with the hand net in view, the streamed world cells and
//   the yard creatures; every frame it drives the walker, streams the cells, follows the zone
//   the player is in and leaves through the house door. Its interface (garden_ui.cpp): the
//   joystick, the action buttons, the top bar, the toast, the catch marker, the popups and the
//   collection; touches no control took reach the walker and the tap picking. The net catch
//   (garden_catch.cpp): the home check, the timing bar, the swing, keeping, paying and the
//   caught popup, which trap and dip catches open through _give. Its Methods node holds the
//   flip stones, pitfall traps and the dip net; the weather look, lures and the garden tutorial
//   are members here (garden_weather*, garden_methods_tutorial). Rare creatures hide behind
//   trail signs (GardenRares) and photo mode (GardenPhoto) holds the walker still while it is
//   on. Also the menu backdrop mode: a slowly swaying view with no interface, input or sound
//   change, and the staging of every garden screenshot (garden_shots.cpp).
// Needs: the main thread; the game model (the global one unless given); the sound, device,
//   texts and transition services when they exist (each is optional); an interface root in the
//   tree (ui_root, found at opening when unset) for the interface: without one the scene runs
//   without it.
#pragma once

#include <array>
#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "art/creature.h"
#include "engine/core/rng.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/render/nodes.h"
#include "engine/scene/node3d.h"
#include "engine/scene/task.h"
#include "engine/scene/tween.h"
#include "engine/scene/weak.h"
#include "engine/ui/control.h"
#include "garden/backyard.h"
#include "garden/garden_hooks.h"
#include "garden/garden_photo.h"
#include "garden/garden_rares.h"
#include "garden/walker.h"
#include "garden/world.h"
#include "services/poll.h"
#include "services/shot.h"
#include "state/save_data.h"

namespace eng {
class Button;
class Control;
class DrawList;
class Label;
class PanelContainer;
class UiRoot;
struct UiTouch;
}  // namespace eng

namespace glim {

class CatchBar;
class GameState;
class Joystick;
class Methods;
class Transition;

// The look of one daypart: sky, sun, ambient light, exposure and fog colour.
struct DaypartLook {
  glm::vec3 sky_top, sky_horizon, ground_horizon, ground_bottom;
  float sun_disc;      // degrees the sun's glow reaches
  float sun_x, sun_y;  // turns about x and the up axis, degrees
  glm::vec3 sun_color;
  float sun_energy, ambient, exposure;
  glm::vec3 fog_color;
};

class GardenScene : public eng::Node3D, public ShotScene, public ToastHost {
 public:
  static constexpr int BUG_COUNT = 9;
  static constexpr float GRASS_TILE = 2.0f;
  static constexpr int GRASS_HALF = 3;
  static constexpr int GRASS_SIDE = 2 * GRASS_HALF + 1;
  static constexpr int DENSE_CLUMPS = 420, SPARSE_CLUMPS = 110;
  static constexpr int MASKS = 16;
  static constexpr float NET_CELLS = 30.0f;
  static constexpr uint64_t SEED = 21;
  static constexpr float CATCH_RANGE = GardenWalkArea::CATCH_RANGE;
  static constexpr float WALKER_Y = 0.045f;
  static constexpr float FLY_MIN = 0.35f, FLY_MAX = 0.85f;
  static constexpr float YARD_MARGIN = 0.8f;  // yard creatures keep this far inside the fence
  static constexpr float FLOWER_START = 0.75f;
  static constexpr float FLOWER_JITTER = 0.6f;
  static constexpr float CELL_JITTER = 0.5f;
  static constexpr float TAP_PICK = 110.0f;  // px
  static constexpr float LEGEND_HOLD = 2.4f;
  static constexpr float GROUND = 160.0f;
  static constexpr float FOG_START = 25.0f, FOG_END = 110.0f, FOG_DENSITY = 0.35f;
  static constexpr float SHADOW_RANGE = 10.0f;
  // The menu backdrop's pose and sway.
  static constexpr glm::vec2 BACKDROP_AT{1.6f, 7.6f};
  static constexpr float BACKDROP_YAW = 0.12f, BACKDROP_SWAY = 0.32f, BACKDROP_RATE = 0.12f;
  static constexpr float BACKDROP_PITCH = -8.0f;

  static const DaypartLook& look(const std::string& daypart);  // unknown: the day look

  // null: the global game model.
  explicit GardenScene(GameState* state = nullptr);
  ~GardenScene() override;

  // ---- state set up at opening ----
  bool menu_bg = false;  // set by the screenshot harness before the scene enters the tree
  float _t = 0.0f;
  eng::Rng rng{SEED};
  std::shared_ptr<eng::Environment> _env;
  eng::DirectionalLight3D* _sun = nullptr;
  std::shared_ptr<eng::ShaderMaterial> _grass_mat;
  eng::MultiMeshPtr _dense, _sparse;
  std::array<eng::MultiMeshInstance3D*, GRASS_SIDE * GRASS_SIDE> _tiles{};
  glm::ivec2 _grass_center{1 << 30, 1 << 30};  // no player stands here: the first update lays all
  int grass_moves = 0;                         // times the tiles were laid out
  std::vector<glm::vec4> _masks;               // what the grass shader was last given
  Backyard yard;
  SharedObstacles obstacles;
  std::vector<WallSegment> segments;
  std::vector<glm::vec3> flower_spots;
  Walker walker{GARDEN_WALK};
  eng::Node3D* _net_pivot = nullptr;
  eng::Node3D* _net_ring = nullptr;
  eng::Node3D* bugs_root = nullptr;
  World* world = nullptr;
  std::unique_ptr<GardenHooks> hooks;
  eng::Weak<Bug3D> _catch_bug;  // the creature being caught (null once it freed itself)
  bool catch_on = false;        // from a catch's start to its end (the caught popup's OK)
  bool ui_ready = false;        // the interface exists
  // What the catch marker and the net button show this frame (the interface draws them).
  bool marker_shown = false;
  glm::vec2 marker_at{0.0f};
  bool net_enabled = false;
  std::string _zone = "yard";
  std::string _daypart = "day";
  bool leaving = false;
  // The last toast asked for and its hold.
  std::string _toast_text;
  float _toast_hold = 0.0f;

  [[nodiscard]] eng::Node3D* player() const { return walker.player(); }
  [[nodiscard]] eng::Camera3D* cam() const { return walker.cam(); }
  [[nodiscard]] bool opened() const { return _opened; }

  // ---- looks ----
  void _apply_daypart(const std::string& dp);
  void _set_grass_masks(const std::vector<GrassMask>& rects);
  void _update_grass();
  [[nodiscard]] static eng::SurfaceArrays _blade_clump();
  [[nodiscard]] eng::MultiMeshPtr _grass_mm(int count) const;
  [[nodiscard]] static eng::SurfaceArrays _net_bag(float r, float depth);
  void _build_player();
  void _build_net();

  // ---- creatures, zones and exits ----
  Bug3D* _spawn_bug(const std::string& type = "");
  Bug3D* spawn_creature(const std::string& type, glm::vec3 at, const GroundRect& area,
                        const SharedObstacles& circles, CellId cell);
  [[nodiscard]] static bool catchable(const Bug3D& b);
  [[nodiscard]] Bug3D* nearest_bug() const;
  // The catchable creature under a tap point, within 110 px on screen; null when none.
  [[nodiscard]] Bug3D* _pick_at(glm::vec2 screen) const;
  // A tap the walker handed over: catch, walk up to a creature, or walk to the ground point.
  void _tap(glm::vec2 screen);
  void _update_marker();
  // The catchable creature in view with the smallest distance below limit; null when none.
  [[nodiscard]] Bug3D* _closest(float limit,
                                const std::function<float(glm::vec3 point)>& distance) const;
  [[nodiscard]] static float _ground_y(const std::string& type);
  void world_changed();
  void _zone_check();
  [[nodiscard]] static float _hdist(glm::vec3 a, glm::vec3 b);
  [[nodiscard]] static glm::vec3 _bug_point(const Bug3D& b);
  [[nodiscard]] std::vector<Bug3D*> bugs() const;
  void _go_room();
  void _go_desk();

  // ---- the interface (garden_ui.cpp) ----
  static constexpr float TOAST_HOLD = 1.2f, TOAST_FADE = 0.5f;
  static constexpr float TOAST_W = 720.0f, TOAST_RISE = 150.0f;  // top: this far above the middle
  static constexpr float TOP_Y = 20.0f, TOP_GAP = 10.0f, TOP_BTN = 76.0f;
  static constexpr float NET_SIZE = 156.0f, NET_ICON = 64.0f;
  static constexpr float JAR_H = 56.0f, JAR_MIN_W = 120.0f;
  static constexpr float MARKER_R = 46.0f, MARKER_PULSE = 4.0f, MARKER_RATE = 0.004f;
  static constexpr float MARKER_ARC = 0.7f;
  static constexpr float INVENTORY_EDGE = 24.0f;
  static constexpr int INVENTORY_COLUMNS = 5;
  eng::UiRoot* ui_root = nullptr;   // found in the tree at opening when unset
  eng::Control* ui = nullptr;       // the interface layer
  eng::Control* ui_base = nullptr;  // the root control of the interface, rebuilt whole
  eng::Control* marker = nullptr;   // the catch marker, drawn at marker_at
  eng::Control* tut_overlay = nullptr;
  eng::Control* safe = nullptr;
  Joystick* joystick = nullptr;
  eng::Button* net_btn = nullptr;
  eng::Button* desk_btn = nullptr;
  eng::Button* lure_btn = nullptr;
  eng::Button* photo_btn = nullptr;
  eng::Label* hint = nullptr;  // the area pill's text
  eng::Control* area_pill = nullptr;
  eng::Button* _quest_btn = nullptr;
  eng::Button* _mail_btn = nullptr;
  eng::PanelContainer* coin_pill = nullptr;
  eng::Button* jar_btn = nullptr;
  eng::Label* toast = nullptr;
  eng::Control* catch_layer = nullptr;
  CatchBar* catch_bar = nullptr;
  eng::Control* tut_panel = nullptr;
  eng::Label* tut_text = nullptr;
  eng::Control* popup = nullptr;       // the caught popup or the collection; visible while open
  eng::Control* popup_root = nullptr;  // the shared dialogs open here
  int ui_builds = 0;
  std::shared_ptr<eng::Tween> _toast_tween;  // the running toast's wait and fade

  void _build_ui();
  void _rebuild_ui();
  void _toast(const std::string& text, double hold = TOAST_HOLD) override;
  void _refresh_mail();
  void _on_quests_changed();
  void _refresh_jar();
  void _clear_popup();
  void _backdrop();
  void _open_inventory();
  // Clears the popup layer, shows it with the backdrop and returns a safe-area root named
  // `name` for the popup's content; null without an interface.
  eng::Control* _open_popup(const char* name);
  [[nodiscard]] bool popup_open() const;
  // The walker stands still and scene touches are ignored while this holds.
  [[nodiscard]] bool busy() const;
  // A touch no control took: the walker's drag-look and taps, the taps' picking.
  void _on_touch(const eng::UiTouch& ev);
  // Interface units to the camera view's pixels and back.
  [[nodiscard]] float _view_scale() const;
  void _draw_marker(eng::DrawList& dl) const;
  // The current area's name on the area pill.
  void _refresh_area();

  // ---- the net catch (garden_catch.cpp) ----
  static constexpr float AIM_MIN_D = 0.3f, AIM_LIFT = 8.0f, AIM_LOW = -70.0f, AIM_HIGH = -10.0f;
  static constexpr float TUTORIAL_ZONE = 0.34f, TUTORIAL_SPEED = 0.6f;
  static constexpr float SURPRISE_ZONE = 1.6f, SURPRISE_SPEED = 0.8f;
  static constexpr double SWING_HIT = 0.26, CAUGHT_DELAY = 0.5, RESPAWN_DELAY = 4.0;
  static constexpr float NEED_HOME_HOLD = 2.6f;
  static constexpr glm::vec3 NET_HOME{0.2f, -0.38f, -0.62f};
  static constexpr float CATCH_PANEL_W = 760.0f, CATCH_PANEL_TOP = 250.0f,
                         CATCH_PANEL_BOTTOM = 28.0f;
  float _free_pitch = GARDEN_WALK.pitch;  // the look pitch before the catch
  // What the bar's modifiers read; later garden features set them.
  std::string weather_now = "clear";  // the hour's weather kind
  int swings = 0;                     // net swings so far
  std::shared_ptr<eng::Tween> _swing_tween;

  // Starts a catch on b (null does nothing); a creature with no home to go to is refused with
  // a toast and left as it was.
  void start_catch(Bug3D* b);
  // The swing of a touch on the catch layer; ends once the outcome shows.
  eng::Task _on_catch_tap();
  void _end_catch();
  // Moves the net toward b and returns when it reaches the hit point.
  eng::Task _swing(Bug3D* b);
  void _respawn_later();
  // The caught popup. `kept` false: the creature found no room (the catch still paid).
  void _show_caught(const std::string& type, int64_t reward = 0, int64_t tid = 1,
                    const std::vector<std::string>& danger = {}, bool kept = true);
  // Keeps a creature caught by a trap or the dip net: keeps it, pays, reports and shows it.
  void _give(const std::string& type, const std::string& how, Stage stage = Stage::adult);
  // The bug_caught report after add_bug for record.
  void _report_catch(const std::string& type, const Bug& record, const std::string& how = "",
                     Stage stage = Stage::adult);
  // The refusal text for a species whose home kind has no room ("" when it has room).
  [[nodiscard]] std::string _no_room_text(const std::string& type) const;
  void _build_catch_layer(eng::Control* parent);

  // The camera button's press: photo mode takes over the view.
  void _enter_photo();

  // ---- stones, traps and the dip net (garden_methods*.cpp) ----
  Methods* methods = nullptr;

  // ---- weather looks and lures (garden_weather*.cpp) ----
  std::string _weather = "clear";  // the kind read when the garden opened
  eng::Node3D* _rain = nullptr;
  void _setup_weather();
  void _open_lures();
  void _use_lure(const std::string& id);
  eng::Node3D* _place_lure_node(const std::string& id, glm::vec3 at);
  // The legal ground point `ahead` metres before the player, on the near side of any wall.
  [[nodiscard]] glm::vec3 _lay_point(float ahead) const;

  // ---- the garden tutorial and rare-creature marks (garden_methods_tutorial.cpp) ----
  static constexpr glm::vec4 TUT_GOLD{1.0f, 0.86f, 0.4f, 1.0f};
  static constexpr glm::vec4 RARE_BLUE{0.6f, 0.85f, 1.0f, 1.0f};
  static constexpr glm::vec4 RARE_GOLD{1.0f, 0.84f, 0.35f, 1.0f};
  static constexpr glm::vec3 TUT_BUG_AT{0.7f, WALKER_Y, 2.7f};
  static constexpr float TUT_AREA = 1.6f;    // m, side of the tutorial ladybug's square
  static constexpr float RARE_RANGE = 9.0f;  // m
  eng::Weak<Bug3D> _tut_bug;
  void _start_tutorial();
  [[nodiscard]] Bug3D* _tut_target();
  void _update_tutorial();
  void _build_tutorial_panel(eng::Control* parent);
  void _refresh_tutorial();
  void _draw_tutorial(eng::DrawList& dl);
  void _draw_rare(eng::DrawList& dl);
  // The rare and legendary creatures in view within RARE_RANGE, not caught and not hidden.
  [[nodiscard]] std::vector<Bug3D*> _rare_to_mark() const;
  void _arrow(eng::DrawList& dl, glm::vec2 tip, glm::vec2 dir, glm::vec4 color);
  void _ring_around(eng::DrawList& dl, eng::Control* button, float pulse, glm::vec4 color);
  [[nodiscard]] bool _popup_open();

  [[nodiscard]] GameState& gs() const { return *_gs; }

  // ---- hidden rare creatures and photo mode ----
  std::unique_ptr<GardenRares> rares;  // hides rare spawns behind trail signs
  std::unique_ptr<GardenPhoto> photo;  // the camera; `photo->_photo_mode` while it is on
  // ---- end hidden rare creatures and photo mode ----

  // ---- the screenshot harness (garden_shots.cpp) ----
  // Stages the named shot: the player's pose, creatures, items, traps and open panels.
  eng::Task shot_prepare(std::string name) override;
  // The stone, trap, dip and gear shots.
  eng::Task _shot_methods(std::string name);
  // Whether the game runs under the screenshot harness.
  [[nodiscard]] static bool shot_mode();
  static constexpr glm::vec2 SHOT_AT{-5.6f, 2.5f};  // the catch and collection shots
  static constexpr float SHOT_YAW = 0.9f;
  static constexpr glm::vec2 SHOT_START{1.6f, 7.6f};  // where most named shots start
  static constexpr float SHOT_START_YAW = 0.12f;
  static constexpr uint64_t SHOT_SEED = 4;  // shot_rng's seed and the staging's own draws
  // Under the harness the catch's zone centre comes from here, seeded at every opening, so a
  // staged catch looks the same on every run whatever the frames before it drew.
  eng::Rng shot_rng{SHOT_SEED};
  bool set_menu_bg(bool on) override {
    menu_bg = on;
    return true;
  }
  // ---- end of the screenshot harness ----

  // Puts the garden into the transition's scene registry in place of its placeholder.
  static void register_in(Transition& transition);

 protected:
  void on_enter_tree() override;
  void on_process(double dt) override;
  void on_exit_tree() override;

 private:
  void _claim_window_environment();
  std::shared_ptr<eng::Environment> _window_env;
  bool _lent_env = false;
  void _build_world();
  void _build_ground();
  void _build_grass();
  void _backdrop_frame(double dt);
  void _connect_signals();
  void _separate();

  GameState* _gs;
  bool _opened = false;
};

}  // namespace glim

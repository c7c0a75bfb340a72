// Does: the desk scene ("scenes/desk"), the close-up care screen: the active terrarium on a
//   wooden desk before a plastered wall, lit by a low sun and a desk lamp, with the movable desk
//   props around it and a camera that glides between fixed poses or follows a creature. It
//   builds the terrarium shell once and its contents for the terrarium shown, spreads saved
//   decor apart, places the creatures clear of decor and of each other, and runs life in the
//   tank every frame: growth, drinking at the dish, meals, hearts, separation, the glass
//   smudge, droppings, dish level, condensation and heat; it drops food and hands it to the
//   creature that wants it most. In edit mode it places, drags, turns and removes decor and
//   desk props and changes the substrate; it sells live-food cultures, terrariums and tools.
//   It runs the desk's part of the first-play tutorial and draws the marks over the 3D view;
//   under the screenshot harness it stages each desk shot (desk_shots.cpp).
// Does not: save by itself except where the rules ask (moved props, spread
//   decor; meals, sales and care save through the game model). The interface frame and the
//   food tray (desk_ui.cpp, desk_tray.cpp), the info card and selling (desk_card.cpp), the care
//   tools and the touches on the 3D view (desk_tools.cpp), the life events (desk_events.cpp),
//   edit mode (desk_edit.cpp), the edit sheet (desk_sheet.cpp), the shops (desk_shops.cpp), the
//   tutorial (desk_tutorial.cpp) and the overlay drawing (desk_overlay.cpp) are members of this
//   class in their own files.
// Needs: the main thread; the game model (the global one unless given); the sound, device,
//   texts and art services when they exist (each is optional). Built when the scene enters
//   the tree; until then, and when the set-up is not done, its frame step does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "art/creature.h"
#include "art/footprint.h"
#include "desk/desk_card.h"
#include "engine/canvas/geometry.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/texture.h"
#include "engine/scene/node3d.h"
#include "engine/scene/task.h"
#include "services/poll.h"
#include "services/shot.h"
#include "state/save_data.h"

namespace eng {
class Button;
class GridContainer;
class Label;
class Tween;
struct TexRef;
class UiRoot;
struct UiTouch;
class DrawList;
}  // namespace eng

namespace glim {

class GameState;
class Transition;

// A camera pose: where the camera stands and the point it looks at, in desk coordinates.
struct CamPose {
  glm::vec3 pos{0.0f};
  glm::vec3 look{0.0f};
};

// A short-lived mark over the view: hearts and sparkles at a desk point; a negative age is
// not shown yet.
struct DeskMark {
  glm::vec3 pos{0.0f};
  float t = 0.0f;
};
// A water drop on the glass, in interface units.
struct DropMark {
  glm::vec2 pos{0.0f};
  float t = 0.0f;
  float r = 0.0f;
};

class DeskScene : public eng::Node3D, public PollHost, public ToastHost, public ShotScene {
 public:
  // ---- sizes and poses (metres) ----
  static constexpr glm::vec3 T_SIZE{0.44f, 0.3f, 0.3f};
  static constexpr float SOIL_H = 0.055f;
  static constexpr float FRAME = 0.007f;
  static constexpr CamPose CAM_VIEW{{0.0f, 0.52f, 0.98f}, {0.0f, 0.06f, 0.0f}};
  static constexpr CamPose CAM_EDIT{{0.0f, 0.98f, 0.3f}, {0.0f, 0.0f, 0.03f}};
  static constexpr CamPose CAM_DESK{{0.0f, 1.45f, 0.95f}, {0.0f, 0.0f, 0.12f}};
  static constexpr glm::vec3 FOCUS_OFF{0.0f, 0.19f, 0.42f};
  static constexpr float SIDE_W = 540.0f;  // interface units
  static constexpr double DIRTY_AT = DeskCard::DIRTY_AT;
  static constexpr float UI_HEIGHT = 720.0f;  // the interface canvas's height in units
  static constexpr uint64_t SEED = 11;

  // ---- room and lights ----
  static constexpr const char* PANORAMA = "assets/hdri/reading_room_1k.hdr";
  static constexpr const char* PLASTER_DIR = "assets/textures/white_plaster_02";
  static constexpr const char* PLASTER = "white_plaster_02";
  static constexpr glm::vec3 BACKGROUND{0.2f, 0.17f, 0.14f};
  static constexpr float CAM_FOV = 46.0f;
  static constexpr float CAM_NEAR = 0.02f;
  static constexpr float CAM_SPEED = 2.5f;  // a move takes 0.4 s

  // ---- marks ----
  static constexpr float HEART_LIFE = 1.6f;
  static constexpr float SPARKLE_LIFE = 1.0f;
  static constexpr float DROP_LIFE = 2.2f;

  // ---- terrarium view ----
  static constexpr int DROPPINGS = 9;
  static constexpr float DECOR_MARGIN = 0.02f;   // the decor floor keeps this far from the glass
  static constexpr float SOFT_OBSTACLE = 0.45f;  // share of a plant's radius that blocks
  static constexpr int RELAX_PASSES = 300;
  static constexpr float FLY_MIN = 0.05f, FLY_MAX = 0.16f;

  // ---- life ----
  static constexpr float DRINK_AT = 0.075f;
  static constexpr float HAPPY_HEARTS = 75.0f;
  static constexpr float HEART_RATE = 0.15f;  // chance per second
  static constexpr int SEPARATE_PASSES = 3;
  static constexpr float THIRST_MIN = 14.0f, THIRST_MAX = 26.0f;
  static constexpr float DROP_HEIGHT = 0.04f;  // above the lid
  static constexpr float FALL_TIME = 0.45f;
  static constexpr float EAT_REACH = 0.03f;  // a creature eats food this close

  // null: the global game model.
  explicit DeskScene(GameState* state = nullptr);
  ~DeskScene() override;

  // ---- shared state of the desk ----
  int64_t _tid = 1;
  eng::Node3D* terr_root = nullptr;  // owned by the scene
  eng::Node3D* contents = nullptr;   // under the root
  eng::Camera3D* cam = nullptr;      // null until the scene is set up
  std::map<int64_t, eng::Weak<Bug3D>> _bugs;
  std::vector<int64_t> _bug_order;  // ids of _bugs in insertion order
  std::map<int64_t, eng::Weak<eng::Node3D>> _decor_nodes;
  std::map<int64_t, eng::Weak<eng::Node3D>> _props;
  int64_t _selected = -1;
  int64_t _focus = -1;
  glm::vec3 _focus_off = FOCUS_OFF;
  std::string _mode = "view";  // "view" or "edit"
  std::string _edit_tab = "decor";
  CamPose _cam_from, _cam_to;
  float _cam_t = 1.0f;
  glm::vec3 _cam_look{0.0f};
  std::vector<DeskMark> _hearts, _sparkles;
  std::vector<DropMark> _drops;
  bool _clean_mode = false, _spray_mode = false;
  eng::Rng rng{SEED};
  float _safe_left = 0.0f;  // the safe area's left inset, set by the interface

  // Terrarium view.
  eng::Weak<eng::Node3D> _kind_node;
  eng::Weak<eng::Node3D> _dish;
  eng::Weak<eng::MultiMeshInstance3D> _droppings;
  eng::MeshInstance3D* _lid = nullptr;
  eng::MeshInstance3D* _soil = nullptr;
  eng::MeshInstance3D* _heat_strip = nullptr;
  eng::MeshInstance3D* _smudge_pane = nullptr;
  eng::StandardMaterialPtr _soil_mat, _heat_mat;
  eng::ShaderMaterialPtr _smudge_mat;
  eng::Image _smudge_img;
  eng::TexturePtr _smudge_tex, _noise_tex;
  int64_t _sel_decor = -1;
  ObstacleList _obstacles;  // the circles the shown creatures share

  // Life.
  float _thirst_t = 0.0f;
  float _spray_cool = 0.0f;
  int64_t _smudge_seen = -1;
  int64_t _smudge_tid = -1;
  // The last toast asked for and how long it has shown.
  std::string _toast_text;
  float _toast_hold = 0.0f;
  float _toast_t = -1.0f;  // negative: none showing

  // ---- interface frame (widgets of the current build; null until built) ----
  static constexpr float TOAST_FADE = 0.5f;
  static constexpr float TOAST_W = 720.0f;
  eng::UiRoot* ui_root = nullptr;  // the interface the desk draws in (found in the tree if unset)
  eng::Weak<eng::Control> _ui_layer;
  eng::Control* overlay = nullptr;
  eng::Control* safe = nullptr;
  eng::Control* _modal = nullptr;       // the shop and cultures screens; hidden when built
  eng::Control* _modal_root = nullptr;  // the shared dialogs; empty when built
  eng::Label* t_label = nullptr;
  eng::Control* climate_row = nullptr;
  std::map<std::string, eng::Control*> climate_labels;
  eng::Button* coin_pill = nullptr;
  eng::Button* quest_chip = nullptr;
  eng::Button* letter_chip = nullptr;
  eng::Button* back_chip = nullptr;
  eng::Button* next_chip = nullptr;
  eng::Control* view_ui = nullptr;
  eng::Control* edit_ui = nullptr;
  eng::Control* info_photo = nullptr;
  eng::Control* info_tag_box = nullptr;   // the name, then the sell chip
  eng::Control* info_tag_line = nullptr;  // the rarity, morph and stage tags under the name
  eng::Label* info_name = nullptr;
  std::map<std::string, eng::Control*> stats;
  eng::Control* clean_stat = nullptr;
  eng::Label* info_hint = nullptr;
  eng::Button* move_btn = nullptr;
  eng::Control* card_actions = nullptr;
  eng::Control* dock_tip = nullptr;
  eng::Control* food_tray = nullptr;
  std::map<std::string, eng::Control*> food_slots;
  eng::Button* sponge_btn = nullptr;
  eng::Button* spray_btn = nullptr;
  eng::Button* heat_btn = nullptr;
  eng::Button* edit_btn = nullptr;
  eng::Button* garden_btn = nullptr;
  eng::Label* clean_hint = nullptr;
  eng::Label* toast = nullptr;
  int _builds = 0;

  // ---- food tray and drag ----
  static constexpr float SLOT_H = 74.0f;
  static constexpr float WANT_RADIUS = 80.0f;  // px from a creature's body
  static constexpr glm::vec2 GHOST_SIZE{84.0f, 84.0f};
  static constexpr glm::vec2 GHOST_GRIP{42.0f, 66.0f};
  std::string _tray_tab = "fresh";
  std::string _drag_food;
  int _drag_index = -1;
  glm::vec2 _drag_pos{0.0f};
  eng::Weak<eng::Control> _drag_ghost;

  // ---- set-up, room, props, camera ----
  [[nodiscard]] bool set_up() const { return cam != nullptr; }
  [[nodiscard]] eng::StandardMaterialPtr _tex_mat(const std::string& dir, const std::string& base,
                                                  float scale, glm::vec3 tint = glm::vec3(1.0f));
  eng::MeshInstance3D* _box(glm::vec3 size, glm::vec3 pos, eng::MaterialPtr material,
                            eng::Node* parent = nullptr);
  void _build_room();
  eng::Node3D* _spawn_prop(const DeskProp& entry);
  void _load_desk_props();
  std::optional<GroundPoint> _find_free(eng::Node3D* node, int64_t uid, GroundPoint prefer);
  [[nodiscard]] GroundPoint _terr_xz() const;
  [[nodiscard]] GroundRect _prop_rect(int64_t uid) const;
  [[nodiscard]] bool _prop_free(int64_t uid, const GroundRect& rect) const;
  [[nodiscard]] CamPose _cam_pose(const std::string& kind) const;
  void set_focus(int64_t id);
  void _cam_go(const std::string& kind);
  void _apply_cam(const CamPose& pose);
  void _cam_step(float dt);
  [[nodiscard]] static float _soil_top() { return FRAME + SOIL_H; }
  void _frame_offset();

  // ---- terrarium view ----
  void _build_terrarium_shell();
  void _load_terrarium();
  void _apply_substrate(const std::string& id);
  eng::Node3D* _spawn_decor(const DecorEntry& entry);
  [[nodiscard]] static GroundRect _bounds();
  // The smudge pane on the front glass in terrarium coordinates: x from the left edge, y the
  // top edge, then width and height.
  [[nodiscard]] static eng::Rect2 _pane_rect();
  [[nodiscard]] std::vector<FootprintItem> _decor_items(int64_t skip_uid = -1) const;
  void _relax_saved_decor(Terrarium& t);
  [[nodiscard]] std::vector<ObstacleCircle> _bug_obstacles() const;
  void _refresh_bug_obstacles();
  Bug3D* _spawn_bug(const Bug& record, std::optional<glm::vec3> at = std::nullopt);
  [[nodiscard]] float _stage_scale(const Bug3D& node, const Bug& record) const;
  void _switch(int step);
  [[nodiscard]] Bug3D* bug(int64_t id) const;

  // ---- life ----
  void _life_step(float dt);
  void drop_food(const std::string& kind, glm::vec3 at, int64_t want = -1);
  [[nodiscard]] std::unique_ptr<eng::Node3D> _food_model(const std::string& kind);
  void _assign_food(eng::Node3D* piece, int64_t want = -1);
  void _eat(int64_t id, Bug3D* node);
  void _drink(int64_t id, Bug3D* node);
  void _update_dirt();
  void _update_climate(float dt);
  void _move_live(float dt);
  [[nodiscard]] static glm::vec3 _clamp_in(glm::vec3 p, float r);
  // Where food dropped at p can lie so that the eater can reach it: clear of every obstacle
  // circle and of eggs and pupae, on the floor.
  [[nodiscard]] glm::vec3 _reachable_food_point(glm::vec3 p, float eater_r) const;
  void _add_heart(glm::vec3 pos, float age = 0.0f);

  // ---- interface frame ----
  // What the poll reads: the shared dialogs' layer, the mode and the shop's layer.
  eng::Control* modal_root() override { return _modal_root; }
  std::string mode() const override { return _mode; }
  eng::Control* modal() override { return _modal; }
  // Shows one centred line at full strength for `hold` seconds, then fades it out.
  void _toast(const std::string& text, double hold = 1.0) override;
  // Throws the interface away and builds it anew for the current mode.
  void _build_ui();
  [[nodiscard]] eng::Control* _side(eng::Control* parent);
  void _build_top_bar(eng::Control* parent);
  void _build_view_ui(eng::Control* parent);
  void _build_dock(eng::Control* parent);
  void _refresh_coins();
  void _toast_step(float dt);
  [[nodiscard]] bool _dialog_open() const;
  // Steps left to the edit sheet, the tutorial panel and the care tools.
  void _build_edit_ui(eng::Control* parent);
  // ---- care tools ----
  static constexpr float SPRAY_COOL = 0.12f;  // seconds between sprays of a dragging finger
  static constexpr float WET_WARN_CHANCE = 0.3f;
  static constexpr double DISH_FULL_AT = 95.0;
  static constexpr float DROPPING_PICK = 48.0f;  // px from the finger
  static constexpr float WIPE_RADIUS = 0.085f;   // of the smudge map's width
  static constexpr double SPOTLESS = 99.9;
  static constexpr float DISH_PICK = 46.0f;  // px around the dish
  static constexpr float BUG_PICK = 90.0f;   // px around a creature
  int _spray_index = -1;
  int _wipe_index = -1;
  glm::vec2 _wipe_pos{-999.0f, -999.0f};
  bool _sponge_loop = false;  // the "sponge" loop is playing
  // A tool mode that starts ends a food drag under way; the modes exclude each other.
  void set_spray_mode(bool on);
  void set_clean_mode(bool on);
  void _spray(glm::vec2 pos, bool tap);
  void _wipe(glm::vec2 pos, float moved);
  void _refill();
  void _cycle_heat();
  void _refresh_heat_btn();
  void _set_sponge_loop(bool on);
  // Plays an effect when the sound service runs.
  static void _play(const char* name, float db = 0.0f, float pitch = 1.0f);
  // The looks both tool modes share: the hint line and the dimmed tray.
  void _tool_looks(bool spray);
  // The interface rectangle the terrarium box covers on screen (empty without a camera).
  [[nodiscard]] eng::Rect2 _terr_screen_rect() const;
  // The point of the glass smudge map under an interface point, (u, v) from the pane's top
  // left, up to 0.05 beyond its edges; none when the ray misses the pane.
  [[nodiscard]] std::optional<glm::vec2> _pane_uv(glm::vec2 pos) const;
  // A desk point on screen, in interface units.
  [[nodiscard]] std::optional<glm::vec2> _to_ui(glm::vec3 p) const;
  // Touches on the 3D view that no control took.
  void _touch(const eng::UiTouch& e);
  void _view_touch(const eng::UiTouch& e);
  // The creature whose body shows nearest to an interface point, closer than `radius`; -1
  // when none is.
  [[nodiscard]] int64_t _bug_at(glm::vec2 pos, float radius = BUG_PICK) const;

  // ---- info card ----
  bool _alert_spray = false, _alert_heat = false;  // the tool tiles' wishes (_tool_alerts)
  std::string _climate_msg;
  std::string _card_key;       // what the card-action row shows
  std::string _header_key;     // whose header the card shows
  std::string _tip_key;        // what the tongue shows
  bool _header_photo = false;  // the header has its photo
  void _refresh_info(bool force = false);
  void _refresh_climate(const Bug& b);
  void _refresh_tip(const Bug& b, double clean);
  void _refresh_header(const Bug& b);
  void _refresh_card_actions(const Bug& b);
  void _ask_sell();
  void _sell(int64_t id);
  [[nodiscard]] int64_t _home_for_move(const Bug& b) const;
  void _move_selected();
  void _select_first();
  // Frees a creature's node and forgets it (sold, eaten, moved away).
  void _forget_bug(int64_t id);

  // ---- food tray ----
  [[nodiscard]] std::unique_ptr<eng::Control> _tray_switch();
  [[nodiscard]] std::unique_ptr<eng::Control> _food_slot(const std::string& kind, float w);
  [[nodiscard]] std::unique_ptr<eng::Control> _ghost(const std::string& kind);
  [[nodiscard]] static glm::vec4 _food_color(std::string_view kind);
  void _build_tray(eng::Control* row);
  // A touch that reached a slot, in the slot's own units. Always consumed.
  bool _food_input(const std::string& kind, eng::Control* slot, const eng::UiTouch& e);
  void _end_food_drag(glm::vec2 pos);
  // Drops a drag under way without feeding (the interface is rebuilt or a tool starts).
  void _cancel_food_drag();
  // The point on the terrarium floor under a screen point, (x, 0, z) in tank coordinates.
  [[nodiscard]] std::optional<glm::vec3> _food_target(glm::vec2 pos) const;
  [[nodiscard]] std::optional<glm::vec3> _soil_point(glm::vec2 pos) const;
  // The creature whose body shows nearest to a screen point, closer than WANT_RADIUS.
  [[nodiscard]] int64_t _wanted_near(glm::vec2 pos) const;
  void _refresh_slots(bool force = false);
  std::string _slots_key;  // what the slots last showed
  // ---- life events ----
  static constexpr float MOMENT_IN = 0.25f, MOMENT_HOLD = 3.0f, MOMENT_OUT = 0.4f;
  static constexpr double MOMENT_UNFOLLOW = 3.4;
  static constexpr double REWARD_TOAST_AFTER = 1.6;
  eng::Weak<eng::Control> _moment_banner;
  int64_t _moment_token = 0;
  void _on_life(const std::string& kind, const Bug& bug, const Json& info);
  void _moment(const std::string& kind, const std::string& type, int64_t id);
  void _reward_toast(const Bug& bug, int64_t reward);
  void _show_offline_life();

  // ---- edit mode: decor, substrate and desk props (desk_edit.cpp) ----
  static constexpr float TURN_STEP = 0.7853981634f;  // a turn of decor or a prop, 45 degrees
  static constexpr float PICK_DECOR = 85.0f;         // px around a decor piece
  static constexpr float PICK_PROP = 120.0f;         // px around a prop's footprint centre
  static constexpr float PROP_MARK_H = 0.03f;        // height of a prop's marker on the desk
  static constexpr float DECOR_MARK_H = 0.02f;       // height of a decor marker above its base
  static constexpr int PUSH_PASSES = 6;
  static constexpr int SPOT_COLS = 11, SPOT_ROWS = 7;
  static constexpr GroundPoint PROP_PREFER{0.0f, 0.3f};
  static constexpr float GROW_FROM = 0.2f;  // a new piece grows from this share of its scale
  static constexpr double GROW_TIME = 0.35, TURN_TIME = 0.2, SHRINK_TIME = 0.2;
  static constexpr float PROP_TURN_MAX = 0.6f;  // a new prop's random turn, either way
  static constexpr glm::vec4 EDIT_GREEN{0.7f, 0.95f, 0.6f, 1.0f};
  int64_t _sel_prop = -1;  // 0 is the terrarium itself
  bool _dragging = false;
  GroundPoint _drag_off{0.0f};
  std::shared_ptr<eng::Tween> _turn_tween;  // the last turn of a decor piece, while it runs
  // "view" or "edit": stops following, ends the sponge, rebuilds the interface and glides
  // the camera to the mode's pose.
  void set_mode(const std::string& m);
  // Every touch on the 3D view that no control took while the desk is in edit mode.
  void _edit_touch(const eng::UiTouch& e);
  void _edit_input(const eng::UiTouch& e);
  void _desk_input(const eng::UiTouch& e);
  [[nodiscard]] std::optional<GroundPoint> _desk_point(glm::vec2 pos) const;
  [[nodiscard]] std::optional<glm::vec2> _decor_screen_pos(const eng::Node3D* node) const;
  [[nodiscard]] std::optional<GroundPoint> _free_spot(float r) const;
  void _place_new(const std::string& item);
  void _rotate_sel();
  void _remove_sel();
  void _pick_substrate(const std::string& id);
  [[nodiscard]] bool _try_move_prop(int64_t uid, GroundPoint c);
  void _save_prop(int64_t uid);
  void _rotate_prop();
  void _remove_prop();
  void _add_prop(const std::string& item);
  [[nodiscard]] eng::Node3D* _sel_decor_node() const;
  [[nodiscard]] GroundPoint _prop_centre(int64_t uid) const;

  // ---- edit sheet and catalogue strip (desk_sheet.cpp) ----
  eng::GridContainer* strip = nullptr;
  eng::Control* sel_tools = nullptr;
  int _fills = 0;  // raised by every fill, so an older one waiting for photos gives way
  void _refresh_sel_tools();
  [[nodiscard]] std::unique_ptr<eng::Button> _tile(const eng::TexRef& photo,
                                                   const std::string& title,
                                                   const std::string& price,
                                                   std::string_view price_icon,
                                                   std::string_view kind = "glass");
  void _fill_strip();
  void _strip_tiles();
  void _press_tab(const std::string& tab);

  // ---- cultures and shops (desk_shops.cpp) ----
  std::string _shop_tab = "kinds";  // "kinds" or "tools"
  void _open_cultures();
  [[nodiscard]] std::unique_ptr<eng::Control> _culture_card(const std::string& id);
  void _open_shop();
  void _fill_tools_shop(eng::Control* v);
  // Frees what the modal layer holds, shows it and builds the frame both screens share; the
  // content column, with the header row (title, line, spacer) as its first child.
  eng::Control* _modal_frame(const std::string& title, const std::string& line);
  // Adds the close button to a header row made by _modal_frame.
  void _modal_close(eng::Control* head, bool rebuild);

  // ---- tutorial and overlay drawing (desk_tutorial.cpp, desk_overlay.cpp) ----
  static constexpr glm::vec4 TUT_GOLD{1.0f, 0.86f, 0.4f, 0.95f};
  static constexpr float TUT_W = 640.0f;    // the tutorial panel's width
  static constexpr float TUT_TOP = 112.0f;  // below the safe area's top
  static constexpr double ASK_AFTER = 2.0;  // seconds from the tutorial's end to the reminder ask
  eng::Control* tut_panel = nullptr;        // named parts "text" and "skip"
  // Adds the tutorial panel to the safe root; hidden until the refresh.
  void _build_tutorial(eng::Control* root);
  // The desk's lesson now: "catch", "feed", "clean", "grow", or "" when the tutorial is over.
  // A creature at the desk turns any other stored lesson into "feed".
  [[nodiscard]] std::string _tut_step();
  void _refresh_tutorial();
  void _finish_tutorial();
  // Asks whether the game may send reminders, when saving is on, the reminder service allows
  // it, the tutorial is over and the dialog layer exists.
  void _maybe_ask_notify();
  [[nodiscard]] eng::Task _ask_later();
  // Everything drawn over the 3D view and under the panels, every frame.
  void _draw_overlay(eng::DrawList& dl);
  // The tutorial's gold ring for the lesson, over the panels (the safe root's last layer).
  void _draw_tut_ring(eng::DrawList& dl);
  // The pulsing gold outline around an interface rectangle; k from 0 to 1.
  static void _ring(eng::DrawList& dl, const eng::Rect2& r, glm::vec4 col, float k);
  // Four arcs on the diagonals of the circle of radius r around p.
  static void _brackets(eng::DrawList& dl, glm::vec2 p, float r, glm::vec4 col);
  // A heart of size s hanging from p.
  static void _heart(eng::DrawList& dl, glm::vec2 p, float s, glm::vec4 col);
  // ---- end of tutorial and overlay drawing ----
  // ---- screenshot staging (desk_shots.cpp) ----
  // Stages the desk for a shot name over many frames; an unknown name gets the default (a
  // fruit falls, a heart rises over the first creature). Only the harness calls it.
  eng::Task shot_prepare(std::string name) override;
  // The first record of the terrarium shown that passes `want`, made the selection; -1 (the
  // selection kept) when none does.
  int64_t _shot_select(const std::function<bool(const Bug&)>& want);
  // Stands a shown creature at a tank point inside its roaming area; keep_y keeps the height
  // given (a flyer in the air), else it stands on its area's floor.
  void _shot_place(int64_t id, glm::vec3 at, bool keep_y);
  // Raises the creature and decor id counters past every id in the save data, so a creature
  // or decor piece made after a staging that forced ids gets a free one.
  void _shot_ids_past();
  // The staged ending of the card shots: the view rebuilt, the picked creature selected and,
  // with a focus offset, followed.
  eng::Task _shot_card_ending(int64_t picked, std::optional<glm::vec3> focus_off);
  // ---- end screenshot staging ----

  [[nodiscard]] GameState& gs() const { return *_gs; }

  // Puts the desk into the transition's scene registry in place of its placeholder.
  static void register_in(Transition& transition);

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_process(double dt) override;

 private:
  eng::Task _after_photos();
  eng::Task _fill_strip_after_photos(int fill, int build);
  eng::Task _unfollow_later(int64_t token, int64_t id, int64_t before);
  eng::Task _toast_later(double wait, std::string text);
  eng::Task _fall(eng::Weak<eng::Node3D> piece, int64_t want);
  eng::Task _fade_out(eng::Weak<eng::Node3D> piece, double wait, double shrink);
  void _connect_signals();
  [[nodiscard]] bool _live() const { return is_inside_tree() && cam != nullptr; }

  GameState* _gs;
  bool _opened = false;
};

}  // namespace glim

// Does: the walkable room ("scenes/room") that links the garden and the desk, built in code
//   when it enters the tree: the room light (sun through the window, ceiling and desk lamps),
//   the shell with door and window, wainscot, beams, rug, furniture models with bedding, the
//   seeded book shelf, specimen jars, wall photos and, once bought, the desk with the player's
//   props and a live preview of the active terrarium; until then green ghosts where the desk and
//   the first terrarium will stand. All static boxes and primitives end up merged into one mesh
//   per (material, shadow) pair. In play: the walker with its joystick, the door and desk exits,
//   the set-up offer that sells the desk and then the first terrarium, the interface with its
//   hint banner and floating set-up marker, and the harness poses.
// Does not: change what it built while open (a purchase reopens the room or opens the desk),
//   save anything itself, or read the keyboard.
// Needs: the main thread; the game model (the global one unless given). The sound, device, art
//   studio, texts and transition services are each optional; without the art studio the wall
//   photos and jar labels are placed without pictures.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "art/box_batch.h"
#include "art/creature.h"
#include "engine/core/aabb.h"
#include "engine/render/material.h"
#include "engine/render/surface_builder.h"
#include "engine/scene/node3d.h"
#include "engine/scene/task.h"
#include "engine/scene/weak.h"
#include "engine/ui/control.h"
#include "garden/walker.h"
#include "services/shot.h"

namespace eng {
class Camera3D;
class DrawList;
class UiRoot;
struct Environment;
}  // namespace eng

namespace glim {

class GameState;
class Joystick;
class Transition;

class RoomScene : public eng::Node3D, public ShotScene {
 public:
  // ---- the room's measures (metres, y up, floor at 0; z 0 is the door wall) ----
  static constexpr GroundRect ROOM = RoomLayout::ROOM;
  static constexpr float H = 2.7f;
  static constexpr glm::vec2 DOOR{RoomLayout::DOOR_X0, RoomLayout::DOOR_X1};
  static constexpr float DOOR_H = RoomLayout::DOOR_H;
  // The window in the wall x = -3, as (z, y): z -4.3 .. -3.0, y 0.95 .. 2.1.
  static constexpr glm::vec2 WINDOW_AT{-4.3f, 0.95f};
  static constexpr glm::vec2 WINDOW_SIZE{1.3f, 1.15f};
  static constexpr float DESK_TOP = RoomLayout::DESK_TOP;
  static constexpr glm::vec3 DESK_ORIGIN{0.9f, 0.76f, -4.5f};
  static constexpr GroundRect DESK_RECT = RoomLayout::DESK_RECT;
  static constexpr glm::vec3 T_SIZE{0.44f, 0.3f, 0.3f};
  static constexpr float T_FRAME = 0.007f;
  static constexpr float T_SOIL = 0.055f;
  static constexpr float NEAR = 3.4f;  // the preview's contents live within this distance
  static constexpr float NEAR_EVERY = 0.25f;
  static constexpr float OFFER_COOL = 1.5f;
  static constexpr glm::vec3 CHAIR_SEAT{0.45f, 0.46f, -3.72f};
  static constexpr GroundRect CHAIR_RECT{0.23f, -3.92f, 0.44f, 0.42f};
  // A desk-top tap that would steer the walker into the chair's shadow (the chair grown by the
  // body radius) steers here instead.
  static constexpr glm::vec2 BEHIND_CHAIR{-0.07f, 0.97f};
  static constexpr float PAST_CHAIR_X = 1.0f;
  static constexpr uint64_t BOOK_SEED = 31;
  static constexpr const char* PANORAMA = "assets/hdri/reading_room_1k.hdr";

  // null: the global game model.
  explicit RoomScene(GameState* state = nullptr);
  ~RoomScene() override;

  // Puts the room into the transition's scene registry in place of its placeholder.
  static void register_in(Transition& transition);

  // ---- built when the room opens ----
  std::vector<WallSegment> segments;
  std::vector<glm::vec3> _jar_spots;
  Walker walker{ROOM_WALK};
  std::shared_ptr<eng::Environment> _env;
  // What was placed, by name ("old_bed_frame", ...), for tests and the furniture that depends
  // on it; a model that could not be loaded is absent.
  std::map<std::string, eng::Node3D*> placed;
  // The material cache, by key.
  std::map<std::string, eng::StandardMaterialPtr> _mats;
  // The asset models and desk props placed, and the one caster of their shadows.
  std::vector<eng::Node3D*> _models;
  eng::Node3D* model_shadows = nullptr;
  // The merged static meshes, in the order they were made.
  std::vector<eng::Node3D*> merged;
  // The species shown on the wall, and each jar's label species, once the photos are placed.
  std::vector<std::string> wall_ids;
  std::vector<std::string> label_ids;
  bool photos_placed = false;

  // ---- play ----
  bool _leaving = false;
  float _offer_cool = 0.0f;
  glm::vec3 _ghost_at{0.0f};
  eng::Node3D* _terr = nullptr;
  eng::Node3D* _terr_live = nullptr;
  std::vector<eng::Weak<Bug3D>> _terr_bugs;
  float _near_check = 0.0f;
  int separations = 0;             // frames the preview's creatures were kept apart
  eng::UiRoot* ui_root = nullptr;  // found in the tree when unset
  eng::Weak<eng::Control> ui;      // the interface layer
  eng::Weak<eng::Control> coin_pill;
  eng::Weak<Joystick> joystick;
  eng::Weak<eng::Control> _modal_root;
  eng::Weak<eng::Control> _setup_mark;  // null once the set-up is done
  eng::Weak<eng::Control> hint_banner;
  eng::Weak<eng::Control> garden_button, desk_button, menu_button;
  eng::Weak<eng::Control> buy_button;  // the open offer's
  int ui_builds = 0;
  int offers_opened = 0;

  [[nodiscard]] eng::Node3D* player() const { return walker.player(); }
  [[nodiscard]] eng::Camera3D* cam() const { return walker.cam(); }
  [[nodiscard]] bool opened() const { return _opened; }
  [[nodiscard]] GameState& gs() const { return *_gs; }
  [[nodiscard]] bool offer_open() const;

  // ---- building (in the order the room opens) ----
  void _build_env();
  void _build_room();
  void _build_furniture();
  void _shelf_books(const eng::Aabb& shelf);
  void _specimen_jars(glm::vec3 base);
  eng::Task _wall_photos();
  void _build_desk();
  void _commit_boxes();
  // The sun's shadow of every asset model drawn by one shadow-only mesh; the models themselves
  // then cast none. Surfaces cut out by alpha keep casting their own.
  void _merge_model_shadows();

  // The cached material of a key, built on the first request ("" texture: none).
  eng::StandardMaterialPtr _mat(const std::string& key, const std::string& tex, float scale,
                                glm::vec4 tint = glm::vec4(1.0f), float rough = 0.85f);
  // The material of a key from the room's table (nullptr for a key it lacks).
  eng::StandardMaterialPtr _mat(const std::string& key);
  void _box(const eng::MaterialPtr& mat, glm::vec3 size, glm::vec3 center, bool shadow = true);
  void _prim(const eng::MaterialPtr& mat, const eng::SurfaceArrays& mesh, const glm::mat4& xf,
             bool shadow = true);
  void _wall_x(const eng::MaterialPtr& mat, float x0, float x1, float y0, float y1, float z);
  void _wall_z(const eng::MaterialPtr& mat, float z0, float z1, float y0, float y1, float x);
  eng::Node3D* _daylight_pane(glm::vec2 size, glm::vec3 center, float yaw, glm::vec3 top,
                              glm::vec3 bottom);
  void _rect_segments(const GroundRect& r);
  eng::Node3D* _model(const std::string& id, glm::vec2 at, float yaw, float floor_y = 0.0f,
                      bool solid = true);
  [[nodiscard]] static eng::SurfaceArrays _disc(float r, float h);
  // The species of the wall photos: the found ones in stored order, topped up with fillers to
  // at least three.
  [[nodiscard]] static std::vector<std::string> _photo_list(const std::vector<std::string>& found);
  // The number of jars for a number of found species.
  [[nodiscard]] static int _jar_count(size_t found);

  // ---- play ----
  void _ghost(const GroundRect& r, float h, float base = 0.0f);
  void _terrarium(glm::vec3 at);
  void _update_terrarium(float dt);
  [[nodiscard]] bool preview_live() const;
  void go_garden();
  void go_desk();
  void go_menu();
  void _offer_setup();
  void _buy(bool desk);
  void _build_ui();
  void _rebuild_ui();
  void _draw_setup_mark(eng::DrawList& dl);
  // A tap the walker handed over, at a view pixel.
  void _tap(glm::vec2 pixel);
  // A touch no control took, in interface units.
  void _scene_touch(const eng::UiTouch& ev);

  // ---- the screenshot harness ----
  eng::Task shot_prepare(std::string name) override;
  // The pose of a shot name: ground point, yaw (rad), pitch (degrees).
  struct Pose {
    glm::vec2 at;
    float yaw, pitch;
  };
  [[nodiscard]] static Pose shot_pose(const std::string& name);

 protected:
  void on_enter_tree() override;
  void on_process(double dt) override;
  void on_exit_tree() override;

 private:
  struct Batch {
    BoxBatch boxes;
    eng::SurfaceBuilder tris;
  };
  using BatchKey = std::pair<eng::Material*, bool>;
  Batch& _batch(const eng::MaterialPtr& mat, bool shadow);
  void _build_player();
  void _find_ui_root();

  GameState* _gs;
  bool _opened = false;
  bool _committed = false;
  // Batches by key, and the keys in order of first use by boxes and by primitives.
  std::map<BatchKey, Batch> _batches;
  std::map<BatchKey, eng::MaterialPtr> _batch_mats;
  std::vector<BatchKey> _box_order, _prim_order;
};

}  // namespace glim

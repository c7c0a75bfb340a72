// Does: the garden's ways of finding creatures besides chasing them: flip stones (in the yard and
//   in world cells) with their turning ring marks, tipping and the stone table draw that freezes
//   what sits underneath for 1.3 s; pitfall traps set 1.2 m ahead that hold their drawn creature
//   after 30 minutes of real time, with minute badges and collection; the dip net's button near
//   water and the pond-dipping game it opens (garden_methods_dip.cpp, DipGame).
// Does not: run the net catch or show the caught popup: a catch from a trap or the dip net is
//   handed to the scene's _give; the stone and trap rules (records, readiness, the trap draw)
//   are the game model's.
// Needs: the main thread; a GardenScene that calls setup right after adding this node, and a
//   UiRoot in the tree for the hint overlay, the dip button and the dip game (without one they
//   are simply not made).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/render/mesh.h"
#include "engine/scene/node3d.h"
#include "engine/scene/task.h"
#include "engine/scene/weak.h"

namespace eng {
class Control;
class CustomDraw;
class DrawList;
class UiRoot;
}  // namespace eng

namespace glim {

class Bug3D;
class DipGame;
class GameState;
class GardenScene;

class Methods : public eng::Node {
 public:
  // Stones.
  static constexpr float FLIP_RANGE = 1.6f;    // m: a tapped stone flips, a tapped trap opens
  static constexpr float PENDING_FLIP = 0.8f;  // of FLIP_RANGE: a pending stone flips nearer
  static constexpr double STONE_COOL = 240.0;  // s after a flip
  static constexpr double SURPRISE = 1.3;      // s frozen and surprised
  static constexpr double EMPTY = 0.25;        // chance of damp soil only
  static constexpr int YARD_STONE_N = 4;
  static constexpr float STONE_GAP = 3.5f;  // m between yard stones
  static constexpr uint64_t YARD_SEED = 4242;
  static constexpr float STONE_CIRCLE = 0.18f;                 // m, the stone's obstacle circle
  static constexpr float STONE_MASK = 0.4f;                    // m, side of its grass mask
  static constexpr float TIP_ANGLE = 2.5f;                     // rad
  static constexpr float TIP_SHIFT = 0.24f, TIP_LIFT = 0.03f;  // m
  static constexpr double TIP_IN = 0.35, TIP_STAY = 6.0, TIP_OUT = 0.5;  // s
  static constexpr double FIND_DELAY = 0.25;                             // s
  // Traps.
  static constexpr float TRAP_AHEAD = 1.2f;  // m
  // Picking and marks.
  static constexpr float PICK_PX = 90.0f;      // interface units
  static constexpr float PICK_RANGE = 9.0f;    // m
  static constexpr float MARK_RANGE = 4.5f;    // m, stone rings
  static constexpr float BADGE_RANGE = 14.0f;  // m, trap badges
  // The dip net.
  static constexpr double DIP_EMPTY = 0.15;
  static constexpr float NEAR_WATER = 1.3f;  // m beyond a pond's edge
  static constexpr float DIP_FAST = 1.35f;   // shadow speed of a rare pond dweller

  Methods();
  ~Methods() override;
  using eng::Node::start;  // tasks, beside our own start()

  static constexpr uint64_t SHOT_SEED = 7;  // the generator's seed under the screenshot harness
  // Remembers the garden and seeds the generator at random (fixed under the harness).
  void setup(GardenScene* garden);
  // Seeds the node's own generator and draws from it again (the staging poses shots with it).
  void seed(uint64_t s);
  [[nodiscard]] bool busy() const;

  // ---- stones ----
  // One flip stone at the ground point under parent; returns its root (group "flip_stone").
  eng::Node3D* add_stone(eng::Node* parent, glm::vec3 at, float yaw, uint32_t variant);
  // The four yard stones, the same places every run, with their circles and grass masks
  // appended to the yard's lists.
  void add_yard_stones(eng::Node* parent);
  [[nodiscard]] bool _yard_free(glm::vec2 p) const;
  [[nodiscard]] std::vector<eng::Node3D*> _stones() const;
  // Not tipped and past its cool-down (monotonic seconds).
  [[nodiscard]] static bool ready(const eng::Node3D& stone, double now_s);
  void flip(eng::Node3D* stone);
  Bug3D* _spawn_at(const std::string& type, glm::vec3 at);

  // ---- traps ----
  // The hint overlay, the dip button and a node for every saved trap.
  void start();
  void place_trap();
  eng::Node3D* _trap_node(const eng::Json& trap);
  [[nodiscard]] eng::Json _trap_at(int64_t id) const;  // empty object when there is none
  void _collect(const eng::Json& trap);

  // ---- the garden's calls ----
  // A tap no creature took, in interface units; true when a stone or trap took it.
  [[nodiscard]] bool tap(glm::vec2 pos);
  void process(double dt);
  void _draw_hints(eng::DrawList& dl);

  // ---- the dip net (garden_methods_dip.cpp) ----
  // The Dip button into the given safe-area root, hidden until the player stands near water.
  void build_ui(eng::Control* safe);
  [[nodiscard]] bool near_water() const;
  void open_dip();
  void _dip_result(const std::string& type, bool ok);
  // Where the dip game and the lures panel open: the interface's popup host when it gave one,
  // else a layer of our own on the UiRoot; null without a UiRoot.
  eng::Control* popup_host();
  [[nodiscard]] bool popup_shown() const;  // something is open in the popup host
  // Shows or hides what the methods draw over the view (the hints and the Dip button), as
  // photo mode asks; an open dialog stays.
  void set_hud_shown(bool on);
  eng::UiRoot* ui_root();
  // A layer of the UiRoot whose contents the garden owns: emptied when the garden closes, since
  // the UiRoot outlives it. Null without a UiRoot.
  eng::Control* own_layer(const char* name, int order);

  GardenScene* g = nullptr;
  eng::Random* _rng = nullptr;      // what flips and dips draw from; tests may replace it
  eng::Control* overlay = nullptr;  // the hint overlay: photo mode hides this one node
  eng::Control* popups = nullptr;   // set by the interface to share its popup host
  std::map<int64_t, eng::Weak<eng::Node3D>> _trap_nodes;
  eng::Weak<eng::Node3D> _pending;  // a stone to flip once the player is near it
  eng::MaterialPtr _soil_mat;
  eng::Weak<eng::Control> dip_btn;
  eng::Weak<DipGame> _dip;

  // Screen point of a world point in interface units; false when it is behind the camera.
  [[nodiscard]] bool _screen(glm::vec3 world, glm::vec2& out) const;

 protected:
  void on_exit_tree() override;

 private:
  eng::MaterialPtr _soil();  // shared by every stone and trap, made on first use
  eng::Task _find_under(eng::Weak<eng::Node3D> stone);
  eng::Task _release(eng::Weak<Bug3D> bug);
  void _tip(eng::Node3D* stone);
  [[nodiscard]] double _now_s() const;
  [[nodiscard]] GameState& _gs() const;
  [[nodiscard]] float _dist(glm::vec3 p) const;  // ground distance to the player
  void _say(const std::string& key, float hold);
  void _keep_refused(const std::string& type, const std::string& problem, float full_hold);

  eng::Rng _own_rng;
  std::vector<eng::Weak<eng::Node3D>> _stone_list;
  std::vector<eng::Weak<eng::Control>> _layers;
  eng::UiRoot* _ui = nullptr;
  eng::Control* _own_popups = nullptr;
};

}  // namespace glim

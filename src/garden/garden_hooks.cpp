/*
 * Turns the requests of world cells into nodes in the scene. A creature is fully set up, with
 * area, circles and cell tag, before it joins the tree, and cell_of later reads that tag back. One
 * generator supplies both creature seeds and jitter, so results depend on the order of spawns.
 */
#include "garden/garden_hooks.h"

#include "art/creature.h"
#include "art/models.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"

namespace glim {

GardenHooks::GardenHooks(eng::Node* bugs, uint64_t seed) : _bugs(bugs), _rng(seed) {}

void GardenHooks::spawn_creature(const std::string& type, glm::vec3 at, const GroundRect& area,
                                 const SharedObstacles& circles, CellId cell) {
  eng::Node* root = _bugs.get();
  if (!root) return;
  auto bug = std::make_unique<Bug3D>();
  bug->type = type;
  bug->rng.seed(_rng.next_u32());
  bug->area_radius = 0.0f;
  bug->area_size = {area.w, area.d};
  // A rect starts at its corner: x 10 with w 16 gives a centre of 18.
  bug->area_center = {area.x + area.w / 2.0f, 0.0f, area.z + area.d / 2.0f};
  bug->obstacles = circles;
  bug->player = player;
  const float jx = float(_rng.randf_range(-JITTER, JITTER));
  const float jz = float(_rng.randf_range(-JITTER, JITTER));
  bug->set_position({at.x + jx, 0.0f, at.z + jz});
  bug->set_meta(CELL_META, cell);
  root->add_child(std::move(bug));
}

void GardenHooks::world_changed() {
  ++changes;
  if (on_world_changed) on_world_changed();
}

std::optional<CellId> GardenHooks::cell_of(const eng::Node* bug) const {
  // The cast only lets a const node be read; an untagged one yields nullopt.
  auto* n = const_cast<eng::Node*>(bug);
  if (const CellId* c = n->meta<CellId>(CELL_META)) return *c;
  return std::nullopt;
}

void GardenHooks::add_stone(eng::Node* parent, glm::vec3 at, float yaw, uint32_t variant) {
  // A low grey stone until the flip-stone game takes over; an asset rock when there is one.
  if (Models::place(parent, "rock_moss_set_01", int(variant % 1024u), at, yaw, 0.22f, true)) return;
  // Built on first use and shared by all fallback stones.
  static const eng::MeshPtr mesh = [] {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = {0.55f, 0.54f, 0.5f, 1.0f};
    m->roughness = 0.95f;
    return eng::make_mesh(eng::sphere_arrays(0.18f, 0.14f, 12, 6), m);
  }();
  auto* stone = parent->make_child<eng::MeshInstance3D>("Stone");
  stone->mesh = mesh;
  stone->set_position(at + glm::vec3(0.0f, 0.03f, 0.0f));
  stone->set_rotation({0.0f, yaw, 0.0f});
}

}  // namespace glim

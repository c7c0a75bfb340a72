// The creature node and the fourteen species models: sizes against the catalogue, orientation,
// standing or hovering, the shared merged mesh, morphs, and the node's set-up on entering.
#include <gtest/gtest.h>

#include <set>

#include "art/creature_mats.h"
#include "creature_fixture.h"
#include "mesh_check.h"
#include "state/bug_db.h"

using glim::Bug3D;
using glim::BugDB;
using glim::CreatureMats;
using glim::Stage;

namespace {

// The species whose bodies the builders centre on y = 0 (they hover).
bool is_flyer(std::string_view t) {
  return t == "butterfly" || t == "dragonfly" || t == "firefly";
}

// Bounds of the baked mesh's surfaces drawn with one material.
eng::Aabb surface_bounds(const eng::Mesh& mesh, const eng::MaterialPtr& mat) {
  eng::Aabb b;
  for (int i = 0; i < mesh.surface_count(); ++i)
    if (mesh.surface_material(i) == mat) b.merge(mesh.surface_arrays(i).bounds());
  return b;
}

// The size the catalogue lists for the adult model: the longest side, except the butterfly's
// length and the dragonfly's wingspan with both hinges raised 0.2 rad.
float catalogue_side(Bug3D& b) {
  if (b.type == "dragonfly") {
    b._wings[0]->set_rotation({0.0f, 0.0f, -0.2f});
    b._wings[1]->set_rotation({0.0f, 0.0f, 0.2f});
  }
  glm::vec3 s = glt::model_bounds(b).size();
  if (b.type == "dragonfly") {
    for (auto& w : b._wings) w->set_rotation(glm::vec3(0.0f));
    return s.x;
  }
  if (b.type == "butterfly") return s.z;
  return std::max({s.x, s.y, s.z});
}

// Length (z), width (x) and height (y) of every adult in centimetres at scale 1, wing hinges level.
// The woodlouse stands 1.10 high: its head, centred at body height, hangs 0.5 mm below the ground
// line under its 7 mm tall back plates.
struct Size {
  const char* type;
  float length, width, height;
};
constexpr Size SIZES[] = {
    {"ladybug", 8.45f, 6.30f, 2.88f},      {"ant", 8.00f, 9.07f, 2.90f},
    {"bee", 6.24f, 7.44f, 2.57f},          {"grasshopper", 12.66f, 6.08f, 4.22f},
    {"snail", 7.73f, 3.09f, 4.62f},        {"butterfly", 13.74f, 22.92f, 2.00f},
    {"lizard", 28.26f, 11.05f, 2.80f},     {"dragonfly", 11.53f, 18.89f, 1.74f},
    {"firefly", 6.39f, 5.72f, 1.45f},      {"snake", 87.04f, 4.57f, 3.61f},
    {"stag_beetle", 10.80f, 8.14f, 2.47f}, {"mantis", 12.85f, 8.87f, 4.97f},
    {"woodlouse", 5.90f, 3.26f, 1.10f},    {"diving_beetle", 9.25f, 6.39f, 1.64f},
};

TEST(Bug3DSpecies, EveryAdultHasItsListedSize) {
  glt::Creatures c;
  for (const Size& row : SIZES) {
    SCOPED_TRACE(row.type);
    const glm::vec3 s = glt::model_bounds(*c.add(row.type)).size() * 100.0f;
    EXPECT_NEAR(s.z, row.length, 0.01f * row.length);
    EXPECT_NEAR(s.x, row.width, 0.01f * row.width);
    EXPECT_NEAR(s.y, row.height, 0.01f * row.height);
  }
}

TEST(Bug3DSpecies, EveryAdultMatchesTheCatalogueAndFacesForward) {
  glt::Creatures c;
  for (std::string_view t : BugDB::TYPES) {
    const std::string type(t);
    SCOPED_TRACE(type);
    Bug3D* b = c.add(type);
    ASSERT_TRUE(b->_model && b->_baked_mi);
    EXPECT_NEAR(catalogue_side(*b) * 100.0f, BugDB::model_cm(type, Stage::adult),
                0.005f * BugDB::model_cm(type, Stage::adult));
    const eng::Aabb box = glt::model_bounds(*b);
    const eng::Mesh& mesh = *b->_baked_mi->mesh;
    // Head toward -z: the eyes (the antenna clubs on the butterfly) lie in the front half.
    const char* front = type == "butterfly"   ? "chitin_black"
                        : type == "dragonfly" ? "dragon_eye"
                                              : "eye";
    eng::Aabb eyes = surface_bounds(mesh, CreatureMats::mat(front));
    ASSERT_TRUE(eyes.valid());
    EXPECT_LT(eyes.center().z, box.center().z);
    // Mirror-symmetric about x = 0, and a flyer's left wing hinge comes first.
    EXPECT_NEAR(box.min.x + box.max.x, 0.0f, 1e-4f);
    if (!b->_wings.empty()) {
      ASSERT_EQ(b->_wings.size(), 2u);
      EXPECT_LT(b->_wings[0]->position().x, 0.0f);
      EXPECT_GT(b->_wings[1]->position().x, 0.0f);
    }
    // Walkers stand on the ground; flyers hover with their bodies round y = 0.
    EXPECT_EQ(b->_fly, BugDB::flyer(type));
    if (is_flyer(type)) {
      EXPECT_LT(mesh.aabb().min.y, -0.002f);
      EXPECT_GT(mesh.aabb().max.y, 0.002f);
    } else {
      EXPECT_NEAR(box.min.y, 0.0f, 0.0015f);
    }
    // Finite everywhere, separate parts included.
    EXPECT_TRUE(glt::model_finite(*b));
  }
}

TEST(Bug3DSpecies, YoungStagesLoseTheirWingsAndFoldedWings) {
  glt::Creatures c;
  Bug3D* young = c.add("grasshopper", Stage::nymph);
  EXPECT_EQ(young->_look, "young");
  EXPECT_TRUE(young->_wings.empty());
  EXPECT_NEAR(glt::model_bounds(*young).size().z * 100.0f,
              BugDB::model_cm("grasshopper", Stage::nymph), 0.05f);
  Bug3D* mantis = c.add("mantis", Stage::nymph);
  EXPECT_NEAR(glt::model_bounds(*mantis).size().z * 100.0f, 12.85f, 0.06f);
  EXPECT_EQ(surface_bounds(*mantis->_baked_mi->mesh, CreatureMats::mat("green_light")).valid(),
            true);
  EXPECT_NE(mantis->_baked_mi->mesh, c.add("mantis")->_baked_mi->mesh);
}

TEST(Bug3DSpecies, AnUnknownIdIsALadybug) {
  glt::Creatures c;
  Bug3D* odd = c.add("ladybgu");
  Bug3D* lady = c.add("ladybug");
  eng::Aabb a = glt::model_bounds(*odd), b = glt::model_bounds(*lady);
  EXPECT_LT(glm::length(a.min - b.min) + glm::length(a.max - b.max), 1e-6f);
  // The wing cases stay a separate part of their own, before the merged mesh.
  auto* cases = dynamic_cast<eng::MeshInstance3D*>(odd->_model->child(0));
  ASSERT_TRUE(cases);
  EXPECT_EQ(cases->material_override, CreatureMats::mat("elytra"));
  EXPECT_EQ(odd->_model->child(odd->_model->child_count() - 1), odd->_baked_mi);
}

TEST(Bug3DBake, OneSpeciesAndLookShareOneMergedMesh) {
  glt::Creatures c;
  Bug3D* a = c.add("stag_beetle", Stage::adult, "", 1);
  Bug3D* b = c.add("stag_beetle", Stage::adult, "", 2);
  EXPECT_EQ(a->_baked_mi->mesh, b->_baked_mi->mesh);
  EXPECT_EQ(a->_baked_mi->mesh, Bug3D::baked_mesh("stag_beetle/"));
  // One surface per material, each material once.
  const eng::Mesh& mesh = *a->_baked_mi->mesh;
  std::set<const eng::Material*> seen;
  for (int i = 0; i < mesh.surface_count(); ++i)
    EXPECT_TRUE(seen.insert(mesh.surface_material(i).get()).second);
  EXPECT_EQ(mesh.surface_count(), 4);  // stag, eye, stag_jaw, chitin_black
  // Legs were merged: no pivots are listed or left behind; the merged mesh is the only part.
  EXPECT_TRUE(a->_legs.empty());
  EXPECT_EQ(a->_model->child_count(), 1u);
  EXPECT_FALSE(a->_baked_mi->cast_shadow);
}

TEST(Bug3DBake, AMorphRecoloursACopyAndLeavesTheSharedMeshAlone) {
  glt::Creatures c;
  // The pink one first: whichever comes first, the plain mesh keeps the plain materials.
  Bug3D* pink = c.add("grasshopper", Stage::nymph, "pink");
  Bug3D* plain = c.add("grasshopper", Stage::nymph);
  const eng::Mesh& pm = *pink->_baked_mi->mesh;
  const eng::Mesh& mm = *plain->_baked_mi->mesh;
  EXPECT_NE(&pm, &mm);
  EXPECT_EQ(&mm, Bug3D::baked_mesh("grasshopper/young").get());
  EXPECT_EQ(&pm, Bug3D::baked_mesh("grasshopper/young#pink").get());
  ASSERT_EQ(pm.surface_count(), mm.surface_count());
  for (int i = 0; i < mm.surface_count(); ++i) {
    EXPECT_EQ(pm.surface_arrays(i).positions, mm.surface_arrays(i).positions);
    EXPECT_EQ(pm.surface_material(i), CreatureMats::morph_material(mm.surface_material(i), "pink"));
    EXPECT_TRUE(mm.surface_material(i) == CreatureMats::mat("green") ||
                mm.surface_material(i) == CreatureMats::mat("green_light") ||
                mm.surface_material(i) == CreatureMats::mat("eye"));
  }
  auto g = std::static_pointer_cast<eng::StandardMaterial>(pm.surface_material(0));
  EXPECT_GT(g->albedo.r, g->albedo.g);
  // A second pink node reuses the copy.
  EXPECT_EQ(c.add("grasshopper", Stage::nymph, "pink")->_baked_mi->mesh.get(), &pm);
  // A separate part takes the morph too: the yellow ladybug's wing cases.
  Bug3D* yellow = c.add("ladybug", Stage::adult, "yellow");
  auto* cases = static_cast<eng::MeshInstance3D*>(yellow->_model->child(0));
  auto ys = std::static_pointer_cast<eng::ShaderMaterial>(cases->material_override);
  EXPECT_EQ(std::get<glm::vec3>(*ys->param("base_color")), glm::vec3(0.98f, 0.72f, 0.06f));
  EXPECT_EQ(yellow->_baked_mi->mesh->surface_arrays(0).positions,
            c.add("ladybug")->_baked_mi->mesh->surface_arrays(0).positions);
}

TEST(Bug3DNode, EnteringSetsSpeedFlightTreeAndRange) {
  glt::Creatures c;
  struct Row {
    const char* type;
    Stage stage;
    float speed_mul;
    float speed;
  };
  const Row rows[] = {
      {"ant", Stage::egg, 0.45f, 0.0f},
      {"ant", Stage::pupa, 0.45f, 0.0f},
      {"ant", Stage::larva, 0.45f, 0.012f},
      {"butterfly", Stage::larva, 0.12f, 0.0032f},
      {"dragonfly", Stage::nymph, 1.0f, float(BugDB::info("dragonfly").speed) * 0.6f},
      {"bee", Stage::adult, 0.5f, float(BugDB::info("bee").speed) * 0.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + std::string(glim::name_of(r.stage)));
    auto b = std::make_unique<Bug3D>();
    b->type = r.type;
    b->stage = r.stage;
    b->speed_mul = r.speed_mul;
    Bug3D* n = c.tree.root()->add_child(std::move(b));
    EXPECT_NEAR(n->speed, r.speed, 1e-4f);
    EXPECT_EQ(n->_fly, r.stage == Stage::adult && BugDB::flyer(r.type));
    EXPECT_EQ(n->child(0), n->_model);
    EXPECT_EQ(n->child(1), n->_shadow);
    EXPECT_EQ(n->dormant(), r.stage == Stage::egg || r.stage == Stage::pupa);
  }
  // Visibility: 25 m for the long bodies, 12 m for the rest, shadow included.
  for (const char* t : {"snake", "woodlouse"}) {
    Bug3D* b = c.add(t);
    const float end = std::string(t) == "snake" ? 25.0f : 12.0f;
    EXPECT_FLOAT_EQ(b->_shadow->visibility.end, end);
    glt::each_mesh(b, [&](const eng::MeshInstance3D& mi, const glm::mat4&) {
      EXPECT_FLOAT_EQ(mi.visibility.end, end);
      EXPECT_FLOAT_EQ(mi.visibility.margin, 1.0f);
    });
  }
  // The shadow's size comes from the row for adults and from the stage radius otherwise.
  Bug3D* egg = c.add("snake", Stage::egg);
  EXPECT_NEAR(egg->_shadow->mesh->aabb().size().x * egg->_shadow->scale().x, 3.2f * 0.022f, 1e-6f);
}

TEST(Bug3DNode, ASeededCreatureStartsTheSameWay) {
  glt::Creatures c;
  Bug3D* a = c.add("ant", Stage::adult, "", 77);
  Bug3D* b = c.add("ant", Stage::adult, "", 77);
  EXPECT_EQ(a->_t, b->_t);
  EXPECT_EQ(a->_phase, b->_phase);
  EXPECT_EQ(a->target, b->target);
  EXPECT_GE(a->_t, 0.0f);
  EXPECT_LT(a->_t, 10.0f);
  Bug3D* d = c.add("ant", Stage::adult, "", 78);
  EXPECT_NE(a->_t, d->_t);
}

TEST(Bug3DNode, TheSnakeKeepsItsTongueApartDrawnIn) {
  glt::Creatures c;
  Bug3D* s = c.add("snake");
  ASSERT_TRUE(s->_tongue);
  ASSERT_EQ(s->_anim.size(), 1u);
  EXPECT_EQ(s->_anim[0].get(), s->_tongue);
  EXPECT_EQ(s->_tongue->parent(), s->_model);
  EXPECT_EQ(s->_tongue->scale(), glm::vec3(1.0f, 1.0f, 0.01f));
  EXPECT_EQ(s->_tongue->child_count(), 3u);
  EXPECT_TRUE(s->_bends);
  EXPECT_NEAR(Bug3D::_snake_z(-0.235f - 1e-6f), Bug3D::_snake_z(-0.235f), 1e-5f);
  EXPECT_NEAR(Bug3D::_snake_z(-0.305f), -0.435f, 1e-6f);
}

TEST(Bug3DNode, LongBodiesHaveCirclesAlongTheirAxisAndStayInTheirRectangle) {
  glt::Creatures c;
  Bug3D* s = c.add("snake");
  std::vector<glim::BodyCircle> circles = s->body_circles();
  ASSERT_EQ(circles.size(), 5u);
  const float zs[] = {-0.36f, -0.18f, 0.0f, 0.18f, 0.36f};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(circles[i].c.y, zs[i], 1e-6f);
  EXPECT_FLOAT_EQ(circles[1].r, 0.03f);
  // Across a rectangle 0.5 deep: the tail's overflow, met last, decides.
  s->area_radius = 0.0f;
  s->area_size = {2.0f, 0.5f};
  s->set_position({0.0f, 0.0f, 0.0f});
  s->_clamp_body();
  EXPECT_NEAR(s->position().z, 0.25f - 0.02f - 0.36f, 1e-6f);
  // Near the +x wall it moves back in; in a disc it never moves.
  s->set_position({0.99f, 0.0f, 0.0f});
  s->_clamp_body();
  EXPECT_NEAR(s->position().x, 1.0f - 0.03f, 1e-6f);
  s->area_radius = 0.3f;
  s->set_position({5.0f, 0.0f, 5.0f});
  s->_clamp_body();
  EXPECT_EQ(s->position(), glm::vec3(5.0f, 0.0f, 5.0f));
  // Everyone else is one circle of the stage radius times the scale.
  Bug3D* ant = c.add("ant", Stage::nymph);
  ant->set_scale(2.0f);
  ASSERT_EQ(ant->body_circles().size(), 1u);
  EXPECT_NEAR(ant->body_circles()[0].r, 2.0f * float(BugDB::stage_radius("ant", Stage::nymph)),
              1e-6f);
}

TEST(Bug3DNode, FlyingNeedsTheModelRaised) {
  glt::Creatures c;
  Bug3D* bee = c.add("bee");
  EXPECT_FALSE(bee->flying());
  bee->_model->set_position({0.0f, 0.02f, 0.0f});
  EXPECT_FALSE(bee->flying());
  bee->_model->set_position({0.0f, 0.05f, 0.0f});
  EXPECT_TRUE(bee->flying());
  Bug3D* ant = c.add("ant");
  ant->_model->set_position({0.0f, 0.05f, 0.0f});
  EXPECT_FALSE(ant->flying());
}

TEST(Bug3DNode, WanderTargetsStayInTheAreaAndClearOfObstacles) {
  glt::Creatures c;
  auto b = std::make_unique<Bug3D>();
  b->type = "ant";
  b->area_radius = 0.0f;
  b->area_size = {0.4f, 0.3f};
  b->area_center = {1.0f, 0.05f, -2.0f};
  auto obstacles = std::make_shared<std::vector<glim::ObstacleCircle>>();
  obstacles->push_back({{1.0f, -2.0f}, 0.1f, true});
  b->obstacles = obstacles;
  Bug3D* n = c.tree.root()->add_child(std::move(b));
  for (int i = 0; i < 200; ++i) {
    n->_new_target();
    EXPECT_EQ(n->target.y, 0.05f);
    EXPECT_LE(std::abs(n->target.x - 1.0f), 0.2f);
    EXPECT_LE(std::abs(n->target.z + 2.0f), 0.15f);
  }
  // Almost all targets fall clear of the obstacle (six tries each).
  int inside = 0;
  for (int i = 0; i < 200; ++i) {
    n->_new_target();
    if (glm::length(glm::vec2(n->target.x - 1.0f, n->target.z + 2.0f)) < 0.1f + n->radius())
      ++inside;
  }
  EXPECT_LT(inside, 5);
  // The obstacle list lives on with its other holders.
  std::weak_ptr<const std::vector<glim::ObstacleCircle>> watch = obstacles;
  obstacles.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(n->clamp_point({9.0f, 3.0f, 9.0f}), glm::vec3(1.2f, 0.05f, -1.85f));
}

}  // namespace

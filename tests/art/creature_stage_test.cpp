// The young-stage looks: their sizes against the catalogue, how a clutch lays its eggs, the
// fallbacks for unknown kinds, which looks bend and which show no shadow.
#include <gtest/gtest.h>

#include <algorithm>

#include "art/creature_mats.h"
#include "creature_fixture.h"
#include "mesh_check.h"
#include "state/bug_db.h"

using glim::Bug3D;
using glim::BugDB;
using glim::CreatureMats;
using glim::Stage;

namespace {

bool bending_look(const std::string& look) {
  return look == "caterpillar" || look == "ladybug_larva" || look == "firefly_larva" ||
         look == "diving_larva" || look == "grub" || look == "grub_small";
}

// Centres of the eggs of a clutch: the egg surface holds one 12-segment ellipsoid after another,
// in laying order.
std::vector<glm::vec3> egg_centres(const eng::Mesh& mesh, const eng::MaterialPtr& egg) {
  const size_t per = glim::CreatureShapes::ellipsoid_arrays(12, false).positions.size();
  std::vector<glm::vec3> out;
  for (int i = 0; i < mesh.surface_count(); ++i) {
    if (mesh.surface_material(i) != egg) continue;
    const auto& pos = mesh.surface_arrays(i).positions;
    EXPECT_EQ(pos.size() % per, 0u);
    for (size_t e = 0; e + per <= pos.size(); e += per) {
      glm::vec3 lo = pos[e], hi = pos[e];
      for (size_t k = e; k < e + per; ++k) lo = glm::min(lo, pos[k]), hi = glm::max(hi, pos[k]);
      out.push_back((lo + hi) / 2.0f);
    }
  }
  return out;
}

TEST(Bug3DStage, EveryLarvaPupaAndNymphLookHasItsCatalogueSize) {
  glt::Creatures c;
  for (std::string_view t : BugDB::TYPES)
    for (Stage st : {Stage::larva, Stage::pupa, Stage::nymph}) {
      if (!BugDB::has_stage(t, st)) continue;
      const std::string type(t);
      SCOPED_TRACE(type + " " + std::string(glim::name_of(st)));
      Bug3D* b = c.add(type, st);
      ASSERT_TRUE(b->_baked_mi);
      const glm::vec3 s = glt::model_bounds(*b).size() * 100.0f;
      // The chrysalis hangs 6 cm up from its twig; the catalogue lists it across, twig and all.
      const float size = b->_look == "chrysalis" ? s.x : std::max({s.x, s.y, s.z});
      const float cm = float(BugDB::model_cm(type, st));
      EXPECT_NEAR(size, cm, 0.01f * cm);
      EXPECT_EQ(b->_bends, bending_look(b->_look) || type == "snake" || type == "lizard");
      EXPECT_EQ(b->dormant(), st == Stage::pupa);
      EXPECT_TRUE(glt::model_finite(*b));
    }
}

TEST(Bug3DStage, ClutchesLayTheirEggsAsTheirKindSays) {
  glt::Creatures c;
  struct Row {
    const char* type;
    const char* kind;
    int eggs;
    float first, top;  // centre heights of the ground eggs and of those on top (0: none on top)
  };
  const Row rows[] = {
      {"ant", "ant", 10, 0.9f * 0.0022f, 1.8f * 0.0022f},  // lying: six on the ground, four on them
      {"ladybug", "ladybug", 14, 0.0022f + 0.0036f, 0.0f},  // standing on their leaf
      {"snail", "snail", 15, 0.9f * 0.0032f,
       1.8f * 0.0032f},  // too many to keep apart: all fifteen
      {"dragonfly", "dragonfly", 18, 0.9f * 0.0017f, 1.8f * 0.0017f},
      {"ladybgu", "ladybgu", 10, 0.9f * 0.0022f, 1.8f * 0.0022f},  // an unknown kind lays ant eggs
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    Bug3D* b = c.add(r.type, Stage::egg);
    EXPECT_EQ(b->_look, std::string("egg_") + r.kind);
    EXPECT_TRUE(b->dormant());
    EXPECT_EQ(b->speed, 0.0f);
    const std::vector<glm::vec3> eggs =
        egg_centres(*b->_baked_mi->mesh, CreatureMats::mat(std::string("egg_") + r.kind));
    ASSERT_EQ(int(eggs.size()), r.eggs);
    const float spread = CreatureMats::egg_look(r.kind).spread;
    for (int i = 0; i < r.eggs; ++i) {
      // Tipped lying eggs keep their centre within a few tenths of a millimetre.
      const bool on_top = r.top > 0.0f && float(i) >= 0.6f * float(r.eggs);
      const glm::vec3 e = eggs[size_t(i)];
      EXPECT_NEAR(e.y, on_top ? r.top : r.first, 0.0004f) << "egg " << i;
      EXPECT_LE(glm::length(glm::vec2(e.x, e.z)), spread + 0.0004f) << "egg " << i;
    }
  }
  // The unknown kind is coloured like ant eggs.
  auto odd = std::static_pointer_cast<eng::StandardMaterial>(CreatureMats::mat("egg_ladybgu"));
  auto ant = std::static_pointer_cast<eng::StandardMaterial>(CreatureMats::mat("egg_ant"));
  EXPECT_EQ(glm::vec3(odd->albedo), glm::vec3(ant->albedo));
}

TEST(Bug3DStage, PodAndOothecaAreSingleCases) {
  glt::Creatures c;
  Bug3D* pod = c.add("grasshopper", Stage::egg);
  Bug3D* ootheca = c.add("mantis", Stage::egg);
  EXPECT_EQ(pod->_look, "egg_pod");
  EXPECT_EQ(ootheca->_look, "egg_ootheca");
  // The pod lies among soil crumbs; the ootheca sits on a twig: egg material and twig only.
  for (Bug3D* b : {pod, ootheca}) {
    const eng::Mesh& m = *b->_baked_mi->mesh;
    ASSERT_EQ(m.surface_count(), 2);
    EXPECT_EQ(m.surface_material(0) == CreatureMats::mat("twig") ||
                  m.surface_material(1) == CreatureMats::mat("twig"),
              true);
  }
  // The ootheca's seven ridges stand on its back, above the case itself.
  const eng::Aabb box = glt::model_bounds(*ootheca);
  EXPECT_NEAR(box.max.y, 1.75f * 0.008f + 0.35f * 0.008f, 0.0002f);
}

TEST(Bug3DStage, LarvaeAndPupaeUseTheirOwnSkinsAndParts) {
  glt::Creatures c;
  struct Row {
    const char* type;
    Stage stage;
    const char* look;
    std::vector<const char*> mats;  // in order of first use
  };
  const Row rows[] = {
      {"stag_beetle", Stage::larva, "grub", {"larva_grub", "stag_jaw", "stag"}},
      {"ant", Stage::larva, "grub_small", {"larva_grub_small"}},
      {"butterfly", Stage::larva, "caterpillar", {"larva_caterpillar", "chitin_black"}},
      {"butterfly",
       Stage::pupa,
       "chrysalis",
       {"twig", "chitin_black", "larva_chrysalis", "collar"}},
      {"ladybug", Stage::pupa, "ladybug_pupa", {"leaf_pad", "larva_ladybug_pupa", "chitin_black"}},
      {"ant", Stage::pupa, "cocoon", {"larva_cocoon", "chitin_ant_dark"}},
      {"bee", Stage::pupa, "pupa_white", {"larva_pupa_white", "eye"}},
      {"dragonfly", Stage::nymph, "dragon_nymph", {"larva_dragon_nymph", "dragon_eye"}},
      {"firefly", Stage::larva, "firefly_larva", {"larva_firefly_larva", "chitin_black"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.look);
    Bug3D* b = c.add(r.type, r.stage);
    EXPECT_EQ(b->_look, r.look);
    const eng::Mesh& m = *b->_baked_mi->mesh;
    ASSERT_EQ(size_t(m.surface_count()), r.mats.size());
    for (size_t i = 0; i < r.mats.size(); ++i)
      EXPECT_EQ(m.surface_material(int(i)), CreatureMats::mat(r.mats[i])) << r.mats[i];
    EXPECT_TRUE(b->_wings.empty());
    EXPECT_EQ(b->_model->child_count(), 1u);
  }
  // Every larva skin declares the per-creature body-wave values.
  auto skin = std::static_pointer_cast<eng::ShaderMaterial>(CreatureMats::mat("larva_caterpillar"));
  ASSERT_TRUE(skin->program_info());
  const auto& params = skin->program_info()->params;
  for (const char* p : {"move", "phase"})
    EXPECT_TRUE(std::any_of(params.begin(), params.end(), [&](const auto& x) {
      return x.name == p && x.instance;
    })) << p;
}

TEST(Bug3DStage, ShadowsFollowTheStageAndHideUnderLeaves) {
  glt::Creatures c;
  struct Row {
    const char* type;
    Stage stage;
    bool shown;
  };
  const Row rows[] = {
      {"ladybug", Stage::pupa, false},  {"ladybug", Stage::egg, false},
      {"butterfly", Stage::egg, false}, {"ant", Stage::egg, true},
      {"butterfly", Stage::pupa, true}, {"dragonfly", Stage::nymph, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + std::string(glim::name_of(r.stage)));
    Bug3D* b = c.add(r.type, r.stage);
    EXPECT_EQ(b->_shadow->visible(), r.shown);
    EXPECT_EQ(b->_shadow->parent(), b);
    // Its width on the ground: the shared blob's size times the node's scale.
    EXPECT_NEAR(b->_shadow->mesh->aabb().size().x * b->_shadow->scale().x,
                3.2f * float(BugDB::stage_radius(r.type, r.stage)), 1e-6f);
  }
}

}  // namespace

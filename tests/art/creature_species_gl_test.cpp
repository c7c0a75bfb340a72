// A contact sheet of every adult species and its colour morph, lit from the front-left, to look
// at: build/species_sheet.png.
#include "engine/render/scene_fixture.h"

#include "art/creature.h"
#include "creature_fixture.h"
#include "state/bug_db.h"

#include <gtest/gtest.h>

#include <cstring>

using glim::Bug3D;
using glim::BugDB;

namespace {

constexpr int CELL = 256;

// Draws one creature alone, framed by its model bounds, seen from the front-left and above.
eng::Image portrait(const std::string& type, const std::string& morph) {
  glt::Scene s(CELL);
  s.env->background_color = {0.78f, 0.8f, 0.72f};
  s.env->ambient_source = eng::AmbientSource::Color;
  s.env->ambient_color = {0.45f, 0.45f, 0.45f};
  s.sun->set_rotation(eng::euler_facing({0.6f, -0.9f, 0.5f}));  // from the front-left, above
  auto bug = std::make_unique<Bug3D>();
  bug->type = type;
  bug->morph = morph;
  bug->fly_min = bug->fly_max = 0.0f;
  Bug3D* b = s.view->add_child(std::move(bug));
  // Long bodies are shown mid-stride, their body wave bent as when they walk.
  if (b->_bends) b->_baked_mi->set_instance_param("move", 1.0f);
  eng::Aabb box = glt::model_bounds(*b);
  const float size = glm::length(box.size());
  const glm::vec3 dir = glm::normalize(glm::vec3(-0.75f, 0.85f, -0.9f));
  s.cam->near = 0.005f;
  s.look(box.center() + dir * size * 1.25f, box.center());
  return s.render();
}

void paste(eng::Image& sheet, const eng::Image& cell, int cx, int cy) {
  for (int y = 0; y < cell.height(); ++y)
    std::memcpy(sheet.row(cy * CELL + y) + size_t(cx) * CELL * 4, cell.row(y), size_t(cell.width()) * 4);
}

TEST(CreatureSpeciesGl, ContactSheetOfEveryAdultAndMorph) {
  REQUIRE_GL();
  std::vector<std::pair<std::string, std::string>> looks;
  for (std::string_view t : BugDB::TYPES) {
    looks.emplace_back(std::string(t), "");
    if (std::string m = BugDB::morph_of(t); !m.empty()) looks.emplace_back(std::string(t), m);
  }
  const int cols = 5, rows = int(looks.size() + cols - 1) / cols;
  eng::Image sheet(cols * CELL, rows * CELL, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(looks[i].first + " " + looks[i].second);
    eng::Image cell = portrait(looks[i].first, looks[i].second);
    ASSERT_EQ(cell.width(), CELL);
    // Something other than the background fills the middle of every cell.
    int covered = 0;
    for (int y = CELL / 4; y < 3 * CELL / 4; y += 4)
      for (int x = CELL / 4; x < 3 * CELL / 4; x += 4)
        if (glt::channel_diff(cell.pixel(x, y), glm::vec4(0.78f, 0.8f, 0.72f, 1.0f)) > 0.1f) ++covered;
    EXPECT_GT(covered, 30);
    paste(sheet, cell, int(i) % cols, int(i) / cols);
  }
  EXPECT_TRUE(sheet.save_png(std::string(GLIM_ROOT_DIR) + "/build/species_sheet.png"));
}

}  // namespace

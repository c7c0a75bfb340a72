#pragma once
// Draws one creature alone for a contact sheet: framed by its model bounds, seen from the
// front-left and above, lit from the front-left; and pastes square cells into a sheet.
#include <cstring>
#include <memory>
#include <string>

#include "art/creature.h"
#include "creature_fixture.h"
#include "engine/render/scene_fixture.h"

namespace glt {

constexpr int PORTRAIT = 256;
inline const glm::vec4 PORTRAIT_BACKGROUND{0.78f, 0.8f, 0.72f, 1.0f};

inline eng::Image creature_portrait(const std::string& type, glim::Stage stage,
                                    const std::string& morph) {
  Scene s(PORTRAIT);
  s.env->background_color = glm::vec3(PORTRAIT_BACKGROUND);
  s.env->ambient_source = eng::AmbientSource::Color;
  s.env->ambient_color = {0.45f, 0.45f, 0.45f};
  s.sun->set_rotation(eng::euler_facing({0.6f, -0.9f, 0.5f}));  // from the front-left, above
  auto bug = std::make_unique<glim::Bug3D>();
  bug->type = type;
  bug->stage = stage;
  bug->morph = morph;
  bug->fly_min = bug->fly_max = 0.0f;
  glim::Bug3D* b = s.view->add_child(std::move(bug));
  b->set_process(false);
  // Bending bodies are shown mid-stride, their body wave bent as when they walk.
  if (b->_bends) b->_baked_mi->set_instance_param("move", 1.0f);
  eng::Aabb box = model_bounds(*b);
  const float size = glm::length(box.size());
  const glm::vec3 dir = glm::normalize(glm::vec3(-0.75f, 0.85f, -0.9f));
  s.cam->near = 0.002f;
  s.look(box.center() + dir * size * 1.25f, box.center());
  return s.render();
}

// Share of sampled pixels in the middle half of a cell that differ from the background.
inline float portrait_cover(const eng::Image& cell) {
  int covered = 0, all = 0;
  for (int y = PORTRAIT / 4; y < 3 * PORTRAIT / 4; y += 4)
    for (int x = PORTRAIT / 4; x < 3 * PORTRAIT / 4; x += 4, ++all)
      if (channel_diff(cell.pixel(x, y), PORTRAIT_BACKGROUND) > 0.1f) ++covered;
  return float(covered) / float(all);
}

inline void paste_cell(eng::Image& sheet, const eng::Image& cell, int cx, int cy) {
  for (int y = 0; y < cell.height(); ++y)
    std::memcpy(sheet.row(cy * PORTRAIT + y) + size_t(cx) * PORTRAIT * 4, cell.row(y),
                size_t(cell.width()) * 4);
}

}  // namespace glt

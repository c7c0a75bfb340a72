/*
 * Collects placement matrices by model and variant, and on flush hands each collected list to
 * Models::scatter to become one node.
 */
#include "garden/scatter_groups.h"

#include "art/models.h"
#include "engine/render/nodes.h"

namespace glim {

void ScatterGroups::add(const std::string& id, int variant, const glm::mat4& xf) {
  _groups[{id, variant}].push_back(xf);
}

// Applied to a point, the scale comes first, then the turn, then the move, so pos is not scaled or
// turned.
glm::mat4 ScatterGroups::placement(glm::vec3 pos, float yaw, float scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
  m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
  return glm::scale(m, glm::vec3(scale));
}

int ScatterGroups::flush(eng::Node* parent, bool shadows, float range) {
  int made = 0;
  for (const auto& [key, xforms] : _groups) {
    auto* mm = Models::scatter(parent, key.first, key.second, xforms, shadows);
    if (!mm) continue;
    mm->visibility.end = range;
    ++made;
  }
  _groups.clear();
  return made;
}

}  // namespace glim

// Does: gathers placements of asset model parts by (model, variant) and draws each group as one
//   instanced mesh, with a shadow setting and a draw distance.
// Does not: draw random numbers or skip missing models (callers check the variants first).
// Needs: the main thread when flushed.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Node;
}

namespace glim {

class ScatterGroups {
 public:
  void add(const std::string& id, int variant, const glm::mat4& xf);
  // A standing, turned and scaled placement.
  static glm::mat4 placement(glm::vec3 pos, float yaw, float scale);
  // One instanced node per group under parent (visible up to range metres; 0 no limit), then
  // forgets the groups. Returns how many nodes were made.
  int flush(eng::Node* parent, bool shadows, float range);
  bool empty() const { return _groups.empty(); }

 private:
  std::map<std::pair<std::string, int>, std::vector<glm::mat4>> _groups;
};

}  // namespace glim

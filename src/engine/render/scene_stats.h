#pragma once
// What a scene holds for the renderer (a walk of the tree), and the bounds of a subtree.
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/node.h"

namespace eng {

struct SceneStats {
  struct Entry {
    std::string kind;  // "mesh", "multimesh", "particles", "light", "view"
    std::string path;
    int64_t count =
        0;  // triangles of a mesh, drawn instances of a multimesh, live particles, view pixels
    bool visible = true;
  };
  std::vector<Entry> entries;
  int mesh_nodes = 0;
  int multimesh_nodes = 0;
  int64_t instances = 0;
  int lights = 0;
  int views = 0;
  int64_t triangles = 0;  // all visible triangles, instances counted
};

SceneStats scene_stats(Node* root);

// Bounds of every mesh, instanced mesh and particle emitter below root (root included), in world
// space or relative to root. Hidden nodes count only with include_hidden.
Aabb subtree_bounds(Node* root, bool world_space, bool include_hidden = false);

}  // namespace eng

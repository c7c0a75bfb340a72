// Does: the ground-plane records the walkers, creatures and grass share: wall segments, grass
//   masks and a shared-owned list of obstacle circles.
// Does not: move anything; the walker and the creatures apply them.
// Needs: nothing.
#pragma once

#include <memory>
#include <vector>

#include "art/footprint.h"

namespace glim {

// A wall without thickness between two ground points; bodies keep a distance from its closest
// point.
struct WallSegment {
  GroundPoint a{0.0f};
  GroundPoint b{0.0f};
};

// A ground rectangle kept free of grass.
using GrassMask = GroundRect;

// Obstacle circles that many holders read (the walker and every creature of a cell): each holds
// a share, so dropping one holder never frees the list under the others. The owner may still
// append (stones); creatures take the same list read-only.
using ObstacleCircles = std::vector<ObstacleCircle>;
using SharedObstacles = std::shared_ptr<ObstacleCircles>;

}  // namespace glim

// Does: gives a creature node the settings of a kept creature in a terrarium, the same on the
//   desk and in the room's preview: species, morph and stage from its record (stage "adult" when
//   missing), a generator seeded from its id, a rectangular roaming area over the tank floor less
//   7 cm on each axis at the soil top, the low hover band, the slow tank pace and the desk size
//   of its stage and growth.
// Does not: place the node, give it obstacles or add it to a scene.
// Needs: nothing but its arguments.
#pragma once

#include "art/creature.h"
#include "state/save_data.h"

namespace glim {

class TankCreature {
 public:
  static constexpr float FLY_MIN = 0.05f, FLY_MAX = 0.16f;
  static constexpr float AREA_INSET = 0.07f;
  static constexpr float WALK_PACE = 0.45f, FLY_PACE = 0.12f;

  // `size` is the tank's width, height and depth; `soil_top` the floor height in tank space.
  static void configure(Bug3D& b, const Bug& record, glm::vec3 size, float soil_top);
};

}  // namespace glim

/*
 * Copies a saved creature's record onto its node and derives seed, roaming area, pace and scale
 * from the record and the tank.
 */
#include "art/tank_creature.h"

#include "state/bug_db.h"

namespace glim {

void TankCreature::configure(Bug3D& b, const Bug& record, glm::vec3 size, float soil_top) {
  b.type = record.type;
  b.morph = record.morph;
  b.stage = record.stage;
  b.rng.seed(uint64_t(record.id * 97));
  b.area_radius = 0.0f;
  // A tank 0.60 wide leaves 0.53 to roam.
  b.area_size = {size.x - AREA_INSET, size.z - AREA_INSET};
  b.area_center = {0.0f, soil_top, 0.0f};
  b.fly_min = FLY_MIN;
  b.fly_max = FLY_MAX;
  b.speed_mul = BugDB::flyer(record.type) ? FLY_PACE : WALK_PACE;
  b.set_scale(glm::vec3(float(BugDB::desk_scale(b.type, b.stage, record.growth))));
}

}  // namespace glim

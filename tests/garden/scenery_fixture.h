// A fresh resource root for the garden's scenery tests, optionally holding a small stand-in
// model under each of the given ids; model and texture caches are emptied on both ends.
#pragma once

#include <string>
#include <vector>

#include "art/model_fixture.h"
#include "art/models.h"
#include "engine/assets/resource_loader.h"

namespace garden_test {

class SceneryRoot {
 public:
  explicit SceneryRoot(const std::vector<std::string>& models = {}) {
    glim::Models::reset_caches();
    eng::ResourceLoader::get().clear();
    for (const auto& id : models) _root.write_model(id, art_test::three_mesh_gltf());
  }
  ~SceneryRoot() {
    glim::Models::reset_caches();
    eng::ResourceLoader::get().clear();
  }

 private:
  art_test::ModelRoot _root;
};

// Every model the back garden and the world cells place.
inline std::vector<std::string> all_scenery_models() {
  return {"weed_plant_02",
          "rock_moss_set_02",
          "fern_02",
          "flower_gazania",
          "flower_empodium",
          "celandine_01",
          "dandelion_01",
          "outdoor_table_chair_set_01",
          "planter_pot_clay",
          "planter_box_01",
          "painted_wooden_bench",
          "garden_gnome",
          "watering_can_metal_01",
          "shrub_02",
          "shrub_03",
          "rock_moss_set_01"};
}

inline std::vector<std::string> without(std::vector<std::string> ids, const std::string& id) {
  std::erase(ids, id);
  return ids;
}

}  // namespace garden_test

#pragma once
// Writes small glTF models into a fresh resource root so Models can load them by id, and puts
// the old root back afterwards.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/core/base64.h"
#include "engine/core/res_path.h"

namespace art_test {

class ModelRoot {
 public:
  ModelRoot() {
    static int n = 0;
    _path = std::filesystem::temp_directory_path() /
            ("glim_art_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
    _old = eng::resource_root();
    eng::set_resource_root(_path.string());
  }
  ~ModelRoot() {
    eng::set_resource_root("");
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  // Writes assets/models/<id>/<id>_1k.gltf.
  void write_model(const std::string& id, const std::string& gltf) const {
    std::filesystem::path p = _path / "assets/models" / id;
    std::filesystem::create_directories(p);
    std::ofstream(p / (id + "_1k.gltf"), std::ios::binary) << gltf;
  }

 private:
  std::filesystem::path _path;
  std::string _old;
};

// A model of three mesh nodes in this node order:
//   0 "top": a root node that is itself a mesh (mesh 0), moved to (5, 2, 0);
//   1 "holder": moved (1, 0, 0), turned a quarter about y, scaled 2; no mesh;
//   2 "deep": child of holder, raised 1, mesh 1;
//   3 "second": child of holder, mesh 0 again.
// Mesh 0 is one triangle (0,0,0) (1,0,0) (0,1,2) in material 0 ("clay", linear white with alpha
// 0.5); mesh 1 the same triangle in material 0 too.
inline std::string three_mesh_gltf() {
  const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 2};
  std::string bytes(reinterpret_cast<const char*>(pos), sizeof pos);
  const std::string uri = "data:application/octet-stream;base64," + eng::base64_encode(bytes);
  // Quarter turn about y as a quaternion (x, y, z, w).
  const std::string q = "[0, 0.70710678, 0, 0.70710678]";
  return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1]}],
  "nodes": [
    {"name": "top", "mesh": 0, "translation": [5, 2, 0]},
    {"name": "holder", "children": [2, 3], "translation": [1, 0, 0], "rotation": )" +
         q + R"(, "scale": [2, 2, 2]},
    {"name": "deep", "mesh": 1, "translation": [0, 1, 0]},
    {"name": "second", "mesh": 0}
  ],
  "meshes": [
    {"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]},
    {"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}
  ],
  "materials": [{"name": "clay", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 0.5],
                 "metallicFactor": 0.2, "roughnessFactor": 0.3}, "alphaMode": "BLEND"}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 2]}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36, "uri": ")" +
         uri + R"("}]
})";
}

}  // namespace art_test

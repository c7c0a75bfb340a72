// Any bytes as a model file: the bounds reader and the importer must give a result or refuse it,
// never crash or read out of bounds. Relative buffer and image files resolve against an empty
// folder, so only what the input itself carries is read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/assets/gltf_bounds.h"
#include "engine/assets/model.h"
#include "engine/core/log.h"

namespace {

const std::string& empty_folder() {
  static const std::string dir = [] {
    auto p =
        std::filesystem::temp_directory_path() / ("glim_assets_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::set_log_quiet(true);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  eng::ModelBounds b = eng::gltf_bounds_from_text(bytes, empty_folder(), "fuzz");
  if (b.ok && b.box.valid() && !(b.box.min.x <= b.box.max.x)) __builtin_trap();
  auto scene = eng::import_gltf_from_memory(bytes, empty_folder(), "fuzz");
  if (scene) {
    auto root = scene->instantiate();
    (void)scene->bounds();
    for (const auto& m : scene->meshes)
      for (int i = 0; i < m->surface_count(); ++i)
        for (uint32_t idx : m->surface_arrays(i).indices)
          if (idx >= m->surface_arrays(i).positions.size()) __builtin_trap();
  }
  return 0;
}

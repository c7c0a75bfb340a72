#pragma once
// glTF 2.0 import (.gltf with its buffers and images beside it or embedded) into a ModelScene:
// the node hierarchy, one mesh per glTF mesh with one surface per primitive, standard materials
// from the metallic-roughness parameters and textures.
//
// Needs no GL context and touches no shared state, so it runs on loader threads; textures keep
// their decoded pixels until first drawn. Buffer and image files must lie inside the model's own
// folder (relative URIs without ".."); others are refused.
//
// glTF faces are counter-clockwise from outside and the engine's are clockwise, so every
// triangle's winding is turned around on import. Colours are converted from glTF's linear values
// to the display colours materials take.
#include "engine/assets/model_scene.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

// nullptr (and one log line) when the file is missing or is not a usable glTF document.
std::shared_ptr<ModelScene> import_gltf(const std::string& file);
// The same from the document's text; base_dir is where its relative files are; label names it
// in log lines and becomes the scene's path.
std::shared_ptr<ModelScene> import_gltf_from_text(std::string_view text, const std::string& base_dir,
                                                  const std::string& label);

}  // namespace eng

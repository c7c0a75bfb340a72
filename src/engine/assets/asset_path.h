#pragma once
// Resource paths as the game's data names them ("assets/models/fern_02/fern_02_1k.gltf"):
// relative to the game folder, never leaving it. Absolute paths and ".." components are refused,
// so a path read from a data file cannot reach anything outside the game's own files.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The path in its plain form: "res://" and "./" prefixes, empty and "." components dropped,
// "/" between components. nullopt (and one log line) for an empty or absolute path, a ".."
// component or a NUL character.
[[nodiscard]] std::optional<std::string> normalize_resource_path(std::string_view rel);

// The same without the log line.
[[nodiscard]] std::optional<std::string> normalize_resource_path_quiet(std::string_view rel);
bool is_safe_resource_path(std::string_view rel);

// A URI's %XX escapes decoded (glTF files name their buffers and images by URI).
std::string uri_decode(std::string_view uri);

// root + "/" + the normalised path; nullopt (one log line) when the path is refused.
[[nodiscard]] std::optional<std::string> resolve_resource(const std::string& root,
                                                          std::string_view rel);

}  // namespace eng

#pragma once
// Reading glTF accessor data out of a buffer, with every offset, stride and count checked
// against the bytes that are really there. Shared by the importer and the headless bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng::gltf {

enum ComponentType : int {
  BYTE = 5120,
  UNSIGNED_BYTE = 5121,
  SHORT = 5122,
  UNSIGNED_SHORT = 5123,
  UNSIGNED_INT = 5125,
  FLOAT = 5126,
};

// Bytes of one component; 0 for an unknown type.
int component_size(int component_type);
// Components of an accessor type name ("SCALAR" 1 ... "MAT4" 16); 0 when unknown.
int type_components(std::string_view type);

struct AccessorView {
  const uint8_t* buffer = nullptr;  // the whole buffer
  size_t buffer_size = 0;
  size_t view_offset = 0;  // bufferView.byteOffset
  size_t view_length = 0;  // bufferView.byteLength
  size_t stride = 0;       // bufferView.byteStride; 0: elements tightly packed
  size_t offset = 0;       // accessor.byteOffset within the view
  int component_type = 0;
  bool normalized = false;
  int components = 0;  // per element
  size_t count = 0;    // elements
  bool zeros = false;  // the accessor has no bufferView: every element is zero
};

// A binary glTF (.glb) container: its JSON chunk and its optional binary chunk. False when the
// bytes are not one, or its chunks do not fit inside it.
[[nodiscard]] bool split_glb(std::string_view bytes, std::string_view* json, std::string_view* bin);

// Most elements an accessor may have (a larger count is treated as malformed).
inline constexpr size_t MAX_ACCESSOR_ELEMENTS = size_t(1) << 26;

// count * components floats; normalised integers map to 0..1 (unsigned) or -1..1 (signed).
// False, with out empty, when the view does not hold the elements it claims.
[[nodiscard]] bool read_floats(const AccessorView& v, std::vector<float>& out);
// Unsigned scalar indices (UNSIGNED_BYTE, UNSIGNED_SHORT or UNSIGNED_INT).
[[nodiscard]] bool read_indices(const AccessorView& v, std::vector<uint32_t>& out);

}  // namespace eng::gltf

/*
 * Decodes accessor elements from raw bytes into float or index arrays, and splits a binary
 * container into its chunks. Both readers first have locate prove that the claimed range fits,
 * then walk it by pointer, so their loops carry no bounds checks of their own. No state is kept
 * between calls, and a reader that returns false leaves its output vector empty.
 */
#include "engine/assets/gltf_accessor.h"

#include <algorithm>
#include <cstring>

namespace eng::gltf {

int component_size(int t) {
  switch (t) {
    case BYTE:
    case UNSIGNED_BYTE:
      return 1;
    case SHORT:
    case UNSIGNED_SHORT:
      return 2;
    case UNSIGNED_INT:
    case FLOAT:
      return 4;
    default:
      return 0;
  }
}

int type_components(std::string_view type) {
  if (type == "SCALAR") return 1;
  if (type == "VEC2") return 2;
  if (type == "VEC3") return 3;
  if (type == "VEC4" || type == "MAT2") return 4;
  if (type == "MAT3") return 9;
  if (type == "MAT4") return 16;
  return 0;
}

namespace {

// The first byte of element 0 and the step between elements, once the whole range is known to
// lie inside the view and the view inside the buffer.
bool locate(const AccessorView& v, const uint8_t** first, size_t* step) {
  const int cs = component_size(v.component_type);
  // Size 0 marks an unknown type. With at most 16 components and 2^26 elements, count * components
  // stays within 2^30, so the readers can multiply without overflow.
  if (cs == 0 || v.components < 1 || v.components > 16 || v.count > MAX_ACCESSOR_ELEMENTS)
    return false;
  const size_t elem = size_t(cs) * size_t(v.components);
  const size_t stride = v.stride ? v.stride : elem;
  if (stride < elem) return false;
  // No memory is needed here, so first becomes null; callers must test zeros and count before they
  // dereference it.
  if (v.count == 0 || v.zeros) {
    *first = nullptr;
    *step = stride;
    return true;
  }
  // Subtracting after the offset test avoids view_offset + view_length, which could wrap around.
  if (!v.buffer || v.view_offset > v.buffer_size || v.view_length > v.buffer_size - v.view_offset)
    return false;
  if (v.offset > v.view_length) return false;
  const size_t room = v.view_length - v.offset;
  // (count - 1) * stride + elem <= room, without overflow.
  if (elem > room) return false;
  // With room 40, elem 12 and stride 16, (40 - 12) / 16 is 1: two elements pass, ending at byte
  // 28, while a third would need 44.
  if ((v.count - 1) > (room - elem) / stride) return false;
  *first = v.buffer + v.view_offset + v.offset;
  *step = stride;
  return true;
}

template <class T>
T load(const uint8_t* p) {
  // Copying instead of casting the pointer keeps the read valid at any alignment.
  T x;
  std::memcpy(&x, p, sizeof(T));
  return x;
}

float component(const uint8_t* p, int type, bool normalized) {
  switch (type) {
    case BYTE: {
      float c = float(load<int8_t>(p));
      // The signed range has one extra negative step: -128 / 127 is about -1.008 and is clamped to
      // -1.
      return normalized ? std::max(c / 127.0f, -1.0f) : c;
    }
    case UNSIGNED_BYTE: {
      float c = float(load<uint8_t>(p));
      return normalized ? c / 255.0f : c;
    }
    case SHORT: {
      float c = float(load<int16_t>(p));
      return normalized ? std::max(c / 32767.0f, -1.0f) : c;
    }
    case UNSIGNED_SHORT: {
      float c = float(load<uint16_t>(p));
      return normalized ? c / 65535.0f : c;
    }
    case UNSIGNED_INT: {
      // A float holds 24 significant bits, so the division is done in double and rounded once at
      // the end.
      double c = double(load<uint32_t>(p));
      return float(normalized ? c / 4294967295.0 : c);
    }
    case FLOAT:
      return load<float>(p);
    default:
      return 0.0f;
  }
}

}  // namespace

bool split_glb(std::string_view bytes, std::string_view* json, std::string_view* bin) {
  auto u32 = [&](size_t at) {
    uint32_t x;
    std::memcpy(&x, bytes.data() + at, 4);
    return x;
  };
  *json = {};
  *bin = {};
  // 20 bytes are the 12-byte file header plus one 8-byte chunk header.
  if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF" || u32(4) != 2) return false;
  // Bytes after the declared total are ignored; a declared total beyond the real data is cut back
  // to it.
  const size_t total = std::min<size_t>(u32(8), bytes.size());
  size_t at = 12;
  bool first = true;
  while (at + 8 <= total) {
    const size_t len = u32(at), type = u32(at + 4);
    if (len > total - at - 8) return false;
    std::string_view data = bytes.substr(at + 8, len);
    if (first && type != 0x4E4F534Au) return false;  // the JSON chunk comes first
    if (first)
      *json = data;
    else if (type == 0x004E4942u && bin->empty())
      *bin = data;
    first = false;
    // Chunks start on 4-byte boundaries: a length of 5 advances by 8 + 8.
    at += 8 + ((len + 3) & ~size_t(3));
  }
  return !first;
}

bool read_floats(const AccessorView& v, std::vector<float>& out) {
  out.clear();
  const uint8_t* first = nullptr;
  size_t step = 0;
  if (!locate(v, &first, &step)) return false;
  const size_t n = v.count * size_t(v.components);
  if (v.zeros || v.count == 0) {
    out.assign(n, 0.0f);
    return true;
  }
  out.resize(n);
  const int cs = component_size(v.component_type);
  float* dst = out.data();
  for (size_t i = 0; i < v.count; ++i) {
    const uint8_t* e = first + i * step;
    // Plain floats need no conversion, so a whole element is copied at once.
    if (v.component_type == FLOAT && !v.normalized) {
      std::memcpy(dst, e, sizeof(float) * size_t(v.components));
      dst += v.components;
    } else {
      for (int c = 0; c < v.components; ++c)
        *dst++ = component(e + size_t(c) * size_t(cs), v.component_type, v.normalized);
    }
  }
  return true;
}

bool read_indices(const AccessorView& v, std::vector<uint32_t>& out) {
  out.clear();
  if (v.components != 1) return false;
  if (v.component_type != UNSIGNED_BYTE && v.component_type != UNSIGNED_SHORT &&
      v.component_type != UNSIGNED_INT)
    return false;
  const uint8_t* first = nullptr;
  size_t step = 0;
  if (!locate(v, &first, &step)) return false;
  if (v.zeros || v.count == 0) {
    out.assign(v.count, 0u);
    return true;
  }
  out.resize(v.count);
  for (size_t i = 0; i < v.count; ++i) {
    const uint8_t* e = first + i * step;
    switch (v.component_type) {
      case UNSIGNED_BYTE:
        out[i] = load<uint8_t>(e);
        break;
      case UNSIGNED_SHORT:
        out[i] = load<uint16_t>(e);
        break;
      default:
        out[i] = load<uint32_t>(e);
        break;
    }
  }
  return true;
}

}  // namespace eng::gltf

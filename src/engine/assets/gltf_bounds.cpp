/*
 * Measures a glTF model by walking its node tree and merging the transformed box of each mesh it
 * meets. The text is parsed to JSON, scene_roots picks the starting nodes, and an explicit stack
 * carries each parent's matrix down to its children. BoundsReader supplies a mesh's box, opening
 * buffers only when the declared min/max cannot be used. Boxes are cached per mesh and buffer
 * bytes per buffer, so repeated use costs one read.
 */
#include "engine/assets/gltf_bounds.h"

#include <map>
#include <optional>

#include "engine/assets/asset_path.h"
#include "engine/assets/gltf_accessor.h"
#include "engine/core/base64.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

namespace eng {

// The scale ends up rightmost, so a point is scaled first, then rotated, then moved.
glm::mat4 gltf_node_matrix(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t);
  m *= glm::mat4_cast(r);
  return glm::scale(m, s);
}

namespace {

// Fails on a missing key, a short array or a non-number; elements beyond n are ignored.
bool read_vec(const Json& obj, std::string_view key, float* out, int n) {
  const Json* a = json_find(obj, key);
  if (!a || !a->is_array() || int(a->size()) < n) return false;
  for (int i = 0; i < n; ++i) {
    if (!(*a)[size_t(i)].is_number()) return false;
    out[i] = float(json_as_number((*a)[size_t(i)]));
  }
  return true;
}

glm::mat4 node_local(const Json& node) {
  float m[16];
  // A full matrix wins, and translation, rotation and scale are then not looked at.
  if (read_vec(node, "matrix", m, 16)) return glm::make_mat4(m);
  glm::vec3 t(0.0f), s(1.0f);
  float q[4] = {0, 0, 0, 1};
  read_vec(node, "translation", &t.x, 3);
  read_vec(node, "scale", &s.x, 3);
  read_vec(node, "rotation", q, 4);
  // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
  glm::quat r(q[3], q[0], q[1], q[2]);
  float len = glm::length(r);
  // mat4_cast expects unit length. A quaternion of nearly zero length cannot be normalised and
  // becomes the identity.
  r = len > 1e-8f ? r / len : glm::quat(1, 0, 0, 0);
  return gltf_node_matrix(t, r, s);
}

// Normalised integer min/max values are stored as the raw integers.
float as_position_value(double raw, int type, bool normalized) {
  // For a normalised SHORT, a raw 16384 becomes about 0.5, the same scale read_floats gives, so
  // both paths to a box agree.
  if (!normalized) return float(raw);
  switch (type) {
    case gltf::BYTE:
      return std::max(float(raw) / 127.0f, -1.0f);
    case gltf::UNSIGNED_BYTE:
      return float(raw) / 255.0f;
    case gltf::SHORT:
      return std::max(float(raw) / 32767.0f, -1.0f);
    case gltf::UNSIGNED_SHORT:
      return float(raw) / 65535.0f;
    default:
      return float(raw);
  }
}

// Keeps a reference to the document and a view of the binary chunk, so both must outlive the
// reader.
class BoundsReader {
 public:
  BoundsReader(const Json& doc, std::string base_dir, std::string label, std::string_view glb_bin)
      : _doc(doc), _base(std::move(base_dir)), _label(std::move(label)), _glb_bin(glb_bin) {}

  // Merges the boxes of the mesh's primitives. mesh_index is used unchecked, so the caller must
  // have compared it with the meshes array.
  Box3 mesh_box(size_t mesh_index) {
    Box3 box;
    const Json& meshes = json_get_array(_doc, "meshes");
    const Json& prims = json_get_array(meshes[mesh_index], "primitives");
    for (const Json& p : prims) {
      const Json& attrs = json_get_object(p, "attributes");
      const Json* pos = json_find(attrs, "POSITION");
      if (!pos || !pos->is_number_integer()) continue;
      box.merge(accessor_box(json_as_int(*pos, -1)));
    }
    return box;
  }

 private:
  Box3 accessor_box(int64_t index) {
    const Json& accessors = json_get_array(_doc, "accessors");
    if (index < 0 || size_t(index) >= accessors.size()) return {};
    const Json& acc = accessors[size_t(index)];
    const int type = int(json_get_int(acc, "componentType", 0));
    const bool normalized = json_get_bool(acc, "normalized", false);
    float mn[3], mx[3];
    // Both arrays must hold three numbers; otherwise the positions themselves are read. When they
    // do, no buffer is opened.
    if (read_vec(acc, "min", mn, 3) && read_vec(acc, "max", mx, 3)) {
      Box3 b;
      b.expand(glm::vec3(as_position_value(mn[0], type, normalized),
                         as_position_value(mn[1], type, normalized),
                         as_position_value(mn[2], type, normalized)));
      b.expand(glm::vec3(as_position_value(mx[0], type, normalized),
                         as_position_value(mx[1], type, normalized),
                         as_position_value(mx[2], type, normalized)));
      return b;
    }
    return read_positions(acc);
  }

  // For files that leave out min/max: read the positions.
  Box3 read_positions(const Json& acc) {
    Box3 b;
    // read_floats knows nothing of sparse substitutions, so its result would describe only the
    // base values.
    if (json_find(acc, "sparse")) {
      log_error("[assets] " + _label + ": sparse positions without min/max are not measured");
      return b;
    }
    gltf::AccessorView v;
    v.component_type = int(json_get_int(acc, "componentType", 0));
    v.normalized = json_get_bool(acc, "normalized", false);
    v.components = gltf::type_components(json_get_string(acc, "type"));
    // The default of -1 makes a missing count fail the sign test below, which has to come before
    // the casts to size_t.
    int64_t count = json_get_int(acc, "count", -1);
    int64_t offset = json_get_int(acc, "byteOffset", 0);
    if (v.components != 3 || count < 0 || offset < 0) return b;
    v.count = size_t(count);
    v.offset = size_t(offset);
    const Json* view_index = json_find(acc, "bufferView");
    if (!view_index) {
      // read_floats then yields zeros, and the box shrinks to the origin if there is at least one
      // element.
      v.zeros = true;
    } else {
      const Json& views = json_get_array(_doc, "bufferViews");
      int64_t vi = json_as_int(*view_index, -1);
      if (vi < 0 || size_t(vi) >= views.size()) return b;
      const Json& view = views[size_t(vi)];
      int64_t vo = json_get_int(view, "byteOffset", 0), vl = json_get_int(view, "byteLength", -1);
      int64_t vs = json_get_int(view, "byteStride", 0);
      const std::vector<uint8_t>* buf = buffer(json_get_int(view, "buffer", -1));
      if (!buf || vo < 0 || vl < 0 || vs < 0) return b;
      v.buffer = buf->data();
      v.buffer_size = buf->size();
      v.view_offset = size_t(vo);
      v.view_length = size_t(vl);
      v.stride = size_t(vs);
    }
    std::vector<float> xyz;
    if (!gltf::read_floats(v, xyz)) {
      log_error("[assets] " + _label + ": positions lie outside their buffer");
      return b;
    }
    // xyz holds three floats per position, so a count of zero skips the loop and returns an empty
    // box.
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
      b.expand(glm::vec3(xyz[i], xyz[i + 1], xyz[i + 2]));
    return b;
  }

  // Returns a buffer's bytes, loading them on first use, or null when they cannot be had. The
  // pointer stays valid across later calls, because a std::map does not move its entries on
  // insertion.
  const std::vector<uint8_t>* buffer(int64_t index) {
    const Json& buffers = json_get_array(_doc, "buffers");
    if (index < 0 || size_t(index) >= buffers.size()) return nullptr;
    auto it = _buffers.find(index);
    if (it != _buffers.end()) return it->second ? &*it->second : nullptr;
    // The entry is made before loading starts, so a failure stays behind as an empty optional and
    // is neither retried nor logged again.
    std::optional<std::vector<uint8_t>>& slot = _buffers[index];
    std::string uri = json_get_string(buffers[size_t(index)], "uri");
    if (uri.rfind("data:", 0) == 0) {
      size_t comma = uri.find(',');
      std::vector<uint8_t> bytes;
      // The backward search starts at the comma, so ";base64" is accepted only in the header, as
      // in "data:application/octet-stream;base64,AAAA", and not in the payload.
      if (comma != std::string::npos && uri.rfind(";base64", comma) != std::string::npos &&
          base64_decode(std::string_view(uri).substr(comma + 1), bytes))
        slot = std::move(bytes);
      else
        log_error("[assets] " + _label + ": a buffer's data URI does not decode");
    } else if (uri.empty() && index == 0 && !_glb_bin.empty()) {
      // Only buffer 0, and only without a URI, can stand for the container's binary chunk.
      slot = std::vector<uint8_t>(_glb_bin.begin(), _glb_bin.end());
    } else if (!uri.empty()) {
      // URIs may be percent-encoded, so the name is decoded before it is looked up under the base
      // folder.
      std::string rel = uri_decode(uri);
      if (auto file = resolve_resource(_base, rel)) {
        if (auto text = read_file(*file))
          slot = std::vector<uint8_t>(text->begin(), text->end());
        else
          log_error("[assets] " + _label + ": cannot read buffer " + rel);
      }
    }
    return slot ? &*slot : nullptr;
  }

  const Json& _doc;
  std::string _base;
  std::string _label;
  std::string_view _glb_bin;
  std::map<int64_t, std::optional<std::vector<uint8_t>>> _buffers;
};

// The scene's root nodes: the chosen scene's list, else the nodes nobody names as a child.
std::vector<int64_t> scene_roots(const Json& doc) {
  const Json& nodes = json_get_array(doc, "nodes");
  const Json& scenes = json_get_array(doc, "scenes");
  std::vector<int64_t> roots;
  if (!scenes.empty()) {
    int64_t si = json_get_int(doc, "scene", 0);
    // A scene index out of range falls back to the first scene.
    if (si < 0 || size_t(si) >= scenes.size()) si = 0;
    for (const Json& n : json_get_array(scenes[size_t(si)], "nodes"))
      roots.push_back(json_as_int(n, -1));
    return roots;
  }
  // Without scenes, every node listed as a child is marked and the rest are roots. If all nodes
  // form a cycle, there are no roots and the model has no parts.
  std::vector<bool> is_child(nodes.size(), false);
  for (const Json& n : nodes)
    for (const Json& c : json_get_array(n, "children")) {
      int64_t ci = json_as_int(c, -1);
      if (ci >= 0 && size_t(ci) < nodes.size()) is_child[size_t(ci)] = true;
    }
  for (size_t i = 0; i < nodes.size(); ++i)
    if (!is_child[i]) roots.push_back(int64_t(i));
  return roots;
}

}  // namespace

ModelBounds gltf_bounds_from_text(std::string_view bytes, const std::string& base_dir,
                                  std::string_view label) {
  ModelBounds out;
  std::string name = label.empty() ? std::string("glTF text") : std::string(label);
  std::string_view text = bytes, bin;
  // For plain text the split is skipped: text stays the whole input and bin stays empty.
  if (bytes.substr(0, 4) == "glTF" && !gltf::split_glb(bytes, &text, &bin)) {
    log_error("[assets] " + name + ": a broken binary glTF");
    return out;
  }
  bool ok = false;
  Json doc = json_parse(text, &ok);
  if (!ok || !doc.is_object() || !json_find(json_get_object(doc, "asset"), "version")) {
    log_error("[assets] " + name + ": not a glTF document");
    return out;
  }
  // Set before the walk, so unreadable positions later give empty boxes while ok remains true.
  out.ok = true;
  const Json& nodes = json_get_array(doc, "nodes");
  const Json& meshes = json_get_array(doc, "meshes");
  BoundsReader reader(doc, base_dir, name, bin);
  // A mesh placed by several nodes is measured once; each node then transforms the same local box.
  std::map<size_t, Box3> mesh_boxes;
  std::vector<bool> seen(nodes.size(), false);

  // Depth first, parent before children, siblings in order; a node reached twice (a malformed
  // file's cycle or shared child) is taken only the first time.
  struct Item {
    int64_t node;
    glm::mat4 parent;
  };
  std::vector<Item> stack;
  std::vector<int64_t> roots = scene_roots(doc);
  // Pushed in reverse so that the first root is popped first. The importer walks in the same
  // order, which keeps part indices in step with its mesh nodes.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, glm::mat4(1.0f)});
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    if (item.node < 0 || size_t(item.node) >= nodes.size() || seen[size_t(item.node)]) continue;
    seen[size_t(item.node)] = true;
    const Json& node = nodes[size_t(item.node)];
    // The parent's matrix goes on the left, so a point passes through the node's own transform
    // first.
    glm::mat4 xf = item.parent * node_local(node);
    if (const Json* m = json_find(node, "mesh"); m && m->is_number_integer()) {
      int64_t mi = json_as_int(*m, -1);
      if (mi >= 0 && size_t(mi) < meshes.size()) {
        auto found = mesh_boxes.find(size_t(mi));
        if (found == mesh_boxes.end())
          found = mesh_boxes.emplace(size_t(mi), reader.mesh_box(size_t(mi))).first;
        ModelPartBounds part;
        part.name = json_get_string(node, "name");
        part.mesh = int(mi);
        part.transform = xf;
        part.local = found->second;
        part.box = part.local.transformed(xf);
        out.box.merge(part.box);
        out.parts.push_back(std::move(part));
      }
    }
    const Json& children = json_get_array(node, "children");
    // The test runs before the decrement, so the unsigned index counts down to 0 and stops there.
    for (size_t i = children.size(); i-- > 0;) stack.push_back({json_as_int(children[i], -1), xf});
  }
  return out;
}

// The file's own folder becomes the base for its relative buffers, and its path the label in log
// lines.
ModelBounds gltf_bounds(const std::string& file) {
  auto text = read_file(file);
  if (!text) {
    log_error("[assets] cannot read model " + file);
    return {};
  }
  return gltf_bounds_from_text(*text, path_dirname(file), file);
}

}  // namespace eng

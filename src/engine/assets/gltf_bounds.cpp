#include "engine/assets/gltf_bounds.h"

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <cstring>
#include <limits>

namespace eng {

namespace {

glm::mat4 node_local(const Json& n) {
  const Json& m = json_get_array(n, "matrix");
  if (m.size() == 16) {
    glm::mat4 out;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) out[c][r] = float(json_as_number(m[size_t(c * 4 + r)], c == r ? 1.0 : 0.0));
    return out;
  }
  glm::vec3 t(0.0f), s(1.0f);
  glm::quat q(1, 0, 0, 0);
  const Json& tj = json_get_array(n, "translation");
  if (tj.size() == 3) t = {json_as_number(tj[0], 0), json_as_number(tj[1], 0), json_as_number(tj[2], 0)};
  const Json& rj = json_get_array(n, "rotation");
  if (rj.size() == 4)
    q = glm::normalize(glm::quat(float(json_as_number(rj[3], 1)), float(json_as_number(rj[0], 0)),
                                 float(json_as_number(rj[1], 0)), float(json_as_number(rj[2], 0))));
  const Json& sj = json_get_array(n, "scale");
  if (sj.size() == 3) s = {json_as_number(sj[0], 1), json_as_number(sj[1], 1), json_as_number(sj[2], 1)};
  return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
}

struct Walker {
  const Json& doc;
  ModelBounds out;
  glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};

  void mesh_box(int mesh, const glm::mat4& xf) {
    const Json& meshes = json_get_array(doc, "meshes");
    const Json& accessors = json_get_array(doc, "accessors");
    if (mesh < 0 || mesh >= int(meshes.size())) return;
    for (const Json& prim : json_get_array(meshes[size_t(mesh)], "primitives")) {
      int acc = int(json_get_int(json_get_object(prim, "attributes"), "POSITION", -1));
      if (acc < 0 || acc >= int(accessors.size())) continue;
      const Json& mn = json_get_array(accessors[size_t(acc)], "min");
      const Json& mx = json_get_array(accessors[size_t(acc)], "max");
      if (mn.size() < 3 || mx.size() < 3) continue;
      glm::vec3 a(json_as_number(mn[0], 0), json_as_number(mn[1], 0), json_as_number(mn[2], 0));
      glm::vec3 b(json_as_number(mx[0], 0), json_as_number(mx[1], 0), json_as_number(mx[2], 0));
      for (int i = 0; i < 8; ++i) {
        glm::vec3 c((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
        glm::vec3 p(xf * glm::vec4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        out.ok = true;
      }
    }
  }

  void node(int index, const glm::mat4& parent, int depth) {
    const Json& nodes = json_get_array(doc, "nodes");
    if (index < 0 || index >= int(nodes.size()) || depth > 64) return;
    const Json& n = nodes[size_t(index)];
    glm::mat4 xf = parent * node_local(n);
    int mesh = int(json_get_int(n, "mesh", -1));
    if (mesh >= 0) mesh_box(mesh, xf);
    for (const Json& c : json_get_array(n, "children")) node(int(json_as_int(c, -1)), xf, depth + 1);
  }
};

}  // namespace

ModelBounds gltf_bounds_from_json(std::string_view text) {
  bool ok = true;
  Json doc = json_parse(text, &ok);
  if (!ok || !doc.is_object()) return {};
  Walker w{doc, {}};
  const Json& scenes = json_get_array(doc, "scenes");
  int si = int(json_get_int(doc, "scene", 0));
  if (si >= 0 && si < int(scenes.size())) {
    for (const Json& r : json_get_array(scenes[size_t(si)], "nodes")) w.node(int(json_as_int(r, -1)), glm::mat4(1.0f), 0);
  } else {
    const Json& nodes = json_get_array(doc, "nodes");
    std::vector<bool> child(nodes.size(), false);
    for (const Json& n : nodes)
      for (const Json& c : json_get_array(n, "children")) {
        int64_t ci = json_as_int(c, -1);
        if (ci >= 0 && ci < int64_t(child.size())) child[size_t(ci)] = true;
      }
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!child[i]) w.node(int(i), glm::mat4(1.0f), 0);
  }
  if (w.out.ok) {
    w.out.min = w.lo;
    w.out.max = w.hi;
  }
  return w.out;
}

ModelBounds gltf_bounds(const std::string& path) {
  std::optional<std::string> data = read_file(path);
  if (!data) return {};
  std::string_view text = *data;
  // A .glb holds its JSON in the first chunk.
  if (text.size() >= 20 && std::memcmp(text.data(), "glTF", 4) == 0) {
    uint32_t len = 0, type = 0;
    std::memcpy(&len, text.data() + 12, 4);
    std::memcpy(&type, text.data() + 16, 4);
    if (type != 0x4E4F534Au || size_t(len) > text.size() - 20) {
      log_error("[glTF] " + path + ": not a readable binary glTF");
      return {};
    }
    return gltf_bounds_from_json(text.substr(20, len));
  }
  return gltf_bounds_from_json(text);
}

}  // namespace eng

/*
 * Turns loaded model scenes into restyled meshes and nodes that can be placed under a parent. A
 * request by id goes through load_scene, which remembers missing scenes as well as found ones.
 * variants() cuts a scene into recentred meshes, and place() and scatter() both choose from that
 * list, while place_whole() bypasses it and restyles a fresh instance of the scene. All of them
 * share one set of caches that is read and written without locking.
 */
#include "art/models.h"

#include <map>
#include <unordered_map>

#include "engine/assets/resource_loader.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"

namespace glim {

namespace {

struct Caches {
  // variants() hands out references into this map and pick() pointers into its vectors. Adding
  // entries leaves them valid, since an unordered_map never moves its elements, but clearing the
  // map does not.
  std::unordered_map<std::string, std::vector<ModelVariant>> models;
  // Keyed by the source material itself, which the entry keeps alive.
  std::map<eng::MaterialPtr, eng::MaterialPtr> styles;
  // The asset scene of an id, null when it is missing: each file is looked for once.
  std::unordered_map<std::string, eng::ModelPtr> scenes;
};

Caches& caches() {
  // Built on the first call, so no order of static initialisation matters.
  static Caches c;
  return c;
}

// Position, Euler angles and scale of an affine transform, for a Node3D (shear is lost).
void set_node_transform(eng::Node3D& n, const glm::mat4& m) {
  glm::mat3 lin(m);
  glm::vec3 s(glm::length(lin[0]), glm::length(lin[1]), glm::length(lin[2]));
  // A negative determinant means the transform mirrors, which no rotation can express, so the
  // mirror goes into the x scale. For diag(1, -1, 1) the scale becomes (-1, 1, 1) and r becomes
  // diag(-1, -1, 1), a half turn about z that quat_cast can read.
  if (glm::determinant(lin) < 0.0f) s.x = -s.x;
  // An axis scaled to nothing keeps its identity column, which avoids a division by zero.
  glm::mat3 r(1.0f);
  for (int c = 0; c < 3; ++c)
    if (std::abs(s[c]) > 1e-12f) r[c] = lin[c] / s[c];
  n.set_position(glm::vec3(m[3]));
  n.set_rotation(eng::euler_from_quat(glm::quat_cast(r)));
  n.set_scale(s);
}

eng::ModelPtr load_scene(const std::string& id) {
  auto& scenes = caches().scenes;
  // A stored null is a hit too, so a missing scene returns here.
  if (auto it = scenes.find(id); it != scenes.end()) return it->second;
  // An id that could leave the models folder names no model.
  const bool sane = !id.empty() && id.find('/') == std::string::npos &&
                    id.find('\\') == std::string::npos && id.find("..") == std::string::npos;
  eng::ResourceLoader& rl = eng::ResourceLoader::get();
  const std::string path = Models::asset_path(id);
  // The check comes first in the chain, so a refused id never reaches the loader; its null is
  // cached like that of a missing file.
  eng::ModelPtr scene = sane && rl.exists(path) ? rl.model(path) : nullptr;
  scenes.emplace(id, scene);
  return scene;
}

const ModelVariant* pick(std::string_view id, int idx) {
  const auto& vs = Models::variants(id);
  if (vs.empty()) return nullptr;
  const int n = int(vs.size());
  // The remainder keeps the sign of idx in C++, hence the second step: with 3 variants, idx -1
  // gives -1, then 2, and idx 4 gives 1.
  return &vs[size_t(((idx % n) + n) % n)];
}

}  // namespace

std::string Models::asset_path(std::string_view id) {
  std::string s(id);
  return "assets/models/" + s + "/" + s + "_1k.gltf";
}

const std::vector<ModelVariant>& Models::variants(std::string_view id) {
  auto& cache = caches().models;
  std::string key(id);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<ModelVariant> out;
  if (eng::ModelPtr scene = load_scene(key)) {
    for (int i : scene->mesh_nodes()) {
      const eng::ModelNode& node = scene->nodes[size_t(i)];
      // The cast turns a negative index into a huge one, so a single comparison covers both ends
      // of the range.
      if (size_t(node.mesh) >= scene->meshes.size() || !scene->meshes[size_t(node.mesh)]) continue;
      const eng::Mesh& mesh = *scene->meshes[size_t(node.mesh)];
      glm::mat4 xf = scene->node_transform(i);
      const eng::Aabb box = mesh.aabb().transformed(xf);
      if (box.valid()) {
        const glm::vec3 c = box.center();
        // The shift is added to the translation column, so it acts after the node's own rotation
        // and scale. A box spanning x 2 to 4 and y 1 to 5 moves by -3 and -1, to x -1 to 1 and y 0
        // to 4.
        xf[3] += glm::vec4(-c.x, -box.min.y, -c.z, 0.0f);
      }
      out.push_back({stylize(mesh), xf});
    }
  }
  return cache.emplace(std::move(key), std::move(out)).first->second;
}

eng::MaterialPtr Models::stylize_material(const eng::MaterialPtr& m) {
  if (!m || m->kind() != eng::Material::Kind::Standard) return m;
  auto& styles = caches().styles;
  if (auto it = styles.find(m); it != styles.end()) return it->second;
  // The cast relies on the kind test above.
  auto copy = std::static_pointer_cast<eng::StandardMaterial>(m->clone());
  copy->normal_texture = nullptr;
  copy->roughness = 0.92f;
  copy->specular = 0.25f;
  copy->albedo.r *= 1.04f;
  copy->albedo.g *= 1.06f;
  if (copy->albedo_texture) {
    eng::TextureOptions opt = copy->albedo_texture->options();
    opt.mipmaps = true;
    opt.filter = eng::TextureFilter::Linear;
    copy->albedo_texture->set_options(opt);
  }
  // Only the source is a key, so passing a finished copy back in would tint it a second time. Give
  // this source materials only.
  styles.emplace(m, copy);
  return copy;
}

eng::MeshPtr Models::stylize(const eng::Mesh& mesh) {
  eng::MeshPtr copy = mesh.duplicate();
  for (int s = 0; s < copy->surface_count(); ++s)
    if (copy->surface_material(s))
      copy->set_surface_material(s, stylize_material(copy->surface_material(s)));
  return copy;
}

eng::Node3D* Models::place(eng::Node* parent, std::string_view id, int idx, glm::vec3 pos,
                           float yaw, float scale, bool shadows) {
  REFUSE_IF(!parent, nullptr, "no parent to place the model under");
  const ModelVariant* v = pick(id, idx);
  if (!v) return nullptr;
  // Two nodes split the work: the holder carries the caller's position, yaw and scale, and the
  // child carries the variant's own transform, so turning the holder spins the model about the
  // centre of its foot.
  auto* holder = parent->make_child<eng::Node3D>(std::string(id));
  holder->set_position(pos);
  holder->set_rotation({0.0f, yaw, 0.0f});
  holder->set_scale(scale);
  auto* mi = holder->make_child<eng::MeshInstance3D>(v->mesh);
  mi->cast_shadow = shadows;
  set_node_transform(*mi, v->xf);
  return holder;
}

eng::MultiMeshInstance3D* Models::scatter(eng::Node* parent, std::string_view id, int idx,
                                          std::span<const glm::mat4> xforms, bool shadows) {
  REFUSE_IF(!parent, nullptr, "no parent to scatter the model under");
  const ModelVariant* v = pick(id, idx);
  if (!v || xforms.empty()) return nullptr;
  auto mm = std::make_shared<eng::MultiMesh>();
  mm->mesh = v->mesh;
  mm->set_instance_count(int(xforms.size()));
  // The variant's recentring acts first and the caller's transform second. The matrices are used
  // whole, so shear survives here, unlike in place().
  for (size_t i = 0; i < xforms.size(); ++i) mm->set_instance_transform(int(i), xforms[i] * v->xf);
  auto* node = parent->make_child<eng::MultiMeshInstance3D>(std::move(mm));
  node->set_name(std::string(id));
  node->cast_shadow = shadows;
  return node;
}

eng::Node3D* Models::place_whole(eng::Node* parent, std::string_view id, glm::vec3 pos, float yaw,
                                 float scale) {
  REFUSE_IF(!parent, nullptr, "no parent to place the model under");
  eng::ModelPtr scene = load_scene(std::string(id));
  if (!scene) return nullptr;
  std::unique_ptr<eng::Node3D> root = scene->instantiate();
  // An explicit stack walks the whole tree, starting with the root itself.
  std::vector<eng::Node*> todo(1, root.get());
  while (!todo.empty()) {
    eng::Node* n = todo.back();
    todo.pop_back();
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n); mi && mi->mesh)
      mi->mesh = stylize(*mi->mesh);
    for (const auto& c : n->children()) todo.push_back(c.get());
  }
  // These replace whatever transform the root was authored with; the nodes below keep theirs.
  root->set_position(pos);
  root->set_rotation({0.0f, yaw, 0.0f});
  root->set_scale(scale);
  return parent->add_child(std::move(root));
}

void Models::reset_caches() {
  caches().models.clear();
  caches().styles.clear();
  caches().scenes.clear();
}

}  // namespace glim

// glTF 2.0 import through tinygltf: node hierarchy, meshes with several surfaces, and the
// metallic-roughness materials with their textures. Images are decoded by our Image code.
#include "engine/assets/model.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/surface_builder.h"

#include <glm/gtc/type_ptr.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>
#include <cstring>
#include <map>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NOEXCEPTION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

bool decode_image(tinygltf::Image* img, const int, std::string* err, std::string*, int, int, const unsigned char* bytes,
                  int size, void*) {
  Image decoded = Image::load_from_memory(bytes, size_t(size > 0 ? size : 0));
  if (decoded.empty()) {
    if (err) *err += "cannot decode image " + img->uri + "\n";
    return false;
  }
  img->width = decoded.width();
  img->height = decoded.height();
  img->component = 4;
  img->bits = 8;
  img->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  img->image = std::move(decoded.data());
  return true;
}

float linear_to_srgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Reads accessor element i as up to four floats (normalised integers become 0..1).
struct AccessorReader {
  const tinygltf::Model& m;
  const tinygltf::Accessor* acc = nullptr;
  const unsigned char* base = nullptr;
  size_t stride = 0;
  int comps = 0;
  bool ok = false;

  AccessorReader(const tinygltf::Model& model, int index) : m(model) {
    if (index < 0 || index >= int(m.accessors.size())) return;
    acc = &m.accessors[size_t(index)];
    if (acc->bufferView < 0 || acc->bufferView >= int(m.bufferViews.size())) return;
    const auto& view = m.bufferViews[size_t(acc->bufferView)];
    if (view.buffer < 0 || view.buffer >= int(m.buffers.size())) return;
    const auto& buf = m.buffers[size_t(view.buffer)];
    comps = tinygltf::GetNumComponentsInType(uint32_t(acc->type));
    int csize = tinygltf::GetComponentSizeInBytes(uint32_t(acc->componentType));
    if (comps <= 0 || csize <= 0) return;
    stride = size_t(acc->ByteStride(view));
    if (stride == 0) stride = size_t(comps * csize);
    size_t start = view.byteOffset + acc->byteOffset;
    size_t need = acc->count ? start + stride * (acc->count - 1) + size_t(comps * csize) : start;
    if (need > buf.data.size() || need > view.byteOffset + view.byteLength) return;  // out of range: reject
    base = buf.data.data() + start;
    ok = true;
  }
  size_t count() const { return ok ? acc->count : 0; }
  float comp(size_t i, int c) const {
    const unsigned char* p = base + stride * i;
    switch (acc->componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p + c * 4, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
        float v = float(p[c]);
        return acc->normalized ? v / 255.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        float v = float(int8_t(p[c]));
        return acc->normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + c * 2, 2);
        return acc->normalized ? float(v) / 65535.0f : float(v);
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p + c * 2, 2);
        return acc->normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p + c * 4, 4);
        return float(v);
      }
      default: return 0.0f;
    }
  }
  uint32_t index(size_t i) const {
    const unsigned char* p = base + stride * i;
    switch (acc->componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default: return 0;
    }
  }
  glm::vec4 vec(size_t i, glm::vec4 def) const {
    for (int c = 0; c < comps && c < 4; ++c) def[c] = comp(i, c);
    return def;
  }
};

struct Importer {
  const tinygltf::Model& m;
  std::string path;
  std::map<int, TexturePtr> textures;

  TexturePtr texture(int index) {
    if (index < 0 || index >= int(m.textures.size())) return nullptr;
    if (auto it = textures.find(index); it != textures.end()) return it->second;
    const auto& t = m.textures[size_t(index)];
    TexturePtr out;
    if (t.source >= 0 && t.source < int(m.images.size())) {
      const auto& img = m.images[size_t(t.source)];
      if (img.width > 0 && img.height > 0 && img.component == 4 &&
          img.image.size() == size_t(img.width) * size_t(img.height) * 4) {
        Image pic(img.width, img.height);
        pic.data() = img.image;
        TextureOptions opt;
        if (t.sampler >= 0 && t.sampler < int(m.samplers.size())) {
          const auto& s = m.samplers[size_t(t.sampler)];
          if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) opt.filter = TextureFilter::Nearest;
          if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) opt.wrap = TextureWrap::Clamp;
          if (s.wrapS == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT) opt.wrap = TextureWrap::Mirror;
        }
        out = Texture::from_image(std::move(pic), opt);
      }
    }
    textures[index] = out;
    return out;
  }

  MaterialPtr material(int index) {
    auto mat = std::make_shared<StandardMaterial>();
    if (index < 0 || index >= int(m.materials.size())) return mat;
    const auto& g = m.materials[size_t(index)];
    const auto& pbr = g.pbrMetallicRoughness;
    // glTF factors are linear; our material colours are display colours.
    if (pbr.baseColorFactor.size() == 4)
      mat->albedo = glm::vec4(linear_to_srgb(float(pbr.baseColorFactor[0])), linear_to_srgb(float(pbr.baseColorFactor[1])),
                              linear_to_srgb(float(pbr.baseColorFactor[2])), float(pbr.baseColorFactor[3]));
    mat->albedo_texture = texture(pbr.baseColorTexture.index);
    mat->metallic = float(pbr.metallicFactor);
    mat->roughness = float(pbr.roughnessFactor);
    if (g.normalTexture.index >= 0) {
      mat->normal_texture = texture(g.normalTexture.index);
      mat->normal_scale = float(g.normalTexture.scale);
    }
    if (g.emissiveFactor.size() == 3 && (g.emissiveFactor[0] > 0 || g.emissiveFactor[1] > 0 || g.emissiveFactor[2] > 0)) {
      mat->emission_on = true;
      mat->emission = glm::vec3(linear_to_srgb(float(g.emissiveFactor[0])), linear_to_srgb(float(g.emissiveFactor[1])),
                                linear_to_srgb(float(g.emissiveFactor[2])));
    }
    if (g.alphaMode == "BLEND") mat->transparency = Transparency::AlphaBlend;
    if (g.alphaMode == "MASK") {
      mat->transparency = Transparency::AlphaScissor;
      mat->alpha_scissor = float(g.alphaCutoff);
    }
    if (g.doubleSided) mat->cull = CullMode::Disabled;
    return mat;
  }

  MeshPtr mesh(const tinygltf::Mesh& gm, std::vector<MaterialPtr>& mats) {
    auto mesh = std::make_shared<Mesh>();
    for (const auto& prim : gm.primitives) {
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
      auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      AccessorReader pos(m, attr("POSITION"));
      if (!pos.ok || pos.count() == 0) continue;
      SurfaceArrays a;
      const size_t n = pos.count();
      a.positions.resize(n);
      for (size_t i = 0; i < n; ++i) a.positions[i] = glm::vec3(pos.vec(i, glm::vec4(0)));
      AccessorReader nrm(m, attr("NORMAL")), tan(m, attr("TANGENT")), uv(m, attr("TEXCOORD_0")), col(m, attr("COLOR_0"));
      if (nrm.ok && nrm.count() == n) {
        a.normals.resize(n);
        for (size_t i = 0; i < n; ++i) a.normals[i] = glm::vec3(nrm.vec(i, glm::vec4(0, 1, 0, 0)));
      }
      if (uv.ok && uv.count() == n) {
        a.uvs.resize(n);
        for (size_t i = 0; i < n; ++i) a.uvs[i] = glm::vec2(uv.vec(i, glm::vec4(0)));
      }
      if (col.ok && col.count() == n) {
        a.colors.resize(n);
        for (size_t i = 0; i < n; ++i) a.colors[i] = col.vec(i, glm::vec4(1));
      }
      if (prim.indices >= 0) {
        AccessorReader idx(m, prim.indices);
        if (!idx.ok) continue;
        a.indices.resize(idx.count());
        bool bad = false;
        for (size_t i = 0; i < idx.count(); ++i) {
          a.indices[i] = idx.index(i);
          bad = bad || a.indices[i] >= n;
        }
        if (bad) {
          log_error("[glTF] " + path + ": an index points past the vertices; surface skipped");
          continue;
        }
        a.indices.resize(a.indices.size() / 3 * 3);
      }
      // glTF front faces are counter-clockwise; ours are clockwise.
      if (a.indexed()) {
        for (size_t t = 0; t + 2 < a.indices.size(); t += 3) std::swap(a.indices[t + 1], a.indices[t + 2]);
      } else {
        a.positions.resize(n / 3 * 3);
        auto swap3 = [](auto& v) {
          for (size_t t = 0; t + 2 < v.size(); t += 3) std::swap(v[t + 1], v[t + 2]);
        };
        swap3(a.positions);
        swap3(a.normals);
        swap3(a.uvs);
        swap3(a.colors);
      }
      if (a.normals.empty()) {
        SurfaceBuilder b;
        b.append(a);
        b.generate_normals(false);
        a = b.commit_arrays();
      }
      if (tan.ok && tan.count() == a.positions.size() && a.indexed()) {
        a.tangents.resize(a.positions.size());
        // glTF's bitangent cross(n, t) * w points up the image, as ours does.
        for (size_t i = 0; i < a.tangents.size(); ++i) {
          glm::vec4 t = tan.vec(i, glm::vec4(1, 0, 0, 1));
          a.tangents[i] = glm::vec4(glm::vec3(t), t.w < 0 ? -1.0f : 1.0f);
        }
      } else {
        generate_tangents(a);
      }
      MaterialPtr mat = prim.material >= 0 && prim.material < int(mats.size()) ? mats[size_t(prim.material)] : nullptr;
      mesh->add_surface(std::move(a), mat);
    }
    return mesh;
  }
};

void add_nodes(const tinygltf::Model& m, int index, int parent, ModelScene& out, int depth) {
  if (index < 0 || index >= int(m.nodes.size()) || depth > 64) return;
  const auto& g = m.nodes[size_t(index)];
  ModelNode n;
  n.name = g.name;
  n.parent = parent;
  n.mesh = g.mesh;
  if (g.matrix.size() == 16) {
    glm::mat4 mat = glm::make_mat4(std::vector<float>(g.matrix.begin(), g.matrix.end()).data());
    glm::vec3 skew;
    glm::vec4 persp;
    glm::decompose(mat, n.scale, n.rotation, n.translation, skew, persp);
  } else {
    if (g.translation.size() == 3) n.translation = glm::vec3(g.translation[0], g.translation[1], g.translation[2]);
    if (g.rotation.size() == 4)
      n.rotation = glm::normalize(glm::quat(float(g.rotation[3]), float(g.rotation[0]), float(g.rotation[1]), float(g.rotation[2])));
    if (g.scale.size() == 3) n.scale = glm::vec3(g.scale[0], g.scale[1], g.scale[2]);
  }
  int me = int(out.nodes.size());
  out.nodes.push_back(n);
  for (int c : g.children) add_nodes(m, c, me, out, depth + 1);
}

}  // namespace

ModelPtr import_gltf(const std::string& path) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&decode_image, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  bool binary = path.size() > 4 && (path.compare(path.size() - 4, 4, ".glb") == 0 || path.compare(path.size() - 4, 4, ".GLB") == 0);
  bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path) : loader.LoadASCIIFromFile(&model, &err, &warn, path);
  if (!ok) {
    std::string why = err.empty() ? "unreadable" : err;
    while (!why.empty() && why.back() == '\n') why.pop_back();
    log_error("[glTF] cannot load " + path + ": " + why);
    return nullptr;
  }
  auto scene = std::make_shared<ModelScene>();
  scene->path = path;
  Importer imp{model, path, {}};
  for (size_t i = 0; i < model.materials.size(); ++i) scene->materials.push_back(imp.material(int(i)));
  for (const auto& gm : model.meshes) scene->meshes.push_back(imp.mesh(gm, scene->materials));
  int si = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (si < int(model.scenes.size())) {
    for (int root : model.scenes[size_t(si)].nodes) add_nodes(model, root, -1, *scene, 0);
  } else {
    // No scene list: every node that is nobody's child is a root.
    std::vector<bool> child(model.nodes.size(), false);
    for (const auto& n : model.nodes)
      for (int c : n.children)
        if (c >= 0 && c < int(child.size())) child[size_t(c)] = true;
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (!child[i]) add_nodes(model, int(i), -1, *scene, 0);
  }
  return scene;
}

}  // namespace eng

/*
 * Turns glTF text or a binary container into a ModelScene of textures, materials, meshes and
 * nodes. The input is first parsed and checked by the engine's own code, then loaded by tinygltf,
 * whose callbacks limit file access to the model's folder and set the encoded images aside.
 * Importer then converts the loaded model stage by stage, each stage relying on the results of
 * earlier ones. LoadContext links the callbacks with the importer. A bad image or primitive is
 * skipped with a log line, while a failed parse or load gives a null scene.
 */
#include "engine/assets/asset_path.h"
#include "engine/assets/gltf_accessor.h"
#include "engine/assets/model.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/surface_builder.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <map>
#include <set>

namespace eng {

namespace {

// What the tinygltf callbacks share during one load.
struct LoadContext {
  // Kept without a trailing slash, since the folder test appends its own.
  std::string base;                             // the model's folder
  std::string label;                            // for log lines
  // Filled by keep_image_bytes during the load and emptied by decode_images; an index not found
  // here means no bytes arrived for that image.
  std::map<int, std::vector<uint8_t>> encoded;  // image index -> file bytes, decoded later
  // Relative names already reported, so a file that is both probed and read is logged once.
  std::set<std::string> refused;
};

// Stands in for tinygltf's image decoder. It copies the bytes so they can be decoded after the
// loader is done, and returns true even without bytes, so a bad image does not stop the load.
bool keep_image_bytes(tinygltf::Image*, const int index, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void* user) {
  auto* ctx = static_cast<LoadContext*>(user);
  if (index >= 0 && bytes && size > 0) ctx->encoded[index].assign(bytes, bytes + size);
  return true;
}

// Files a model names must lie inside its own folder.
bool inside_model_folder(const std::string& abs, LoadContext* ctx) {
  // The slash stops the folder "models/fern" from also matching "models/fern_02/x.bin".
  const std::string prefix = ctx->base + "/";
  if (abs.compare(0, prefix.size(), prefix) != 0) return false;  // another search folder: not ours
  std::string rel = abs.substr(prefix.size());
  if (is_safe_resource_path(rel)) return true;
  if (ctx->refused.insert(rel).second)
    log_error("[assets] " + ctx->label + ": refused file \"" + rel +
              "\" outside the model's folder");
  return false;
}

// A refused path looks just like a missing file to tinygltf.
bool fs_exists(const std::string& abs, void* user) {
  auto* ctx = static_cast<LoadContext*>(user);
  return inside_model_folder(abs, ctx) && file_exists(abs);
}

// Paths come back unchanged, so "~" or environment variables in a model's file names are not
// expanded.
std::string fs_expand(const std::string& path, void*) {
  return path;
}

bool fs_read(std::vector<unsigned char>* out, std::string* err, const std::string& abs,
             void* user) {
  auto* ctx = static_cast<LoadContext*>(user);
  // Repeated here so that a read obeys the folder rule even if no existence test came before it.
  if (!inside_model_folder(abs, ctx)) return false;
  auto text = read_file(abs);
  if (!text) {
    if (err) *err += "cannot read " + abs;
    return false;
  }
  out->assign(text->begin(), text->end());
  return true;
}

// Importing writes nothing, so a write request is refused.
bool fs_write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

// Checks tinygltf leaves to the reader: images stored in buffer views must lie inside their
// buffer's declared length (tinygltf checks the buffers themselves against that length).
bool image_views_fit(const Json& doc, std::string* why) {
  const Json& views = json_get_array(doc, "bufferViews");
  const Json& buffers = json_get_array(doc, "buffers");
  for (const Json& img : json_get_array(doc, "images")) {
    const Json* vi = json_find(img, "bufferView");
    // An image that names a file or a data URI has no view to check.
    if (!vi) continue;
    int64_t v = json_as_int(*vi, -1);
    if (v < 0 || size_t(v) >= views.size()) continue;  // tinygltf reports it
    const Json& view = views[size_t(v)];
    int64_t b = json_get_int(view, "buffer", -1);
    // A bad buffer index is passed over here, like a bad view index above.
    if (b < 0 || size_t(b) >= buffers.size()) continue;
    int64_t off = json_get_int(view, "byteOffset", 0), len = json_get_int(view, "byteLength", -1);
    int64_t blen = json_get_int(buffers[size_t(b)], "byteLength", -1);
    // The last test subtracts because off + len could overflow: with off 100, len 50 and blen 140,
    // 50 exceeds the remaining 40 and the view is refused. A missing byteLength reads as -1 and
    // fails as well.
    if (off < 0 || len <= 0 || blen < 0 || off > blen || len > blen - off) {
      *why = "an image's buffer view lies outside its buffer";
      return false;
    }
  }
  return true;
}

float linear_to_srgb(float c) {
  c = glm::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
glm::vec3 linear_to_srgb(glm::vec3 c) {
  return {linear_to_srgb(c.r), linear_to_srgb(c.g), linear_to_srgb(c.b)};
}

// The mean of a picture's texels (a grid of at most 64 x 64 samples), in linear values when the
// picture holds display colours.
glm::vec4 mean_texel(const Image& img, bool display_colours) {
  // White is the neutral answer: callers multiply by it, so an empty picture leaves their factors
  // unchanged.
  if (img.empty()) return glm::vec4(1.0f);
  // A width of 256 gives a step of 4 and the columns 2, 6, up to 254; starting at half a step
  // centres the samples. Sides below 64 use a step of 1, which also keeps the loops advancing.
  const int sx = std::max(1, img.width() / 64), sy = std::max(1, img.height() / 64);
  glm::dvec4 sum(0.0);
  int n = 0;
  for (int y = sy / 2; y < img.height(); y += sy)
    for (int x = sx / 2; x < img.width(); x += sx) {
      glm::vec4 c = img.pixel(x, y);
      // Converted before summing, because the mean of display values is not the display value of
      // the mean light.
      if (display_colours) c = srgb_to_linear(c);
      sum += glm::dvec4(c);
      ++n;
    }
  return n ? glm::vec4(sum / double(n)) : glm::vec4(1.0f);
}

// Does one conversion from a loaded model into an empty scene. It holds only references to the
// model, context and scene, so all three must outlive it. Output arrays keep the source's indices
// for textures, materials and meshes, with gaps for failures, so glTF references can be used
// directly; nodes are renumbered.
class Importer {
 public:
  Importer(const tinygltf::Model& m, LoadContext& ctx, ModelScene& out)
      : _m(m), _ctx(ctx), _out(out) {}

  void run() {
    // The order matters: textures consume the decoded images, materials read texture pixels for
    // their means, meshes look up materials, and nodes check their mesh index against the finished
    // list.
    decode_images();
    build_textures();
    build_materials();
    build_meshes();
    build_nodes();
  }

 private:
  void decode_images() {
    // One slot per source image, so an image that fails stays as an empty entry and later indices
    // do not shift.
    _images.resize(_m.images.size());
    for (size_t i = 0; i < _m.images.size(); ++i) {
      auto it = _ctx.encoded.find(int(i));
      if (it == _ctx.encoded.end()) {
        // A refused file was reported when it was refused.
        if (!is_safe_resource_path(uri_decode(_m.images[i].uri))) continue;
        log_error("[assets] " + _ctx.label + ": image " + std::to_string(i) + " (" +
                  _m.images[i].uri + ") is missing");
        continue;
      }
      _images[i] = Image::load_from_memory(it->second.data(), it->second.size());
      if (_images[i].empty())
        log_error("[assets] " + _ctx.label + ": image " + std::to_string(i) + " does not decode");
      // The encoded bytes are released as soon as they are decoded; clear alone would keep the
      // capacity, so a model with many images would hold both forms at once.
      it->second.clear();
      it->second.shrink_to_fit();
    }
  }

  void build_textures() {
    _out.textures.resize(_m.textures.size());
    // Counts how many textures draw on each image, so that build_textures knows when the pixels
    // may be moved out.
    std::vector<int> uses(_images.size(), 0);
    for (const auto& t : _m.textures)
      if (t.source >= 0 && size_t(t.source) < _images.size()) ++uses[size_t(t.source)];
    for (size_t i = 0; i < _m.textures.size(); ++i) {
      const tinygltf::Texture& t = _m.textures[i];
      // The slot stays null, and texture() hands that null on to the materials.
      if (t.source < 0 || size_t(t.source) >= _images.size() || _images[size_t(t.source)].empty())
        continue;
      TextureOptions opt;
      if (t.sampler >= 0 && size_t(t.sampler) < _m.samplers.size()) {
        const tinygltf::Sampler& s = _m.samplers[size_t(t.sampler)];
        if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) opt.filter = TextureFilter::Nearest;
        // These two filters are the ones that name no mipmap mode, so mipmaps are turned off; the
        // other minification filters leave the default.
        if (s.minFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ||
            s.minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR)
          opt.mipmaps = false;
        // The options hold a single wrap mode, taken from the horizontal setting.
        if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) opt.wrap = TextureWrap::Clamp;
        if (s.wrapS == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT) opt.wrap = TextureWrap::Mirror;
      }
      // The last texture of an image takes its pixels; earlier ones take copies.
      Image& img = _images[size_t(t.source)];
      // With two textures on one image the count goes 2 to 1, which copies, then 1 to 0, which
      // moves. Moving earlier would leave the second texture without pixels.
      if (--uses[size_t(t.source)] == 0)
        _out.textures[i] = Texture::from_image(std::move(img), opt);
      else
        _out.textures[i] = Texture::from_image(img, opt);
    }
  }

  // Null covers an unset reference (-1), another UV set and a texture whose image failed, so
  // callers need only one test.
  TexturePtr texture(int index, int tex_coord) const {
    if (index < 0 || size_t(index) >= _out.textures.size()) return nullptr;
    if (tex_coord != 0) return nullptr;  // only the first UV set is imported
    return _out.textures[size_t(index)];
  }

  void build_materials() {
    for (const tinygltf::Material& src : _m.materials) {
      ModelMaterial mm;
      mm.name = src.name;
      auto mat = std::make_shared<StandardMaterial>();
      const auto& pbr = src.pbrMetallicRoughness;
      // Factors start at 1, and a short list overwrites only the channels it has.
      glm::vec4 base(1.0f);
      for (int c = 0; c < 4 && size_t(c) < pbr.baseColorFactor.size(); ++c)
        base[c] = float(pbr.baseColorFactor[size_t(c)]);
      // The glTF factor is linear while albedo is kept as a display colour. Alpha is not a colour,
      // so it is clamped but not converted.
      mat->albedo = glm::vec4(linear_to_srgb(glm::vec3(base)), glm::clamp(base.a, 0.0f, 1.0f));
      mat->albedo_texture = texture(pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord);
      mat->metallic = glm::clamp(float(pbr.metallicFactor), 0.0f, 1.0f);
      mat->roughness = glm::clamp(float(pbr.roughnessFactor), 0.0f, 1.0f);
      mat->normal_texture = texture(src.normalTexture.index, src.normalTexture.texCoord);
      mat->normal_scale = float(src.normalTexture.scale);
      mm.metallic_roughness_texture =
          texture(pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord);
      mm.occlusion_texture = texture(src.occlusionTexture.index, src.occlusionTexture.texCoord);
      mm.emissive_texture = texture(src.emissiveTexture.index, src.emissiveTexture.texCoord);
      // The standard material has no slot for these two textures: their mean values scale the
      // factors instead, so that a plastic whose metalness lives in its texture does not draw
      // as metal, nor a lamp whose glow is painted in its texture glow all over.
      if (mm.metallic_roughness_texture) {
        // Roughness sits in the green channel and metalness in blue. These are data, not colours,
        // so they are averaged without conversion: a metallic factor of 1 with a mean blue of 0.1
        // ends as 0.1.
        glm::vec4 mean = mean_texel(mm.metallic_roughness_texture->pending_image(), false);
        mat->roughness *= mean.g;
        mat->metallic *= mean.b;
      }
      glm::vec3 em(0.0f);
      for (int c = 0; c < 3 && size_t(c) < src.emissiveFactor.size(); ++c)
        em[c] = float(src.emissiveFactor[size_t(c)]);
      // Emissive pictures hold display colours, so the mean is taken in linear values to match the
      // linear factor.
      if (mm.emissive_texture)
        em *= glm::vec3(mean_texel(mm.emissive_texture->pending_image(), true));
      // A glow that is black, or nearly so, leaves emission off, and the strength extension is
      // then not read either.
      if (glm::any(glm::greaterThan(em, glm::vec3(1e-4f)))) {
        mat->emission_on = true;
        // Converted last, after the factor and the mean were multiplied in linear space.
        mat->emission = linear_to_srgb(em);
        mat->emission_energy = 1.0f;
        auto ext = src.extensions.find("KHR_materials_emissive_strength");
        if (ext != src.extensions.end() && ext->second.Has("emissiveStrength"))
          mat->emission_energy = float(ext->second.Get("emissiveStrength").GetNumberAsDouble());
      }
      // Other modes, including the default OPAQUE, leave the material's own transparency setting
      // in place.
      if (src.alphaMode == "BLEND") {
        mat->transparency = Transparency::AlphaBlend;
      } else if (src.alphaMode == "MASK") {
        mat->transparency = Transparency::AlphaScissor;
        mat->alpha_scissor = float(src.alphaCutoff);
      }
      if (src.doubleSided) mat->cull = CullMode::Disabled;
      if (src.extensions.count("KHR_materials_unlit")) mat->unshaded = true;
      mm.material = std::move(mat);
      _out.materials.push_back(std::move(mm));
    }
  }

  // An accessor's elements as floats, sparse substitutions applied; false when it is malformed
  // or of another shape.
  bool floats(int index, int components, std::vector<float>& out) const {
    // The base values are read first and the sparse ones written over them. A failure in the
    // sparse part can leave base values in out, so out counts only when the result is true.
    gltf::AccessorView v;
    if (!view(index, v) || v.components != components || !gltf::read_floats(v, out)) return false;
    const tinygltf::Accessor& a = _m.accessors[size_t(index)];
    if (!a.sparse.isSparse) return true;
    gltf::AccessorView iv, vv;
    std::vector<uint32_t> at;
    std::vector<float> values;
    // Tested while still signed; after a cast to size_t a negative offset would be a huge one.
    if (a.sparse.count < 0 || a.sparse.indices.byteOffset < 0 || a.sparse.values.byteOffset < 0)
      return false;
    if (!buffer_view(a.sparse.indices.bufferView, iv) ||
        !buffer_view(a.sparse.values.bufferView, vv))
      return false;
    iv.offset = size_t(a.sparse.indices.byteOffset);
    iv.component_type = a.sparse.indices.componentType;
    iv.components = 1;
    iv.count = size_t(a.sparse.count);
    // buffer_view copied the view's stride, but sparse indices and values are tightly packed, so
    // it is reset here and for vv below.
    iv.stride = 0;
    vv.offset = size_t(a.sparse.values.byteOffset);
    // Replacement values share the component type, normalisation and shape of the accessor they
    // patch.
    vv.component_type = a.componentType;
    vv.normalized = a.normalized;
    vv.components = components;
    vv.count = size_t(a.sparse.count);
    vv.stride = 0;
    if (!gltf::read_indices(iv, at) || !gltf::read_floats(vv, values)) return false;
    const size_t c = size_t(components);
    for (size_t k = 0; k < at.size(); ++k) {
      // Checked before the copy, which writes straight into out: with 3 components, index 5
      // replaces floats 15 to 17.
      if (at[k] >= v.count) return false;
      std::copy(values.begin() + long(k * c), values.begin() + long((k + 1) * c),
                out.begin() + long(at[k] * c));
    }
    return true;
  }

  // Fills a view from an accessor after checking the indices it follows. Whether the bytes fit is
  // left to read_floats and read_indices, so a view must go through one of them.
  bool view(int index, gltf::AccessorView& v) const {
    if (index < 0 || size_t(index) >= _m.accessors.size()) return false;
    const tinygltf::Accessor& a = _m.accessors[size_t(index)];
    v.component_type = a.componentType;
    v.normalized = a.normalized;
    v.components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    v.count = a.count;
    // tinygltf answers an unknown type with a negative count.
    if (v.components <= 0) return false;
    if (a.bufferView < 0) {
      v.zeros = true;  // all zero, unless sparse values replace some
      return true;
    }
    if (!buffer_view(a.bufferView, v)) return false;
    v.offset = a.byteOffset;
    return true;
  }

  // Sets only the buffer and view fields, leaving element type, count and offset to the caller.
  // The pointer refers to the model's own data and lasts only as long as the model.
  bool buffer_view(int index, gltf::AccessorView& v) const {
    if (index < 0 || size_t(index) >= _m.bufferViews.size()) return false;
    const tinygltf::BufferView& bv = _m.bufferViews[size_t(index)];
    if (bv.buffer < 0 || size_t(bv.buffer) >= _m.buffers.size()) return false;
    const tinygltf::Buffer& b = _m.buffers[size_t(bv.buffer)];
    v.buffer = b.data.data();
    v.buffer_size = b.data.size();
    v.view_offset = bv.byteOffset;
    v.view_length = bv.byteLength;
    v.stride = bv.byteStride;
    return true;
  }

  // One primitive as an engine surface; false (the primitive is left out) when it cannot be read.
  bool surface(const tinygltf::Primitive& p, SurfaceArrays& s, std::string* why) const {
    // Gives -1 for an absent attribute, which view() refuses, so missing and malformed positions
    // end in the same error.
    auto attr = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    std::vector<float> f;
    if (!floats(attr("POSITION"), 3, f)) {
      *why = "no readable positions";
      return false;
    }
    // The position count fixes the vertex count. It is saved now because f is reused for each
    // later attribute.
    const size_t n = f.size() / 3;
    s.positions.resize(n);
    for (size_t i = 0; i < n; ++i) s.positions[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    // An optional attribute that is unreadable or has another length is dropped and the primitive
    // kept; normals lost this way are rebuilt at the end.
    if (attr("NORMAL") >= 0 && floats(attr("NORMAL"), 3, f) && f.size() == n * 3) {
      s.normals.resize(n);
      for (size_t i = 0; i < n; ++i) s.normals[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    }
    // Tangents have four components, the fourth being the sign that gives the bitangent its
    // direction.
    if (attr("TANGENT") >= 0 && floats(attr("TANGENT"), 4, f) && f.size() == n * 4) {
      s.tangents.resize(n);
      for (size_t i = 0; i < n; ++i)
        s.tangents[i] = {f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]};
    }
    if (attr("TEXCOORD_0") >= 0 && floats(attr("TEXCOORD_0"), 2, f) && f.size() == n * 2) {
      s.uvs.resize(n);
      for (size_t i = 0; i < n; ++i) s.uvs[i] = {f[i * 2], f[i * 2 + 1]};
    }
    if (attr("COLOR_0") >= 0) {
      // Vertex colours are linear in glTF; the material template reads them as display colours.
      const float g = 1.0f / 2.2f;
      // The shape is not known beforehand, so RGBA is tried first and RGB second, with alpha 1.
      // Clamping before pow keeps a negative value from becoming NaN; alpha skips the curve.
      if (floats(attr("COLOR_0"), 4, f) && f.size() == n * 4) {
        s.colors.resize(n);
        for (size_t i = 0; i < n; ++i)
          s.colors[i] = {std::pow(glm::clamp(f[i * 4], 0.0f, 1.0f), g),
                         std::pow(glm::clamp(f[i * 4 + 1], 0.0f, 1.0f), g),
                         std::pow(glm::clamp(f[i * 4 + 2], 0.0f, 1.0f), g), f[i * 4 + 3]};
      } else if (floats(attr("COLOR_0"), 3, f) && f.size() == n * 3) {
        s.colors.resize(n);
        for (size_t i = 0; i < n; ++i)
          s.colors[i] = {std::pow(glm::clamp(f[i * 3], 0.0f, 1.0f), g),
                         std::pow(glm::clamp(f[i * 3 + 1], 0.0f, 1.0f), g),
                         std::pow(glm::clamp(f[i * 3 + 2], 0.0f, 1.0f), g), 1.0f};
      }
    }

    std::vector<uint32_t> idx;
    if (p.indices >= 0) {
      gltf::AccessorView v;
      // read_indices does not apply sparse substitutions, so sparse indices are refused instead of
      // being read without them.
      if (!view(p.indices, v) || _m.accessors[size_t(p.indices)].sparse.isSparse ||
          !gltf::read_indices(v, idx)) {
        *why = "unreadable indices";
        return false;
      }
      // A single index out of range drops the whole primitive, so what is handed on refers only to
      // existing vertices.
      for (uint32_t i : idx)
        if (i >= n) {
          *why = "an index past the last vertex";
          return false;
        }
    } else {
      // Without indices the vertices are used in stored order, which lets the code below treat
      // both cases alike.
      idx.resize(n);
      for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(i);
    }
    // To a plain triangle list, each triangle's corners turned from counter-clockwise to clockwise.
    std::vector<uint32_t>& tri = s.indices;
    if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1) {
      // Leftover corners that do not make a full triangle are ignored: 7 indices give 2 triangles.
      for (size_t i = 0; i + 2 < idx.size(); i += 3)
        tri.insert(tri.end(), {idx[i], idx[i + 2], idx[i + 1]});
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      for (size_t i = 0; i + 2 < idx.size(); ++i) {
        // Winding alternates along a strip, so odd triangles are turned differently. Indices 0, 1,
        // 2, 3 give (0, 2, 1) and then (2, 3, 1), both facing the same way.
        if (i % 2 == 0)
          tri.insert(tri.end(), {idx[i], idx[i + 2], idx[i + 1]});
        else
          tri.insert(tri.end(), {idx[i + 1], idx[i + 2], idx[i]});
      }
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
      // All triangles share the first corner: 0, 1, 2, 3 give (0, 2, 1) and (0, 3, 2).
      for (size_t i = 1; i + 1 < idx.size(); ++i)
        tri.insert(tri.end(), {idx[0], idx[i + 1], idx[i]});
    } else {
      *why = "points and lines are not drawn";
      return false;
    }
    // Reached when fewer than three indices were given.
    if (tri.empty()) {
      *why = "no triangles";
      return false;
    }
    // Missing normals are made flat, as glTF asks; missing tangents from the UVs, for normal
    // maps and for shader programs that read them.
    if (s.normals.empty() || (s.tangents.empty() && !s.uvs.empty())) {
      // The arrays are moved into the builder and back, so between the two moves they must be read
      // through b.arrays() and not through s.
      SurfaceBuilder b;
      b.arrays() = std::move(s);
      // Normals come first, so they are already present when tangents are generated.
      if (b.arrays().normals.empty()) b.generate_normals(false);
      if (b.arrays().tangents.empty() && !b.arrays().uvs.empty()) b.generate_tangents();
      s = std::move(b.arrays());
    }
    return true;
  }

  // Adds a mesh for every source mesh, even if all its primitives were left out, because nodes
  // refer to meshes by index.
  void build_meshes() {
    for (const tinygltf::Mesh& src : _m.meshes) {
      auto mesh = std::make_shared<Mesh>();
      for (size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const tinygltf::Primitive& p = src.primitives[pi];
        SurfaceArrays s;
        std::string why;
        if (!surface(p, s, &why)) {
          log_error("[assets] " + _ctx.label + ": mesh \"" + src.name + "\" primitive " +
                    std::to_string(pi) + " left out: " + why);
          continue;
        }
        MaterialPtr mat;
        // An unset or out-of-range material index leaves mat null, and the surface is added
        // without a material.
        if (p.material >= 0 && size_t(p.material) < _out.materials.size()) {
          auto& sm = _out.materials[size_t(p.material)].material;
          if (!s.colors.empty()) sm->vertex_color_albedo = true;
          mat = sm;
        }
        mesh->add_surface(std::move(s), std::move(mat));
      }
      _out.meshes.push_back(std::move(mesh));
      _out.mesh_names.push_back(src.name);
    }
  }

  // Fills both the matrix and the separate position, rotation and scale, whichever form the file
  // uses.
  static void set_pose(const tinygltf::Node& src, ModelNode& n) {
    if (src.matrix.size() == 16) {
      float m[16];
      // Both glTF and make_mat4 order a matrix by columns, so the values are copied straight
      // across.
      for (int i = 0; i < 16; ++i) m[i] = float(src.matrix[size_t(i)]);
      n.local = glm::make_mat4(m);
      // Translation, column lengths as scale (a mirror flips x), the rest as the rotation.
      n.position = glm::vec3(n.local[3]);
      glm::mat3 lin(n.local);
      glm::vec3 s(glm::length(lin[0]), glm::length(lin[1]), glm::length(lin[2]));
      // A rotation cannot hold a mirror, so its sign goes into the scale. For diag(2, -3, 4) the
      // scale becomes (-2, 3, 4) and the rotation a half turn about z, which multiply back to the
      // same matrix.
      if (glm::determinant(lin) < 0.0f) s.x = -s.x;
      n.scale = s;
      glm::mat3 r(1.0f);
      // A column of zero length has no direction; it keeps the identity axis and avoids a division
      // by zero.
      for (int c = 0; c < 3; ++c)
        if (std::abs(s[c]) > 1e-12f) r[c] = lin[c] / s[c];
      n.rotation = euler_from_quat(glm::quat_cast(r));
      return;
    }
    glm::vec3 t(0.0f), s(1.0f);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    if (src.translation.size() == 3)
      t = {float(src.translation[0]), float(src.translation[1]), float(src.translation[2])};
    if (src.scale.size() == 3) s = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
    if (src.rotation.size() == 4) {
      // The file's order is x, y, z, w, but the constructor wants w first.
      q = glm::quat(float(src.rotation[3]), float(src.rotation[0]), float(src.rotation[1]),
                    float(src.rotation[2]));
      float len = glm::length(q);
      // Normalised for the conversions below, with the identity in place of a quaternion too short
      // to have a direction.
      q = len > 1e-8f ? q / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    n.position = t;
    n.rotation = euler_from_quat(q);
    n.scale = s;
    // The same product as gltf_node_matrix; the two must stay alike, or measured bounds would no
    // longer match the imported model.
    n.local =
        glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
  }

  void build_nodes() {
    std::vector<int> roots;
    if (!_m.scenes.empty()) {
      // An unset default scene is negative and falls back to scene 0. This choice and the walk
      // below must match gltf_bounds_from_text, whose part indices line up with the mesh nodes
      // built here.
      int si = (_m.defaultScene >= 0 && size_t(_m.defaultScene) < _m.scenes.size())
                   ? _m.defaultScene
                   : 0;
      roots = _m.scenes[size_t(si)].nodes;
    } else {
      // Without scenes, the roots are the nodes that no other node lists as a child.
      std::vector<bool> is_child(_m.nodes.size(), false);
      for (const auto& n : _m.nodes)
        for (int c : n.children)
          if (c >= 0 && size_t(c) < _m.nodes.size()) is_child[size_t(c)] = true;
      for (size_t i = 0; i < _m.nodes.size(); ++i)
        if (!is_child[i]) roots.push_back(int(i));
    }
    // Depth first; a node met a second time (a cycle or a shared child in a broken file) is
    // skipped.
    std::vector<bool> seen(_m.nodes.size(), false);
    struct Item {
      // Index into the source nodes, not yet checked when it is pushed.
      int src;
      // Index into the output nodes, or -1 for a root; the two numberings differ once a node is
      // skipped or reordered.
      int parent;
    };
    std::vector<Item> stack;
    // Reversed, because the stack hands back the last item first; siblings then come out in file
    // order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    while (!stack.empty()) {
      Item item = stack.back();
      stack.pop_back();
      // The range test comes before seen is read, since indices from the file can point anywhere.
      if (item.src < 0 || size_t(item.src) >= _m.nodes.size() || seen[size_t(item.src)]) continue;
      seen[size_t(item.src)] = true;
      const tinygltf::Node& src = _m.nodes[size_t(item.src)];
      ModelNode n;
      n.name = src.name;
      n.parent = item.parent;
      set_pose(src, n);
      if (src.mesh >= 0 && size_t(src.mesh) < _out.meshes.size()) n.mesh = src.mesh;
      // Taken before the push, so it is the new node's own index. Parents are placed before their
      // children, so a parent index is smaller than its children's.
      const int self = int(_out.nodes.size());
      _out.nodes.push_back(std::move(n));
      // The parent is reached by index because the push above may have moved the whole vector.
      if (item.parent >= 0)
        _out.nodes[size_t(item.parent)].children.push_back(self);
      else
        _out.roots.push_back(self);
      for (auto it = src.children.rbegin(); it != src.children.rend(); ++it)
        stack.push_back({*it, self});
    }
  }

  const tinygltf::Model& _m;
  LoadContext& _ctx;
  ModelScene& _out;
  // Decoded pictures by source index; build_textures moves them out, so later stages must not read
  // them.
  std::vector<Image> _images;
};

// Joins a loader message into one log line and limits it to 300 characters.
std::string one_line(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.substr(0, 300);
}

}  // namespace

// Returns null after logging one reason when the data cannot be loaded. Failures of single images
// or primitives still give a scene, with those pieces absent.
std::shared_ptr<ModelScene> import_gltf_from_memory(std::string_view bytes,
                                                    const std::string& base_dir,
                                                    const std::string& label) {
  // An exception from the parser, the loader or the conversion ends here as a log line and a null
  // result, so none reaches the caller.
  try {
    // Our own parse first: it is depth-limited (tinygltf's is not) and lets us check what
    // tinygltf would read past the end of a buffer for.
    const bool glb = bytes.substr(0, 4) == "glTF";
    {
      // bin is filled only because split_glb asks for it; tinygltf gets the whole container and
      // finds the chunk itself.
      std::string_view text = bytes, bin;
      std::string why;
      bool ok = false;
      if (glb && !gltf::split_glb(bytes, &text, &bin)) {
        why = "a broken binary glTF";
      } else {
        Json doc = json_parse(text, &ok);
        if (!ok || !doc.is_object())
          why = "not a JSON document";
        else
          image_views_fit(doc, &why);
      }
      // The reason doubles as the failure flag, which is why the result of image_views_fit is not
      // looked at.
      if (!why.empty()) {
        log_error("[assets] cannot import " + label + ": " + why);
        return nullptr;
      }
    }

    // Both callback sets hold a pointer to this object and Importer reads it afterwards, so it has
    // to live until the import ends.
    LoadContext ctx;
    // An empty folder becomes ".", and trailing slashes are cut, so "models/fern/" turns into
    // "models/fern" and the prefix test sees exactly one slash.
    ctx.base = base_dir.empty() ? std::string(".") : base_dir;
    while (ctx.base.size() > 1 && ctx.base.back() == '/') ctx.base.pop_back();
    ctx.label = label;
    tinygltf::TinyGLTF loader;
    // The callbacks must be installed before loading starts, or tinygltf would use its own file
    // access.
    loader.SetImageLoader(&keep_image_bytes, &ctx);
    tinygltf::FsCallbacks fs{&fs_exists, &fs_expand, &fs_read, &fs_write, &ctx};
    loader.SetFsCallbacks(fs);
    tinygltf::Model model;
    std::string err, warn;
    // The loader takes the length as an unsigned int, so larger input is refused before the cast
    // could shorten it.
    const bool loaded =
        bytes.size() <= 0xffffffffu &&
        (glb ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                           reinterpret_cast<const unsigned char*>(bytes.data()),
                                           unsigned(bytes.size()), ctx.base)
             : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), unsigned(bytes.size()),
                                          ctx.base));
    if (!loaded) {
      log_error("[assets] cannot import " + label + ": " +
                one_line(err.empty() ? "not a glTF document" : err));
      return nullptr;
    }
    auto scene = std::make_shared<ModelScene>();
    scene->path = label;
    // All conversion happens while model and ctx are alive; the scene owns its results and can
    // outlive both.
    Importer(model, ctx, *scene).run();
    return scene;
  } catch (const std::exception& e) {
    log_error("[assets] cannot import " + label + ": " + one_line(e.what()));
  } catch (...) {
    log_error("[assets] cannot import " + label);
  }
  return nullptr;
}

std::shared_ptr<ModelScene> import_gltf(const std::string& file) {
  auto text = read_file(file);
  if (!text) {
    log_error("[assets] cannot import " + file + ": no such file");
    return nullptr;
  }
  // The path serves twice: its folder as the base for buffers and images, and the whole path as
  // the scene's label.
  return import_gltf_from_memory(*text, path_dirname(file), file);
}

}  // namespace eng

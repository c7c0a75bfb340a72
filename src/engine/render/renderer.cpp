// The 3D renderer. Sections, in order:
//   uniform blocks and culling     FrameBlock / PassBlock (as the shaders declare them), Frustum
//   Renderer::Impl                 GL objects and their set-up (init)
//     programs                     one pipeline per program and variant; material parameters
//     environment                  radiance and ambient light from the sky, the panorama
//     targets                      the shadow atlas, work targets for scaling, MSAA and DOF
//     drawing                      draw lists, instance attributes, the pass block
//   the renderer's public face     Renderer::get, shutdown, warm_up
//   a frame, pass by pass          render: begin_frame, fill_frame_block, collect_draws,
//                                  shadow_pass, main_pass (with draw_sky), resolve_pass,
//                                  restore_canvas_state
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <regex>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/gl.h"
#include "engine/render/render_internal.h"
#include "engine/render/renderer_sky.h"
#include "engine/render/shader.h"

namespace eng {

namespace {

constexpr GLuint kFrameBinding = 0;
constexpr GLuint kPassBinding = 1;
constexpr int kShadowUnit = 14;
constexpr int kRadianceUnit = 15;
constexpr int kMaxLocalLights = 8;
// Instanced draws of see-through meshes with at least this many instances get a depth pre-pass.
constexpr int kPrepassMinInstances = 64;
constexpr int kSoftwareFlushTriangles = 32768;

// Must match shaders/engine/frame.glsl (std140: every member is a vec4 or mat4).
struct FrameBlock {
  glm::mat4 view, proj, view_proj, inv_view_proj;
  glm::vec4 camera_pos;
  glm::vec4 dir_dir[2];
  glm::vec4 dir_color[2];
  glm::vec4 light_pos[kMaxLocalLights];
  glm::vec4 light_color[kMaxLocalLights];
  glm::vec4 light_dir[kMaxLocalLights];
  glm::vec4 light_att[kMaxLocalLights];
  glm::vec4 counts;
  glm::mat4 shadow_mat[2];
  glm::vec4 shadow_params;
  glm::vec4 shadow_params2;
  glm::vec4 shadow_params3;
  glm::vec4 sh[9];
  glm::vec4 ambient;
  glm::vec4 fog_color;
  glm::vec4 fog_params;
  glm::vec4 tone;
  glm::vec4 adjust;
  glm::vec4 view_size;
};

struct PassBlock {
  glm::mat4 view_proj;
  glm::vec4 info;
};

enum VariantBits : unsigned {
  V_DEPTH = 1,
  V_BLEND = 2,
  V_SCISSOR = 4,
  V_UNSHADED = 8,
  V_NO_FOG = 16,
  V_NO_SHADOWS = 32,
  // Lean variants: the shadow filter's taps, and standard materials without the features they
  // leave off (a software GPU pays for both sides of a branch).
  V_TAPS_1 = 64,
  V_TAPS_4 = 128,
  V_STD_NO_TEXTURES = 256,
  V_STD_NO_VERTEX_COLOR = 512,
  V_NO_CLEARCOAT = 1024,
  V_NO_RIM = 2048,
  V_NO_BACKLIGHT = 4096
};

struct Plane {
  glm::vec3 n;
  float d;
};

struct Frustum {
  Plane p[6];
  int count = 6;
  static Frustum from(const glm::mat4& m) {
    Frustum f;
    glm::mat4 t = glm::transpose(m);
    glm::vec4 rows[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                         t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (int i = 0; i < 6; ++i) {
      float l = glm::length(glm::vec3(rows[i]));
      f.p[i] = {glm::vec3(rows[i]) / l, rows[i].w / l};
    }
    return f;
  }
  bool visible(const Aabb& b) const {
    if (!b.valid()) return true;
    for (int i = 0; i < count; ++i) {
      const Plane& pl = p[i];
      glm::vec3 v(pl.n.x >= 0 ? b.max.x : b.min.x, pl.n.y >= 0 ? b.max.y : b.min.y,
                  pl.n.z >= 0 ? b.max.z : b.min.z);
      if (glm::dot(pl.n, v) + pl.d < 0.0f) return false;
    }
    return true;
  }
};

struct ParamSlot {
  std::string name;
  std::string type;
  int array_size = 0;
  GLint location = -1;
  int unit = -1;
  bool instance = false;
  bool color = false;
  std::optional<ShaderValue> def;
};

// Where one `instance uniform` of a program lives among the eight per-instance floats (two vec4
// attributes): `offset` is the first component, the type says how many follow.
struct PackedParam {
  std::string name;
  std::string type;
  int offset = 0;
  bool color = false;
  std::optional<ShaderValue> def;
};

constexpr int kPackedFloats = 8;

// Packs a program's instance parameters into the per-instance floats. Empty and false when one
// of them cannot be packed (an array, a matrix, a texture or too many values): such a program
// keeps them as plain uniforms and its objects are not merged into instanced draws.
bool pack_instance_params(const ShaderProgramInfo& info, std::vector<PackedParam>& out) {
  out.clear();
  int at = 0;
  for (const auto& prm : info.params) {
    if (!prm.instance) continue;
    int n = prm.type == "float" || prm.type == "int" || prm.type == "bool" ? 1
            : prm.type == "vec2"                                           ? 2
            : prm.type == "vec3"                                           ? 3
            : prm.type == "vec4"                                           ? 4
                                                                           : 0;
    if (n == 0 || prm.array_size > 0) {
      out.clear();
      return false;
    }
    if (at % 4 + n > 4) at = (at / 4 + 1) * 4;  // a vector stays within one attribute
    if (at + n > kPackedFloats) {
      out.clear();
      return false;
    }
    out.push_back({prm.name, prm.type, at, prm.color, prm.default_value});
    at += n;
  }
  return !out.empty();
}

struct Pipeline {
  std::shared_ptr<ShaderProgram> program;
  std::shared_ptr<const ShaderProgramInfo> info;
  unsigned bits = 0;
  std::vector<ParamSlot> params;
  bool has_instance_params = false;
  // Instance parameters read from per-instance attributes (else from uniforms).
  std::vector<PackedParam> packed;
  GLint loc_model = -1;
  GLint loc_scissor = -1;
  const Material* last_material = nullptr;
  uint64_t last_material_serial = 0;
  // Standard program uniforms
  GLint s_albedo = -1, s_pbr = -1, s_coat = -1, s_emission = -1, s_backlight = -1, s_uv = -1,
        s_flags = -1, s_tex = -1, s_uv3 = -1;
};

glm::vec4 to_vec4(const ShaderValue& v) {
  if (auto p = std::get_if<glm::vec4>(&v)) return *p;
  if (auto p = std::get_if<glm::vec3>(&v)) return glm::vec4(*p, 1.0f);
  if (auto p = std::get_if<glm::vec2>(&v)) return glm::vec4(*p, 0.0f, 0.0f);
  if (auto p = std::get_if<float>(&v)) return glm::vec4(*p);
  if (auto p = std::get_if<int>(&v)) return glm::vec4(float(*p));
  if (auto p = std::get_if<bool>(&v)) return glm::vec4(*p ? 1.0f : 0.0f);
  return glm::vec4(0.0f);
}

float to_float(const ShaderValue& v) {
  if (auto p = std::get_if<float>(&v)) return *p;
  if (auto p = std::get_if<int>(&v)) return float(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? 1.0f : 0.0f;
  return to_vec4(v).x;
}

int to_int(const ShaderValue& v) {
  if (auto p = std::get_if<int>(&v)) return *p;
  if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
  if (auto p = std::get_if<float>(&v)) return int(std::lround(*p));
  return 0;
}

}  // namespace

struct Renderer::Impl {
  GLuint frame_ubo = 0, pass_ubo = 0;
  GLuint empty_vao = 0;
  std::string tmpl_vs, tmpl_fs;  // expanded templates
  std::vector<std::string> tmpl_vs_files, tmpl_fs_files;
  std::unordered_map<std::string, std::unique_ptr<Pipeline>> pipelines;
  std::shared_ptr<const ShaderProgramInfo> standard_info;
  std::shared_ptr<ShaderProgram> sky_prog, blit_prog, dof_prog;
  // The sky program compiled for each background (colour, procedural sky, panorama).
  std::shared_ptr<ShaderProgram> sky_variant[3];
  TexturePtr white, flat_normal;
  // Shadow atlas
  GLuint shadow_tex = 0, shadow_fbo = 0;
  int shadow_w = 0, shadow_h = 0;
  // Radiance
  GLuint radiance_tex = 0;
  int radiance_levels = 0;

  std::array<glm::vec3, 9> sh{};
  bool has_radiance = false;
  GLuint panorama_tex = 0;
  const ImageF* panorama_src = nullptr;
  // Work targets
  struct Work {
    int w, h, msaa;
    bool depth_tex;
    std::unique_ptr<RenderTarget> rt;
    uint64_t last_used;
  };
  std::vector<Work> work;
  uint64_t render_serial = 0;

  FrameBlock frame{};
  // The shadow filter variant of the view being drawn (none: eight taps).
  unsigned taps_bits = 0;

  Impl() {}
  ~Impl() {
    if (!gl_ready()) return;
    GLuint bufs[2] = {frame_ubo, pass_ubo};
    glDeleteBuffers(2, bufs);
    if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
    if (inst_vbo) {
      glDeleteBuffers(1, &inst_vbo);
      track_buffer_bytes(-inst_bytes);
    }
    if (shadow_tex) glDeleteTextures(1, &shadow_tex);
    if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
    for (auto& [k, r] : radiance_cache)
      if (r.tex) glDeleteTextures(1, &r.tex);
    if (panorama_tex) glDeleteTextures(1, &panorama_tex);
  }

  // llvmpipe, softpipe and SwiftShader bin a whole frame on the drawing thread and rasterise it
  // on their own threads once it is flushed.
  bool software_raster = false;
  // Triangles sent since the last flush, and the count after which to flush (0: never).
  int64_t unflushed_tris = 0;
  int64_t flush_tris = 0;
  void count_for_flush(int64_t tris) {
    if (flush_tris <= 0) return;
    unflushed_tris += tris;
    if (unflushed_tris < flush_tris) return;
    glFlush();
    unflushed_tris = 0;
  }

  void init() {
    const std::string who = gl_renderer_string();
    software_raster = who.find("llvmpipe") != std::string::npos ||
                      who.find("softpipe") != std::string::npos ||
                      who.find("SwiftShader") != std::string::npos;
    glGenBuffers(1, &frame_ubo);
    glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glGenBuffers(1, &pass_ubo);
    glBindBuffer(GL_UNIFORM_BUFFER, pass_ubo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(PassBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glGenVertexArrays(1, &empty_vao);
    ShaderSource vs = load_shader_source("engine/material.vert");
    ShaderSource fs = load_shader_source("engine/material.frag");
    if (!vs.ok || !fs.ok)
      log_error("[render] material templates missing: " + (vs.ok ? fs.error : vs.error));
    tmpl_vs = vs.text;
    tmpl_fs = fs.text;
    tmpl_vs_files = vs.files;
    tmpl_fs_files = fs.files;
    standard_info = material_program_info("engine/standard");
    Image w(1, 1, glm::vec4(1.0f));
    white =
        Texture::from_image(w, TextureOptions{false, TextureFilter::Nearest, TextureWrap::Repeat});
    Image n(1, 1, glm::vec4(0.5f, 0.5f, 1.0f, 1.0f));
    flat_normal =
        Texture::from_image(n, TextureOptions{false, TextureFilter::Nearest, TextureWrap::Repeat});
  }

  // --- programs -------------------------------------------------------------------------------
  std::string insert_program(const std::string& tmpl, size_t tmpl_files,
                             const ShaderProgramInfo& info, bool vertex_stage,
                             std::vector<std::string>& files) {
    std::string prog = material_stage_source(info, vertex_stage);
    // Renumber the program's own #line source numbers after the template's files.
    static const std::regex line_re(R"(#line (\d+) (\d+))");
    std::string renum;
    std::sregex_iterator it(prog.begin(), prog.end(), line_re), end;
    size_t last = 0;
    for (; it != end; ++it) {
      renum += prog.substr(last, size_t(it->position(0)) - last);
      renum += "#line " + (*it)[1].str() + " " +
               std::to_string(std::stoi((*it)[2].str()) + int(tmpl_files));
      last = size_t(it->position(0) + it->length(0));
    }
    renum += prog.substr(last);
    std::vector<PackedParam> packed;
    if (pack_instance_params(info, packed)) {
      // Each instance parameter becomes a global filled in from the per-instance attributes at
      // the top of main(), so merged objects keep their own values.
      static const char* comps = "xyzw";
      std::string load = "\nvoid load_instance_params(vec4 p0, vec4 p1) {\n";
      for (const auto& pp : packed) {
        const std::regex decl("(^|\n)(\\s*)uniform\\s+" + pp.type + "\\s+" + pp.name + "\\s*;");
        renum = std::regex_replace(renum, decl, "$1$2" + pp.type + " " + pp.name + ";");
        const int n = pp.type == "vec2" ? 2 : pp.type == "vec3" ? 3 : pp.type == "vec4" ? 4 : 1;
        std::string src = std::string(pp.offset < 4 ? "p0." : "p1.");
        for (int k = 0; k < n; ++k) src += comps[(pp.offset + k) % 4];
        std::string expr = pp.type == "int"    ? "int(round(" + src + "))"
                           : pp.type == "bool" ? "(" + src + " > 0.5)"
                                               : src;
        load += "  " + pp.name + " = " + expr + ";\n";
      }
      renum += load + "}\n";
    }
    static const std::regex varying_re(R"((^|\n)(\s*)varying\s+)");
    renum = std::regex_replace(renum, varying_re, vertex_stage ? "$1$2out " : "$1$2in ");
    size_t marker = tmpl.find("//@PROGRAM");
    if (marker == std::string::npos) return tmpl;
    // Line of the marker in the template file (source 0), to restore numbering after it.
    int line = 1;
    size_t last_line_directive = tmpl.rfind("#line ", marker);
    int base_line = 1;
    if (last_line_directive != std::string::npos) {
      base_line = std::atoi(tmpl.c_str() + last_line_directive + 6);
      size_t eol = tmpl.find('\n', last_line_directive);
      line = base_line +
             int(std::count(tmpl.begin() + long(eol) + 1, tmpl.begin() + long(marker), '\n'));
    }
    (void)files;
    return tmpl.substr(0, marker) + renum + "\n#line " + std::to_string(line + 1) + " 0\n" +
           tmpl.substr(marker + 10);
  }

  Pipeline* pipeline(const std::shared_ptr<const ShaderProgramInfo>& info, unsigned bits) {
    if (!info || !info->ok) return nullptr;
    std::string key = info->name + "#" + std::to_string(bits);
    auto it = pipelines.find(key);
    if (it != pipelines.end()) return it->second.get();
    auto p = std::make_unique<Pipeline>();
    p->info = info;
    p->bits = bits;
    std::vector<std::string> vfiles = tmpl_vs_files, ffiles = tmpl_fs_files;
    ShaderSource vs, fs;
    vs.text = insert_program(tmpl_vs, tmpl_vs_files.size(), *info, true, vfiles);
    fs.text = insert_program(tmpl_fs, tmpl_fs_files.size(), *info, false, ffiles);
    // Names for error lines: the template's files, then the program's.
    vfiles.push_back(info->name + ".glsl");
    ffiles.push_back(info->name + ".glsl");
    vs.files = vfiles;
    fs.files = ffiles;
    std::vector<std::string> defs;
    if (info->has_vertex) defs.push_back("HAS_VERTEX");
    if (info->has_fragment) defs.push_back("HAS_FRAGMENT");
    static const std::pair<unsigned, const char*> kVariantDefines[] = {
        {V_DEPTH, "DEPTH_PASS"},
        {V_BLEND, "BLEND"},
        {V_SCISSOR, "ALPHA_SCISSOR"},
        {V_UNSHADED, "UNSHADED"},
        {V_NO_FOG, "NO_FOG"},
        {V_NO_SHADOWS, "NO_SHADOWS"},
        {V_TAPS_1, "SHADOW_TAPS 1"},
        {V_TAPS_4, "SHADOW_TAPS 4"},
        {V_STD_NO_TEXTURES, "STD_NO_TEXTURES"},
        {V_STD_NO_VERTEX_COLOR, "STD_NO_VERTEX_COLOR"},
        {V_NO_CLEARCOAT, "NO_CLEARCOAT"},
        {V_NO_RIM, "NO_RIM"},
        {V_NO_BACKLIGHT, "NO_BACKLIGHT"}};
    for (const auto& [bit, def] : kVariantDefines)
      if (bits & bit) defs.push_back(def);
    const bool packed = pack_instance_params(*info, p->packed);
    if (packed) defs.push_back("HAS_INSTANCE_PARAMS");
    p->program =
        ShaderProgram::build(info->name + (bits ? "#" + std::to_string(bits) : ""), vs, fs, defs);
    if (p->program) {
      GLuint id = p->program->id();
      GLuint fb = glGetUniformBlockIndex(id, "Frame");
      if (fb != GL_INVALID_INDEX) glUniformBlockBinding(id, fb, kFrameBinding);
      GLuint pb = glGetUniformBlockIndex(id, "Pass");
      if (pb != GL_INVALID_INDEX) glUniformBlockBinding(id, pb, kPassBinding);
      p->program->use();
      p->program->set("u_shadow_map", kShadowUnit);
      p->program->set("u_radiance", kRadianceUnit);
      p->loc_model = p->program->location("u_model");
      p->loc_scissor = p->program->location("u_alpha_scissor");
      int unit = 0;
      for (const auto& prm : info->params) {
        ParamSlot s;
        s.name = prm.name;
        s.type = prm.type;
        s.array_size = prm.array_size;
        s.location = p->program->location(prm.name);
        s.instance = prm.instance;
        s.color = prm.color;
        s.def = prm.default_value;
        if (prm.type == "sampler2D") {
          s.unit = unit++;
          if (s.location >= 0) glUniform1i(s.location, s.unit);
        }
        p->has_instance_params = p->has_instance_params || prm.instance;
        p->params.push_back(std::move(s));
      }
      auto& pr = *p->program;
      p->s_albedo = pr.location("albedo_color");
      p->s_pbr = pr.location("mat_pbr");
      p->s_coat = pr.location("mat_coat");
      p->s_emission = pr.location("mat_emission");
      p->s_backlight = pr.location("mat_backlight");
      p->s_uv = pr.location("mat_uv");
      p->s_flags = pr.location("mat_flags");
      p->s_tex = pr.location("mat_tex");
      p->s_uv3 = pr.location("mat_uv_scale3");
    }
    Pipeline* raw = p.get();
    pipelines[key] = std::move(p);
    return raw->program ? raw : nullptr;
  }

  unsigned variant_for(const Material& m, bool depth) const {
    unsigned bits = depth ? V_DEPTH : 0u;
    if (m.kind() == Material::Kind::Standard) {
      const auto& s = static_cast<const StandardMaterial&>(m);
      if (s.transparency == Transparency::AlphaScissor) bits |= V_SCISSOR;
      if (!s.albedo_texture && !s.normal_texture) bits |= V_STD_NO_TEXTURES;
      if (!s.vertex_color_albedo) bits |= V_STD_NO_VERTEX_COLOR;
      if (depth) return bits;
      if (s.transparency == Transparency::AlphaBlend) bits |= V_BLEND;
      if (s.unshaded) bits |= V_UNSHADED;
      if (!s.fog) bits |= V_NO_FOG;
      if (!s.receive_shadows && !s.unshaded) bits |= V_NO_SHADOWS;
      if (!s.clearcoat || s.clearcoat_amount <= 0.0f) bits |= V_NO_CLEARCOAT;
      if (!s.rim || s.rim_amount <= 0.0f) bits |= V_NO_RIM;
      if (!s.backlight_on || s.backlight == glm::vec3(0.0f)) bits |= V_NO_BACKLIGHT;
      if (!s.unshaded && s.receive_shadows) bits |= taps_bits;
    } else {
      const auto& s = static_cast<const ShaderMaterial&>(m);
      const auto& info = s.program_info();
      if (!info) return bits;
      if (info->scissor) bits |= V_SCISSOR;
      if (depth) return bits;
      if (info->blend) bits |= V_BLEND;
      if (info->unshaded) bits |= V_UNSHADED;
      if (!info->fog) bits |= V_NO_FOG;
      if (!info->unshaded) bits |= taps_bits;
    }
    return bits;
  }

  Pipeline* pipeline_for(const Material& m, bool depth) {
    unsigned bits = variant_for(m, depth);
    if (m.kind() == Material::Kind::Standard) return pipeline(standard_info, bits);
    const auto& s = static_cast<const ShaderMaterial&>(m);
    Pipeline* p = pipeline(s.program_info(), bits);
    return p;
  }

  void bind_texture(int unit, const TexturePtr& t, bool normal) {
    Texture* tex = t ? t.get() : (normal ? flat_normal.get() : white.get());
    tex->bind(unit);
  }

  void set_value(const ParamSlot& s, const ShaderValue& v) {
    if (s.location < 0 && s.unit < 0) return;
    const std::string& t = s.type;
    if (s.array_size > 0) {
      // Arrays of float or vec4; a shorter vector leaves the rest zero.
      if (t == "float") {
        std::vector<float> a(size_t(s.array_size), 0.0f);
        if (auto p = std::get_if<std::vector<float>>(&v))
          std::copy_n(p->begin(), std::min(p->size(), a.size()), a.begin());
        glUniform1fv(s.location, s.array_size, a.data());
      } else if (t == "vec4") {
        std::vector<glm::vec4> a(size_t(s.array_size), glm::vec4(0.0f));
        if (auto p = std::get_if<std::vector<glm::vec4>>(&v))
          std::copy_n(p->begin(), std::min(p->size(), a.size()), a.begin());
        glUniform4fv(s.location, s.array_size, glm::value_ptr(a[0]));
      }
      return;
    }
    if (t == "sampler2D") {
      const TexturePtr* tp = std::get_if<TexturePtr>(&v);
      bind_texture(s.unit, tp ? *tp : nullptr, s.name.find("normal") != std::string::npos);
    } else if (t == "float") {
      glUniform1f(s.location, to_float(v));
    } else if (t == "int" || t == "bool") {
      glUniform1i(s.location, to_int(v));
    } else if (t == "vec2") {
      glm::vec4 x = to_vec4(v);
      glUniform2f(s.location, x.x, x.y);
    } else if (t == "vec3") {
      glm::vec4 x = to_vec4(v);
      glm::vec3 c(x);
      if (s.color) c = srgb_to_linear(c);
      glUniform3f(s.location, c.x, c.y, c.z);
    } else if (t == "vec4") {
      glm::vec4 x = to_vec4(v);
      if (s.color) x = srgb_to_linear(x);
      glUniform4fv(s.location, 1, glm::value_ptr(x));
    } else if (t == "mat4") {
      if (auto m = std::get_if<glm::mat4>(&v))
        glUniformMatrix4fv(s.location, 1, GL_FALSE, glm::value_ptr(*m));
    }
  }

  void set_default(const ParamSlot& s) {
    if (s.array_size > 0) {
      set_value(s, ShaderValue(std::vector<float>()));  // all zero
      return;
    }
    if (s.def) {
      set_value(s, *s.def);
    } else if (s.type == "sampler2D") {
      bind_texture(s.unit, nullptr, s.name.find("normal") != std::string::npos);
    } else if (s.location >= 0) {
      // GLSL defaults are zero; keep them so (a program reused by another material may have
      // left values behind).
      set_value(s, s.type == "float"                     ? ShaderValue(0.0f)
                   : s.type == "int" || s.type == "bool" ? ShaderValue(0)
                   : s.type == "mat4"                    ? ShaderValue(glm::mat4(1.0f))
                                                         : ShaderValue(glm::vec4(0.0f)));
    }
  }

  void apply_standard(Pipeline& p, const StandardMaterial& m) {
    glm::vec4 albedo = srgb_to_linear(m.albedo);
    glUniform4fv(p.s_albedo, 1, glm::value_ptr(albedo));
    glUniform4f(p.s_pbr, m.roughness, m.metallic, m.specular, m.normal_scale);
    float cc = m.clearcoat ? m.clearcoat_amount : 0.0f;
    glUniform4f(p.s_coat, cc, m.clearcoat_roughness, m.rim ? m.rim_amount : 0.0f, m.rim_tint);
    glm::vec3 e = m.emission_on ? srgb_to_linear(m.emission) * m.emission_energy : glm::vec3(0.0f);
    glUniform4f(p.s_emission, e.r, e.g, e.b, 0.0f);
    glm::vec3 b = m.backlight_on ? srgb_to_linear(m.backlight) : glm::vec3(0.0f);
    glUniform4f(p.s_backlight, b.r, b.g, b.b, 0.0f);
    glUniform4f(p.s_uv, m.uv_scale.x, m.uv_scale.y, m.uv_offset.x, m.uv_offset.y);
    float tri = m.triplanar ? (m.triplanar_world ? 2.0f : 1.0f) : 0.0f;
    glUniform4f(p.s_flags, m.vertex_color_albedo ? 1.0f : 0.0f, tri,
                std::max(0.01f, m.triplanar_sharpness), 0.0f);
    glUniform4f(p.s_tex, m.albedo_texture ? 1.0f : 0.0f, m.normal_texture ? 1.0f : 0.0f, 0.0f,
                0.0f);
    glUniform4f(p.s_uv3, m.uv_scale.x, m.uv_scale.y, m.uv_scale.z, 0.0f);
    for (const auto& s : p.params) {
      if (s.name == "albedo_texture")
        bind_texture(s.unit, m.albedo_texture, false);
      else if (s.name == "normal_texture")
        bind_texture(s.unit, m.normal_texture, true);
    }
    if (p.loc_scissor >= 0) glUniform1f(p.loc_scissor, m.alpha_scissor);
  }

  void apply_material(Pipeline& p, const Material& m) {
    if (m.kind() == Material::Kind::Standard) {
      apply_standard(p, static_cast<const StandardMaterial&>(m));
      return;
    }
    const auto& sm = static_cast<const ShaderMaterial&>(m);
    for (const auto& s : p.params) {
      if (s.instance) continue;
      auto it = sm.params().find(s.name);
      if (it != sm.params().end())
        set_value(s, it->second);
      else
        set_default(s);
    }
    if (p.loc_scissor >= 0) {
      auto a = sm.param("alpha_scissor_threshold");
      glUniform1f(p.loc_scissor, a ? to_float(*a) : 0.5f);
    }
  }

  // The eight per-instance floats of an object: its values, else the program's defaults.
  static void pack_values(const Pipeline& p, const std::map<std::string, ShaderValue>* values,
                          float out[kPackedFloats]) {
    std::fill(out, out + kPackedFloats, 0.0f);
    for (const auto& pp : p.packed) {
      const ShaderValue* v = nullptr;
      if (values)
        if (auto it = values->find(pp.name); it != values->end()) v = &it->second;
      if (!v && pp.def) v = &*pp.def;
      if (!v) continue;
      if (pp.type == "float" || pp.type == "int" || pp.type == "bool") {
        out[pp.offset] = pp.type == "float" ? to_float(*v) : float(to_int(*v));
        continue;
      }
      glm::vec4 x = to_vec4(*v);
      if (pp.color) x = glm::vec4(srgb_to_linear(glm::vec3(x)), x.w);
      const int n = pp.type == "vec2" ? 2 : pp.type == "vec3" ? 3 : 4;
      for (int k = 0; k < n; ++k) out[pp.offset + k] = x[k];
    }
  }

  void apply_instance_params(Pipeline& p, const std::map<std::string, ShaderValue>* values) {
    if (!p.has_instance_params) return;
    if (!p.packed.empty()) {
      float f[kPackedFloats];
      pack_values(p, values, f);
      glVertexAttrib4fv(Mesh::A_INST_PARAMS0, f);
      glVertexAttrib4fv(Mesh::A_INST_PARAMS1, f + 4);
      return;
    }
    for (const auto& s : p.params) {
      if (!s.instance) continue;
      if (values) {
        auto it = values->find(s.name);
        if (it != values->end()) {
          set_value(s, it->second);
          continue;
        }
      }
      set_default(s);
    }
  }

  // --- environment ----------------------------------------------------------------------------
  // Everything the ambient light and reflections are made from, folded into one number.
  static uint64_t radiance_key(const Environment* env, const DirectionalLight* sun) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
      const unsigned char* b = static_cast<const unsigned char*>(p);
      for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    auto f = [&](float v) { mix(&v, sizeof v); };
    auto v3 = [&](const glm::vec3& v) { mix(&v, sizeof v); };
    if (!env) return 0;
    int modes[2] = {int(env->ambient_source), int(env->background)};
    mix(modes, sizeof modes);
    v3(env->background_color);
    f(env->background_energy);
    v3(env->ambient_color);
    f(env->ambient_energy);
    const ProceduralSky& k = env->sky;
    v3(k.top_color);
    v3(k.horizon_color);
    v3(k.ground_horizon_color);
    v3(k.ground_bottom_color);
    f(k.curve);
    f(k.ground_curve);
    f(k.energy);
    const void* pano = env->panorama.get();
    mix(&pano, sizeof pano);
    f(env->panorama_rotation);
    mix(&env->sky_version, sizeof env->sky_version);
    if (sun) v3(sun->direction());
    return h;
  }

  // Radiance maps by what they are made of, so views with different environments (the scene and
  // a photo studio) do not rebuild them every frame.
  struct Radiance {
    GLuint tex = 0;
    int levels = 0;
    std::array<glm::vec3, 9> sh{};
    bool has = false;
    uint64_t last_used = 0;
  };
  std::unordered_map<uint64_t, Radiance> radiance_cache;
  uint64_t radiance_clock = 0;

  void update_radiance(const Environment* env, const DirectionalLight* sun) {
    const uint64_t key = radiance_key(env, sun);
    ++radiance_clock;
    auto it = radiance_cache.find(key);
    if (it == radiance_cache.end()) {
      if (radiance_cache.size() >= 6) {
        auto oldest = radiance_cache.begin();
        for (auto i = radiance_cache.begin(); i != radiance_cache.end(); ++i)
          if (i->second.last_used < oldest->second.last_used) oldest = i;
        if (oldest->second.tex) glDeleteTextures(1, &oldest->second.tex);
        radiance_cache.erase(oldest);
      }
      it = radiance_cache.emplace(key, build_radiance_entry(env, sun)).first;
    }
    it->second.last_used = radiance_clock;
    radiance_tex = it->second.tex;
    radiance_levels = it->second.levels;
    sh = it->second.sh;
    has_radiance = it->second.has;
  }

  Radiance build_radiance_entry(const Environment* env, const DirectionalLight* sun) {
    Radiance r;
    if (!env) return r;
    RadianceMap map = build_radiance(*env, sun);
    if (map.levels.empty()) return r;
    r.sh = irradiance_sh(map.levels[0]);
    for (auto& c : r.sh) c *= env->ambient_energy;
    glGenTextures(1, &r.tex);
    glBindTexture(GL_TEXTURE_2D, r.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto to_half = [](float f) -> uint16_t {
      // float to IEEE half (the values here are finite and not negative)
      uint32_t x;
      std::memcpy(&x, &f, 4);
      uint32_t sign = (x >> 16) & 0x8000u;
      int32_t exp = int32_t((x >> 23) & 0xff) - 127 + 15;
      uint32_t mant = (x >> 13) & 0x3ffu;
      if (exp <= 0) return uint16_t(sign);
      if (exp >= 31) return uint16_t(sign | 0x7bffu);
      return uint16_t(sign | (uint32_t(exp) << 10) | mant);
    };
    for (size_t i = 0; i < map.levels.size(); ++i) {
      const ImageF& l = map.levels[i];
      std::vector<uint16_t> half(size_t(l.width) * size_t(l.height) * 4);
      for (size_t k = 0, n = size_t(l.width) * size_t(l.height); k < n; ++k) {
        half[k * 4 + 0] = to_half(l.rgb[k * 3 + 0]);
        half[k * 4 + 1] = to_half(l.rgb[k * 3 + 1]);
        half[k * 4 + 2] = to_half(l.rgb[k * 3 + 2]);
        half[k * 4 + 3] = to_half(1.0f);
      }
      glTexImage2D(GL_TEXTURE_2D, GLint(i), GL_RGBA16F, l.width, l.height, 0, GL_RGBA,
                   GL_HALF_FLOAT, half.data());
    }
    r.levels = int(map.levels.size());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, r.levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    r.has = true;
    return r;
  }

  void update_panorama(const Environment* env) {
    const ImageF* src = env && env->panorama ? env->panorama.get() : nullptr;
    if (src == panorama_src) return;
    panorama_src = src;
    if (!src || src->empty()) return;
    if (!panorama_tex) glGenTextures(1, &panorama_tex);
    glBindTexture(GL_TEXTURE_2D, panorama_tex);
    std::vector<float> rgba(size_t(src->width) * size_t(src->height) * 4);
    for (size_t i = 0, n = size_t(src->width) * size_t(src->height); i < n; ++i) {
      rgba[i * 4] = src->rgb[i * 3];
      rgba[i * 4 + 1] = src->rgb[i * 3 + 1];
      rgba[i * 4 + 2] = src->rgb[i * 3 + 2];
      rgba[i * 4 + 3] = 1.0f;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, src->width, src->height, 0, GL_RGBA, GL_FLOAT,
                 rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // --- targets --------------------------------------------------------------------------------
  void ensure_shadow_atlas(int size, int cascades) {
    int w = size, h = cascades > 1 ? size / 2 : size;
    if (shadow_tex && w == shadow_w && h == shadow_h) return;
    if (!shadow_tex) glGenTextures(1, &shadow_tex);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    gl_clamped_sampling(GL_LINEAR, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log_error("[render] shadow atlas incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    track_texture_bytes(int64_t(w) * h * 4 - int64_t(shadow_w) * shadow_h * 4);
    shadow_w = w;
    shadow_h = h;
  }

  RenderTarget* work_target(int w, int h, int msaa, bool depth_tex) {
    ++render_serial;
    for (auto& wk : work)
      if (wk.w == w && wk.h == h && wk.msaa == msaa && wk.depth_tex == depth_tex) {
        wk.last_used = render_serial;
        return wk.rt.get();
      }
    // Drop targets nobody used for a while (views that went away).
    std::erase_if(work, [&](const Work& wk) { return render_serial - wk.last_used > 64; });
    Work wk{w, h, msaa, depth_tex, std::make_unique<RenderTarget>(), render_serial};
    if (!wk.rt->create(w, h, msaa, true, depth_tex)) return nullptr;
    work.push_back(std::move(wk));
    return work.back().rt.get();
  }

  // --- drawing --------------------------------------------------------------------------------
  struct Draw {
    DrawItem* item;
    Mesh* mesh;
    int surface;
    Material* material;
    Pipeline* pipe;
    float dist;
    bool mirrored;
    // Objects merged into this one instanced draw: `instances` rows of the instance data from
    // `first_instance` (0 instances: a plain draw of `item`).
    int first_instance = 0;
    int instances = 0;
    int objects = 0;  // the objects merged (a multimesh counts once)
    bool per_instance_albedo = false;
  };

  // Per-instance rows of the merged draws of one frame: three transform rows, the albedo
  // factor, the eight packed instance parameters, the instance colour and custom data.
  static constexpr int kInstFloats = 12 + 4 + kPackedFloats + 4 + 4;
  static constexpr GLuint kMergedAttribs[8] = {
      Mesh::A_INST_ROW0,    Mesh::A_INST_ROW1,    Mesh::A_INST_ROW2,  Mesh::A_INST_ALBEDO,
      Mesh::A_INST_PARAMS0, Mesh::A_INST_PARAMS1, Mesh::A_INST_COLOR, Mesh::A_INST_CUSTOM};
  std::vector<float> inst_data;
  bool inst_dirty = false;  // rows added since the last upload
  GLuint inst_vbo = 0;
  int64_t inst_bytes = 0;

  // What makes two standard materials draw alike apart from their albedo colour: every other
  // field, in a form that compares by value (textures by identity).
  static std::string standard_signature(const StandardMaterial& m) {
    std::string k;
    auto put = [&](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(m.albedo_texture.get());
    put(m.normal_texture.get());
    const float f[] = {m.roughness,     m.metallic,           m.specular,
                       m.normal_scale,  m.clearcoat_amount,   m.clearcoat_roughness,
                       m.rim_amount,    m.rim_tint,           m.emission.x,
                       m.emission.y,    m.emission.z,         m.emission_energy,
                       m.alpha_scissor, m.backlight.x,        m.backlight.y,
                       m.backlight.z,   m.uv_scale.x,         m.uv_scale.y,
                       m.uv_scale.z,    m.uv_offset.x,        m.uv_offset.y,
                       m.uv_offset.z,   m.triplanar_sharpness};
    put(f);
    const int flags[] = {m.vertex_color_albedo, m.clearcoat,    m.rim,
                         m.emission_on,         m.unshaded,     int(m.transparency),
                         int(m.cull),           m.backlight_on, m.triplanar,
                         m.triplanar_world,     m.fog,          m.receive_shadows,
                         m.render_priority,     m.no_depth_test};
    put(flags);
    return k;
  }

  // Merges draws of one mesh surface and one program variant whose materials differ only in
  // per-object values into instanced draws, each at the place of its first object; plain
  // objects and multimeshes alike (a multimesh's instances go through its transform). In the
  // shadow pass the material matters only where it changes the depth (alpha scissor, a vertex
  // function), so every other draw of one surface merges whatever its material.
  void merge_draws(std::vector<Draw>& draws, bool shadow, bool blended = false) {
    struct Group {
      size_t out;  // index of the head in `merged`
      std::vector<const Draw*> members;
    };
    std::unordered_map<std::string, size_t> groups_by_key;
    std::vector<Group> groups;
    std::vector<Draw> merged;
    std::vector<int> group_of;  // per merged entry: its group, or -1
    merged.reserve(draws.size());
    for (const Draw& d : draws) {
      std::string key;
      if (!batch_key(d, shadow, key, blended)) {
        merged.push_back(d);
        group_of.push_back(-1);
        continue;
      }
      auto [it, fresh] = groups_by_key.try_emplace(key, groups.size());
      if (fresh) {
        groups.push_back(Group{merged.size(), {}});
        merged.push_back(d);
        group_of.push_back(int(it->second));
      }
      groups[it->second].members.push_back(&d);
    }
    for (Group& g : groups) {
      if (g.members.size() < 2) continue;
      Draw& head = merged[g.out];
      head.first_instance = int(inst_data.size() / kInstFloats);
      head.objects = int(g.members.size());
      head.per_instance_albedo = head.material->kind() == Material::Kind::Standard;
      for (const Draw* m : g.members) {
        float row[kInstFloats];
        glm::vec4 a(1.0f);
        if (head.per_instance_albedo)
          a = srgb_to_linear(static_cast<const StandardMaterial*>(m->material)->albedo);
        for (int c = 0; c < 4; ++c) row[12 + c] = a[c];
        pack_values(*head.pipe, m->item->instance_params, row + 16);
        auto put = [&](const glm::mat4& w, const glm::vec4& colour, const glm::vec4& custom) {
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) row[r * 4 + c] = w[c][r];
          for (int c = 0; c < 4; ++c) {
            row[24 + c] = colour[c];
            row[28 + c] = custom[c];
          }
          inst_data.insert(inst_data.end(), row, row + kInstFloats);
        };
        if (const MultiMesh* mm = m->item->multimesh) {
          // Its instances join the merged draw, each through the multimesh's own transform.
          for (int i = 0, n = mm->drawn_instance_count(); i < n; ++i)
            put(m->item->world * mm->instance_transform(i), mm->instance_color(i),
                mm->instance_custom_data(i));
        } else {
          put(m->item->world, glm::vec4(1.0f), glm::vec4(0.0f));
        }
      }
      head.instances = int(inst_data.size() / kInstFloats) - head.first_instance;
      inst_dirty = true;
    }
    draws = std::move(merged);
  }

  // Shadow casters: an object whose surfaces all lay down their depth alike draws them as the
  // one surface of a joined copy of its mesh (positions and normals only), made once per mesh
  // and forgotten when no caster used it for a while.
  struct JoinedCaster {
    MeshPtr mesh;
    int surfaces = 0;
    size_t vertices = 0;
    uint64_t last_used = 0;
  };
  std::unordered_map<uint64_t, JoinedCaster> joined_casters;  // by mesh id
  uint64_t caster_serial = 0;

  static bool depth_only(const Draw& d) {
    if (d.material->kind() == Material::Kind::Standard) return !(d.pipe->bits & V_SCISSOR);
    const auto& info = static_cast<const ShaderMaterial&>(*d.material).program_info();
    return info && !info->has_vertex && !info->scissor;
  }

  Mesh* joined_mesh(const Mesh& m) {
    size_t vertices = 0;
    bool normals = true;
    for (int s = 0; s < m.surface_count(); ++s) {
      vertices += m.surface_arrays(s).vertex_count();
      normals = normals && !m.surface_arrays(s).normals.empty();
    }
    JoinedCaster& j = joined_casters[m.id()];
    j.last_used = caster_serial;
    if (j.mesh && j.surfaces == m.surface_count() && j.vertices == vertices) return j.mesh.get();
    SurfaceArrays all;
    for (int s = 0; s < m.surface_count(); ++s) {
      const SurfaceArrays& a = m.surface_arrays(s);
      const uint32_t base = uint32_t(all.positions.size());
      all.positions.insert(all.positions.end(), a.positions.begin(), a.positions.end());
      if (normals) all.normals.insert(all.normals.end(), a.normals.begin(), a.normals.end());
      if (a.indexed())
        for (uint32_t i : a.indices) all.indices.push_back(base + i);
      else
        for (uint32_t i = 0; i < uint32_t(a.vertex_count()); ++i) all.indices.push_back(base + i);
    }
    j.mesh = Mesh::from_arrays(std::move(all));
    j.surfaces = m.surface_count();
    j.vertices = vertices;
    return j.mesh.get();
  }

  void join_caster_surfaces(std::vector<Draw>& casters) {
    ++caster_serial;
    std::vector<Draw> out;
    out.reserve(casters.size());
    for (size_t i = 0; i < casters.size();) {
      const Draw& first = casters[i];
      size_t end = i + 1;
      while (end < casters.size() && casters[end].item == first.item) ++end;
      // Every surface of the mesh, in order, through one program that only lays down depth.
      bool join =
          end - i > 1 && !first.item->multimesh && int(end - i) == first.mesh->surface_count();
      for (size_t k = i; join && k < end; ++k)
        join = casters[k].surface == int(k - i) && casters[k].pipe == first.pipe &&
               depth_only(casters[k]);
      if (join) {
        Draw d = first;
        d.mesh = joined_mesh(*first.mesh);
        d.surface = 0;
        out.push_back(d);
      } else {
        out.insert(out.end(), casters.begin() + std::ptrdiff_t(i),
                   casters.begin() + std::ptrdiff_t(end));
      }
      i = end;
    }
    casters = std::move(out);
    std::erase_if(joined_casters,
                  [&](const auto& kv) { return caster_serial - kv.second.last_used > 120; });
  }

  // Transparent draws that follow one another in back-to-front order and differ only in
  // per-object values become one instanced draw: its instances draw in that same order, so
  // the blend comes out as before. Draws of other keys between them keep them apart.
  void merge_transparent_runs(std::vector<Draw>& draws) {
    std::vector<Draw> out;
    out.reserve(draws.size());
    for (size_t i = 0; i < draws.size();) {
      std::string key;
      size_t end = i + 1;
      if (batch_key(draws[i], false, key, true))
        for (std::string next; end < draws.size(); ++end, next.clear())
          if (!batch_key(draws[end], false, next, true) || next != key) break;
      std::vector<Draw> run(draws.begin() + std::ptrdiff_t(i), draws.begin() + std::ptrdiff_t(end));
      if (run.size() > 1) merge_draws(run, false, true);
      out.insert(out.end(), run.begin(), run.end());
      i = end;
    }
    draws = std::move(out);
  }

  // The key under which a draw merges with others, false when it draws on its own.
  bool batch_key(const Draw& d, bool shadow, std::string& key, bool blended = false) const {
    if (!d.pipe || (!blended && (d.pipe->bits & V_BLEND))) return false;
    // Instance parameters that stay uniforms can only be shared by objects without any.
    if (d.pipe->has_instance_params && d.pipe->packed.empty() && d.item->instance_params &&
        !d.item->instance_params->empty())
      return false;
    auto put = [&](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(d.mesh);
    put(d.surface);
    put(d.pipe);
    if (!shadow) put(d.mirrored);
    const Material& m = *d.material;
    if (m.kind() == Material::Kind::Standard) {
      if (!shadow || (d.pipe->bits & V_SCISSOR))
        key += standard_signature(static_cast<const StandardMaterial&>(m));
    } else {
      const auto& info = static_cast<const ShaderMaterial&>(m).program_info();
      const bool material_free = shadow && info && !info->has_vertex && !info->scissor;
      if (!material_free) put(d.material);
    }
    return true;
  }

  void upload_instances() {
    if (!inst_dirty || inst_data.empty()) return;
    inst_dirty = false;
    if (!inst_vbo) glGenBuffers(1, &inst_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, inst_vbo);
    const int64_t bytes = int64_t(inst_data.size() * sizeof(float));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), inst_data.data(), GL_STREAM_DRAW);
    track_buffer_bytes(bytes - inst_bytes);
    inst_bytes = bytes;
  }

  // Points the per-instance attributes of the bound vertex array at a merged draw's rows.
  void bind_merged_instances(const Draw& d) {
    glBindBuffer(GL_ARRAY_BUFFER, inst_vbo);
    const GLsizei stride = GLsizei(kInstFloats * sizeof(float));
    const size_t base = size_t(d.first_instance) * kInstFloats * sizeof(float);
    for (size_t k = 0; k < std::size(kMergedAttribs); ++k) {
      glEnableVertexAttribArray(kMergedAttribs[k]);
      glVertexAttribPointer(kMergedAttribs[k], 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + k * 4 * sizeof(float)));
      glVertexAttribDivisor(kMergedAttribs[k], 1);
    }
  }

  // Face state as last set, so draws that do not change it issue no GL calls (-1: unknown).
  int cur_front = -1, cur_cull = -1;
  void reset_cull_cache() { cur_front = cur_cull = -1; }
  void set_cull(CullMode c, bool mirrored) {
    // A mirroring transform turns clockwise faces counter-clockwise on screen; swapping which
    // winding is the front keeps both culling and gl_FrontFacing right.
    int front = mirrored ? 1 : 0;
    if (front != cur_front) {
      glFrontFace(mirrored ? GL_CCW : GL_CW);
      cur_front = front;
    }
    int cull = int(c);
    if (cull == cur_cull) return;
    if (c == CullMode::Disabled) {
      glDisable(GL_CULL_FACE);
    } else {
      if (cur_cull == int(CullMode::Disabled) || cur_cull < 0) glEnable(GL_CULL_FACE);
      glCullFace(c == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    cur_cull = cull;
  }

  CullMode cull_of(const Material& m) const {
    if (m.kind() == Material::Kind::Standard) return static_cast<const StandardMaterial&>(m).cull;
    const auto& info = static_cast<const ShaderMaterial&>(m).program_info();
    return info ? info->cull : CullMode::Back;
  }

  void draw_list(std::vector<Draw>& draws, Pass pass) {
    PassStats& st = frame_stats().pass[int(pass)];
    reset_cull_cache();
    upload_instances();
    Pipeline* cur = nullptr;
    const Material* last_mat = nullptr;
    DrawItem* last_item = nullptr;
    for (Draw& d : draws) {
      if (d.pipe != cur) {
        cur = d.pipe;
        cur->program->use();
        last_mat = nullptr;
      }
      if (d.material != last_mat) {
        apply_material(*cur, *d.material);
        last_mat = d.material;
        if (pass != Pass::Shadow) set_cull(cull_of(*d.material), d.mirrored);
        if (pass != Pass::Shadow) {
          bool blend = cur->bits & V_BLEND;
          if (blend) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
          } else {
            glDisable(GL_BLEND);
            bool nowrite = d.material->kind() == Material::Kind::Shader &&
                           static_cast<ShaderMaterial*>(d.material)->program_info()->no_depth_write;
            glDepthMask(nowrite ? GL_FALSE : GL_TRUE);
          }
          if (d.material->no_depth_test)
            glDisable(GL_DEPTH_TEST);
          else
            glEnable(GL_DEPTH_TEST);
        }
      } else if (pass != Pass::Shadow) {
        set_cull(cull_of(*d.material), d.mirrored);
      }
      const bool merged = d.instances > 0;
      if (merged) {
        // The objects carry their transforms, colours and parameters per instance.
        if (d.per_instance_albedo && cur->s_albedo >= 0) glUniform4f(cur->s_albedo, 1, 1, 1, 1);
        last_mat = nullptr;  // the next draw sets its material again
        if (cur->loc_model >= 0)
          glUniformMatrix4fv(cur->loc_model, 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
      } else {
        apply_instance_params(*cur, d.item->instance_params);
        if (cur->loc_model >= 0)
          glUniformMatrix4fv(cur->loc_model, 1, GL_FALSE, glm::value_ptr(d.item->world));
      }
      const auto& arr = d.mesh->surface_arrays(d.surface);
      int64_t tris = int64_t(arr.triangle_count());
      int instances = 1;
      const bool own_instances = d.item->multimesh && !merged;
      if (own_instances) {
        instances = d.item->multimesh->bind_instances(d.surface);
        if (instances <= 0) continue;
      } else {
        if (!d.mesh->bind_surface(d.surface)) continue;
        if (merged) {
          bind_merged_instances(d);
          instances = d.instances;
        }
      }
      const bool instanced = d.item->multimesh || merged;
      // A big multimesh goes out in parts with flushes between them, where flushing pays.
      const int part = own_instances && flush_tris > 0 && tris > 0
                           ? int(std::clamp<int64_t>(flush_tris / tris, 1, instances))
                           : instances;
      for (int first = 0; first < instances; first += part) {
        const int count = std::min(part, instances - first);
        if (first > 0) {
          if (d.item->multimesh->bind_instances(d.surface, first) <= 0) break;
          st.draw_calls += 1;  // the first part is counted below
        }
        if (arr.indexed()) {
          if (instanced)
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(arr.indices.size()), GL_UNSIGNED_INT,
                                    nullptr, count);
          else
            glDrawElements(GL_TRIANGLES, GLsizei(arr.indices.size()), GL_UNSIGNED_INT, nullptr);
        } else {
          if (instanced)
            glDrawArraysInstanced(GL_TRIANGLES, 0, GLsizei(arr.positions.size()), count);
          else
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(arr.positions.size()));
        }
        count_for_flush(tris * count);
      }
      if (own_instances) {
        // The instance attributes live in the mesh's vertex array; switch them back off so the
        // same mesh drawn on its own uses the plain identity values.
        const GLuint locs[5] = {Mesh::A_INST_ROW0, Mesh::A_INST_ROW1, Mesh::A_INST_ROW2,
                                Mesh::A_INST_COLOR, Mesh::A_INST_CUSTOM};
        for (GLuint l : locs) glDisableVertexAttribArray(l);
      }
      if (merged) {
        for (GLuint l : kMergedAttribs) glDisableVertexAttribArray(l);
        // Arrays leave the plain values undefined: set them again for the draws that follow.
        set_generic_instance_attribs();
      }
      st.draw_calls += 1;
      st.triangles += tris * instances;
      if (merged) {
        st.objects += d.objects;
        last_item = nullptr;
      } else if (d.item != last_item) {
        st.objects += 1;
        last_item = d.item;
      }
    }
    glBindVertexArray(0);
  }

  void set_generic_instance_attribs() {
    glVertexAttrib4f(Mesh::A_INST_ROW0, 1, 0, 0, 0);
    glVertexAttrib4f(Mesh::A_INST_ROW1, 0, 1, 0, 0);
    glVertexAttrib4f(Mesh::A_INST_ROW2, 0, 0, 1, 0);
    glVertexAttrib4f(Mesh::A_INST_COLOR, 1, 1, 1, 1);
    glVertexAttrib4f(Mesh::A_INST_CUSTOM, 0, 0, 0, 0);
    glVertexAttrib4f(Mesh::A_INST_ALBEDO, 1, 1, 1, 1);
    glVertexAttrib4f(Mesh::A_INST_PARAMS0, 0, 0, 0, 0);
    glVertexAttrib4f(Mesh::A_INST_PARAMS1, 0, 0, 0, 0);
  }

  void upload_pass(const glm::mat4& vp, float shadow) {
    PassBlock pb{vp, glm::vec4(shadow, 0, 0, 0)};
    glBindBuffer(GL_UNIFORM_BUFFER, pass_ubo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(PassBlock), &pb,
                 GL_STREAM_DRAW);  // fresh storage: no wait on draws still using the old
    glBindBufferBase(GL_UNIFORM_BUFFER, kPassBinding, pass_ubo);
  }

  // What the passes of one frame share.
  // With timing on, waits for the GPU at each lap and adds the time since the last lap to a
  // part of the frame's statistics (a negative part drops it).
  struct PassTimer {
    bool on = false;
    std::chrono::steady_clock::time_point last;
    void start(bool timing) {
      on = timing;
      if (!on) return;
      glFinish();
      last = std::chrono::steady_clock::now();
    }
    void lap(int part) {
      if (!on) return;
      glFinish();
      const auto now = std::chrono::steady_clock::now();
      if (part >= 0 && part < FrameStats::PARTS)
        frame_stats().gpu_ms[part] += std::chrono::duration<double, std::milli>(now - last).count();
      last = now;
    }
  };

  struct FrameSetup {
    PassTimer timer;
    const Environment* env = nullptr;
    const DirectionalLight* sun = nullptr;
    RenderTarget* rt = nullptr;  // the view's target, or a work target resolved into it
    int w = 0, h = 0;
    float aspect = 1.0f;
    bool dof = false, want_shadow = false;
    bool instancing = true, depth_prepass = true;
    glm::mat4 view{1.0f}, proj{1.0f}, vp{1.0f};
    glm::vec3 cam_pos{0.0f}, cam_fwd{0.0f, 0.0f, -1.0f};
    int dirs = 0, locals = 0;
    std::vector<Draw> opaque, alpha, casters;
  };

  void render(Renderer& self, RenderList& list, RenderTarget& target, const ViewSettings& vs);
  bool begin_frame(RenderList& list, RenderTarget& target, const ViewSettings& vs, FrameSetup& fs);
  void fill_frame_block(RenderList& list, FrameSetup& fs);
  void collect_draws(Renderer& self, RenderList& list, FrameSetup& fs);
  void shadow_pass(RenderList& list, const ViewSettings& vs, FrameSetup& fs);
  void main_pass(const ViewSettings& vs, FrameSetup& fs);
  void depth_prepass(FrameSetup& fs);
  void draw_sky(const FrameSetup& fs);
  void resolve_pass(RenderList& list, RenderTarget& target, const ViewSettings& vs,
                    const FrameSetup& fs);
  void restore_canvas_state();
};

// ---------------------------------------------------------------------------------------------
// The renderer's public face: the one instance, warm-up
// ---------------------------------------------------------------------------------------------

namespace {
Renderer* g_renderer = nullptr;
}

Renderer& Renderer::get() {
  if (!g_renderer) g_renderer = new Renderer();
  return *g_renderer;
}

void Renderer::shutdown() {
  delete g_renderer;
  g_renderer = nullptr;
  ShaderProgram::clear_cache();
}

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {
  _default_material = std::make_shared<StandardMaterial>();
  // GL objects are made once a context exists (gl_context_created); until then drawing is a no-op.
  if (gl_ready()) _impl->init();
}

Renderer::~Renderer() = default;

void Renderer::warm_up() {
  if (!gl_ready()) return;
  if (!_impl->frame_ubo) _impl->init();
  StandardMaterial opaque;
  _impl->pipeline_for(opaque, false);
  _impl->pipeline_for(opaque, true);
  StandardMaterial blend;
  blend.transparency = Transparency::AlphaBlend;
  _impl->pipeline_for(blend, false);
  if (!_impl->sky_prog) _impl->sky_prog = ShaderProgram::load("engine/sky");
  if (!_impl->sky_variant[1])
    _impl->sky_variant[1] = ShaderProgram::load("engine/sky", {"SKY_MODE 1"});
  if (!_impl->blit_prog) _impl->blit_prog = ShaderProgram::load("engine/blit");
}

bool Renderer::warm_up(const Material& m) {
  if (!gl_ready()) return false;
  if (!_impl->frame_ubo) _impl->init();
  bool ok = _impl->pipeline_for(m, false) != nullptr;
  if (!m.is_transparent()) ok = _impl->pipeline_for(m, true) != nullptr && ok;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// A frame, pass by pass
// ---------------------------------------------------------------------------------------------

void Renderer::render(RenderList& list, RenderTarget& target, const ViewSettings& settings) {
  _impl->render(*this, list, target, settings);
}

void Renderer::Impl::render(Renderer& self, RenderList& list, RenderTarget& target,
                            const ViewSettings& vs) {
  if (!gl_ready() || !target.valid() || target.width() <= 0 || target.height() <= 0) return;
  if (!frame_ubo) init();
  using clock = std::chrono::steady_clock;
  auto ms_since = [](clock::time_point a) {
    return std::chrono::duration<double, std::milli>(clock::now() - a).count();
  };
  const auto t_start = clock::now();
  frame_stats().views += 1;
  // Texture set-up below binds on the active unit; unit 0 is rebound by every material.
  glActiveTexture(GL_TEXTURE0);

  FrameSetup fs;
  if (!begin_frame(list, target, vs, fs)) return;
  fill_frame_block(list, fs);
  collect_draws(self, list, fs);
  set_generic_instance_attribs();
  glFrontFace(GL_CW);
  frame_stats().cpu_prepare_ms += ms_since(t_start);

  const auto t_shadow = clock::now();
  fs.timer.start(vs.time_passes);
  if (fs.want_shadow && !fs.casters.empty()) shadow_pass(list, vs, fs);
  fs.timer.lap(FrameStats::SHADOW);
  frame.counts.x = float(fs.dirs);
  frame.counts.y = float(fs.locals);
  frame_stats().cpu_shadow_ms += ms_since(t_shadow);

  const auto t_main = clock::now();
  main_pass(vs, fs);
  if (fs.rt != &target) resolve_pass(list, target, vs, fs);
  target.resolve();
  fs.timer.lap(FrameStats::RESOLVE);
  restore_canvas_state();
  frame_stats().cpu_main_ms += ms_since(t_main);
}

// The view's size, its draw target (the target itself, or a work target for scaling, MSAA,
// depth of field or a transparent view) and the camera's matrices.
bool Renderer::Impl::begin_frame(RenderList& list, RenderTarget& target, const ViewSettings& vs,
                                 FrameSetup& fs) {
  static const Environment kDefaultEnv = [] {
    Environment e;
    e.ambient_source = AmbientSource::Disabled;
    return e;
  }();
  fs.env = list.environment ? list.environment : &kDefaultEnv;
  if (!sky_prog) sky_prog = ShaderProgram::load("engine/sky");
  if (!blit_prog) blit_prog = ShaderProgram::load("engine/blit");

  const Environment* env = fs.env;
  const float scale = std::clamp(vs.scale, 0.1f, 1.0f);
  fs.w = std::max(1, int(std::lround(float(target.width()) * scale)));
  fs.h = std::max(1, int(std::lround(float(target.height()) * scale)));
  const int msaa = vs.msaa > 1 ? vs.msaa : 0;
  fs.dof = env->dof_far && env->dof_amount > 0.0f && !list.camera.orthographic;
  const bool direct = !fs.dof && !vs.transparent && scale >= 0.999f && msaa == 0 &&
                      (target.is_window() || target.samples() == 0);
  fs.rt = direct ? &target : work_target(fs.w, fs.h, msaa, fs.dof);
  if (!fs.rt) return false;

  fs.aspect = float(fs.w) / float(fs.h);
  fs.view = list.camera.view();
  fs.proj = list.camera.projection(fs.aspect);
  fs.vp = fs.proj * fs.view;
  fs.cam_pos = list.camera.position();
  fs.cam_fwd = list.camera.forward();
  fs.sun = list.directional_lights.empty() ? nullptr : &list.directional_lights[0];
  fs.want_shadow = vs.shadows && fs.sun && fs.sun->shadow;
  fs.instancing = vs.auto_instancing;
  flush_tris = vs.flush_triangles >= 0 ? vs.flush_triangles
               : software_raster       ? kSoftwareFlushTriangles
                                       : 0;
  unflushed_tris = 0;
  taps_bits = vs.shadow_taps <= 1 ? V_TAPS_1 : vs.shadow_taps <= 4 ? V_TAPS_4 : 0u;
  fs.depth_prepass = vs.depth_prepass;
  return true;
}

// The frame block every program reads: camera, lights, ambient light, fog and tone mapping.
void Renderer::Impl::fill_frame_block(RenderList& list, FrameSetup& fs) {
  const Environment* env = fs.env;
  FrameBlock& f = frame;
  f = FrameBlock{};
  f.view = fs.view;
  f.proj = fs.proj;
  f.view_proj = fs.vp;
  f.inv_view_proj = glm::inverse(fs.vp);
  f.camera_pos = glm::vec4(fs.cam_pos, float(list.time));
  fs.dirs = std::min<int>(2, int(list.directional_lights.size()));
  for (int i = 0; i < fs.dirs; ++i) {
    const auto& l = list.directional_lights[size_t(i)];
    f.dir_dir[i] = glm::vec4(-l.direction(), 0.0f);
    f.dir_color[i] = glm::vec4(srgb_to_linear(l.color) * l.energy, l.specular);
  }
  int locals = 0;
  for (const auto& l : list.local_lights) {
    if (locals >= kMaxLocalLights) break;
    f.light_pos[locals] = glm::vec4(l.position, std::max(l.range, 1e-3f));
    f.light_color[locals] = glm::vec4(srgb_to_linear(l.color) * l.energy, l.specular);
    glm::vec3 d = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, -1);
    float cosc = l.type == LocalLightType::Spot
                     ? std::cos(glm::radians(std::clamp(l.spot_angle, 0.1f, 89.9f)))
                     : -2.0f;
    f.light_dir[locals] = glm::vec4(d, cosc);
    f.light_att[locals] = glm::vec4(l.attenuation, l.spot_attenuation, 0, 0);
    ++locals;
  }
  fs.locals = locals;
  update_radiance(env, fs.sun);
  update_panorama(env);
  for (int i = 0; i < 9; ++i) f.sh[i] = glm::vec4(sh[size_t(i)], 0.0f);
  f.ambient =
      glm::vec4(env->reflection_energy, float(radiance_levels), has_radiance ? 1.0f : 0.0f, 0.0f);
  f.fog_color = glm::vec4(srgb_to_linear(env->fog_color), std::clamp(env->fog_amount, 0.0f, 1.0f));
  f.fog_params = glm::vec4(env->fog_start, env->fog_end, std::max(env->fog_curve, 0.01f),
                           env->fog ? 1.0f : 0.0f);
  f.tone = glm::vec4(env->tonemap == ToneMap::AgX      ? 2.0f
                     : env->tonemap == ToneMap::Filmic ? 1.0f
                                                       : 0.0f,
                     env->exposure, env->white, (env->fog && env->fog_sky) ? 1.0f : 0.0f);
  f.adjust =
      glm::vec4(env->brightness, env->contrast, env->saturation, env->adjustments ? 1.0f : 0.0f);
  f.view_size = glm::vec4(float(fs.w), float(fs.h), 1.0f / float(fs.w), 1.0f / float(fs.h));
}

// Culls the items against the view (and their draw distance), then sorts the opaque draws
// front to back and the transparent ones by priority, then back to front. Shadow casters are
// collected whether or not the camera sees them.
void Renderer::Impl::collect_draws(Renderer& self, RenderList& list, FrameSetup& fs) {
  Frustum fr = Frustum::from(fs.vp);
  fs.opaque.reserve(list.items.size());
  for (DrawItem& it : list.items) {
    Mesh* mesh = it.multimesh ? it.multimesh->mesh.get() : it.mesh;
    if (!mesh || mesh->surface_count() == 0) continue;
    if (it.multimesh && it.multimesh->drawn_instance_count() <= 0) continue;
    if (!it.world_aabb.valid()) {
      Aabb local = it.multimesh ? it.multimesh->aabb() : mesh->aabb();
      it.world_aabb = local.transformed(it.world);
    }
    float dist = glm::length(it.world_aabb.center() - fs.cam_pos);
    if (it.visibility_end > 0.0f) {
      bool shown = it.visibility_state ? *it.visibility_state : true;
      if (shown && dist > it.visibility_end + it.visibility_margin)
        shown = false;
      else if (!shown && dist < it.visibility_end)
        shown = true;
      if (!it.visibility_state) shown = dist <= it.visibility_end;
      if (it.visibility_state) *it.visibility_state = shown;
      if (!shown) continue;
    }
    bool in_view = fr.visible(it.world_aabb);
    bool mirrored = glm::determinant(glm::mat3(it.world)) < 0.0f;
    for (int s = 0; s < mesh->surface_count(); ++s) {
      Material* m = it.material_override        ? it.material_override
                    : mesh->surface_material(s) ? mesh->surface_material(s).get()
                                                : self._default_material.get();
      if (in_view && !it.shadow_only) {
        Pipeline* p = pipeline_for(*m, false);
        if (p) {
          float depth = glm::dot(it.world_aabb.center() - fs.cam_pos, fs.cam_fwd);
          (m->is_transparent() ? fs.alpha : fs.opaque)
              .push_back(Draw{&it, mesh, s, m, p, depth, mirrored});
        }
      }
      if (fs.want_shadow && it.cast_shadow && !m->is_transparent()) {
        Pipeline* p = pipeline_for(*m, true);
        if (p) fs.casters.push_back(Draw{&it, mesh, s, m, p, 0.0f, mirrored});
      }
    }
  }
  if (fs.instancing) join_caster_surfaces(fs.casters);
  std::stable_sort(fs.opaque.begin(), fs.opaque.end(),
                   [](const Draw& a, const Draw& b) { return a.dist < b.dist; });
  inst_data.clear();
  if (fs.instancing) merge_draws(fs.opaque, false);
  std::stable_sort(fs.alpha.begin(), fs.alpha.end(), [](const Draw& a, const Draw& b) {
    if (a.material->render_priority != b.material->render_priority)
      return a.material->render_priority < b.material->render_priority;
    return a.dist > b.dist;
  });
  if (fs.instancing) merge_transparent_runs(fs.alpha);
}

// The sun's shadow atlas: one or two cascades side by side, each drawn from the light over a
// slice of the view frustum. Leaves the atlas matrices and filter settings in the frame block.
void Renderer::Impl::shadow_pass(RenderList& list, const ViewSettings& vs, FrameSetup& fs) {
  FrameBlock& f = frame;
  const DirectionalLight* sun = fs.sun;
  const float aspect = fs.aspect;
  const glm::vec3 cam_pos = fs.cam_pos;
  const int cascades = std::clamp(sun->shadow_cascades, 1, 2);
  const int asked = sun->shadow_atlas_size > 0 ? sun->shadow_atlas_size : vs.shadow_atlas_size;
  const int size = asked >= 4096 ? 4096 : asked >= 2048 ? 2048 : 1024;
  ensure_shadow_atlas(size, cascades);
  const int tile = cascades > 1 ? size / 2 : size;
  const float dist = std::max(0.5f, sun->shadow_distance);
  const float split = cascades > 1 ? dist * std::clamp(sun->shadow_split, 0.05f, 0.95f) : dist;
  const float near_c = std::max(list.camera.near, 0.01f);
  float ranges[3] = {near_c, split, dist};
  glm::vec3 ldir = sun->direction();
  glm::vec3 up = std::abs(ldir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glViewport(0, 0, shadow_w, shadow_h);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  float texel_world[2] = {0, 0};
  for (int c = 0; c < cascades; ++c) {
    // A sphere round this slice of the view frustum keeps the cascade's size fixed as the
    // camera turns; snapping its centre to texels keeps the edges from crawling.
    float a = ranges[c], b = ranges[c + 1];
    float tan_y = std::tan(glm::radians(list.camera.fov_y_degrees) * 0.5f);
    float tan_x = tan_y * aspect;
    glm::mat3 cb(list.camera.transform);
    glm::vec3 corners[8];
    for (int k = 0; k < 8; ++k) {
      float d = (k & 4) ? b : a;
      float sx = (k & 1) ? 1.0f : -1.0f, sy = (k & 2) ? 1.0f : -1.0f;
      if (list.camera.orthographic) {
        float hh = list.camera.ortho_height * 0.5f;
        corners[k] = cam_pos + cb * glm::vec3(sx * hh * aspect, sy * hh, -d);
      } else {
        corners[k] = cam_pos + cb * glm::vec3(sx * tan_x * d, sy * tan_y * d, -d);
      }
    }
    glm::vec3 center(0.0f);
    for (auto& p : corners) center += p;
    center /= 8.0f;
    float radius = 0.0f;
    for (auto& p : corners) radius = std::max(radius, glm::length(p - center));
    radius = std::ceil(radius * 16.0f) / 16.0f;
    glm::mat4 lview = glm::lookAt(glm::vec3(0.0f), ldir, up);
    glm::vec3 lc = glm::vec3(lview * glm::vec4(center, 1.0f));
    float texel = 2.0f * radius / float(tile);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float back = 60.0f;  // casters behind the slice, towards the light
    glm::mat4 lproj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                 -lc.z - radius - back, -lc.z + radius);
    glm::mat4 lvp = lproj * lview;
    texel_world[c] = texel;
    int vx = c * tile;
    glViewport(vx, 0, tile, tile);
    upload_pass(lvp, 1.0f);
    // Tile transform into the atlas: ndc -> 0..1 within the tile.
    float sx = float(tile) / float(shadow_w), sy = float(tile) / float(shadow_h);
    float ox = float(vx) / float(shadow_w);
    glm::mat4 bias(1.0f);
    bias[0][0] = 0.5f * sx;
    bias[1][1] = 0.5f * sy;
    bias[2][2] = 0.5f;
    bias[3] = glm::vec4(0.5f * sx + ox, 0.5f * sy, 0.5f, 1.0f);
    f.shadow_mat[c] = bias * lvp;
    Frustum lf = Frustum::from(lvp);
    std::vector<Draw> in_cascade;
    in_cascade.reserve(fs.casters.size());
    for (auto& d : fs.casters)
      if (lf.visible(d.item->world_aabb)) in_cascade.push_back(d);
    // Group by program to keep switches down.
    std::stable_sort(in_cascade.begin(), in_cascade.end(),
                     [](const Draw& x, const Draw& y) { return x.pipe < y.pipe; });
    if (fs.instancing) merge_draws(in_cascade, true);
    // Frame block must be current for vertex() code that reads time.
    glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), &f, GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frame_ubo);
    draw_list(in_cascade, Pass::Shadow);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  f.counts.z = 1.0f;
  f.counts.w = float(cascades);
  float blur = std::max(0.0f, sun->shadow_softness) * (size >= 2048 ? 1.5f : 1.0f);
  f.shadow_params =
      glm::vec4(blur, std::clamp(sun->shadow_opacity, 0.0f, 1.0f), 1.0f / float(shadow_w), split);
  f.shadow_params2 = glm::vec4(dist, texel_world[0] * sun->shadow_normal_bias * 1.5f,
                               sun->shadow_bias * 0.002f, float(shadow_w) / float(shadow_h));
  f.shadow_params3 = glm::vec4(texel_world[1] * sun->shadow_normal_bias * 1.5f, 0, 0, 0);
}

// Opaque draws, then the sky behind them, then the transparent draws, into the draw target.
void Renderer::Impl::main_pass(const ViewSettings& vs, FrameSetup& fs) {
  glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), &frame, GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frame_ubo);
  upload_pass(fs.vp, 0.0f);

  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
  glActiveTexture(GL_TEXTURE0 + kRadianceUnit);
  glBindTexture(GL_TEXTURE_2D, has_radiance ? radiance_tex : 0);
  glActiveTexture(GL_TEXTURE0);

  fs.rt->bind();
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, vs.transparent ? 0.0f : 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  fs.timer.lap(-1);  // the clear belongs to no part
  if (fs.depth_prepass) depth_prepass(fs);
  fs.timer.lap(FrameStats::PREPASS);
  draw_list(fs.opaque, Pass::Main);
  fs.timer.lap(FrameStats::OPAQUE);

  if (!vs.transparent && fs.env->background != Background::Transparent && sky_prog) draw_sky(fs);
  fs.timer.lap(FrameStats::SKY);

  draw_list(fs.alpha, Pass::Main);
  fs.timer.lap(FrameStats::ALPHA);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

// Lays down the depth of the draws whose fragments overlap most and may be discarded, so the
// colour pass shades each of their pixels once. Many instances of an alpha-tested mesh (grass
// with its mowed patches, leaves) cover one another in no particular order, and a fragment that
// may be discarded cannot write its depth before it is shaded, so without the pre-pass every
// covered fragment pays the whole shading. Meshes that never discard are left out: their
// fragments write depth early, so the colour pass already skips what it has drawn in front, and
// a tiled phone GPU removes their hidden pixels by itself. For them the second pass over the
// vertices costs more than it saves (the grass of the renderer's stress scene: 62 ms a frame with
// the pre-pass, 49 without).
void Renderer::Impl::depth_prepass(FrameSetup& fs) {
  std::vector<Draw> pre;
  for (const Draw& d : fs.opaque) {
    const int instances = d.instances > 0     ? d.instances
                          : d.item->multimesh ? d.item->multimesh->drawn_instance_count()
                                              : 0;
    if (instances < kPrepassMinInstances || d.material->no_depth_test) continue;
    const ShaderProgramInfo* program =
        d.material->kind() == Material::Kind::Shader
            ? static_cast<const ShaderMaterial*>(d.material)->program_info().get()
            : nullptr;
    const bool discards = (d.pipe->bits & V_SCISSOR) || (program && program->discards);
    if (!discards || (program && program->no_depth_write)) continue;
    Draw p = d;
    p.pipe = pipeline_for(*d.material, true);
    if (p.pipe) pre.push_back(p);
  }
  if (pre.empty()) return;
  PassStats& main = frame_stats().main();
  const PassStats before = main;
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  draw_list(pre, Pass::Main);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Its draws count in the main pass; its objects are the colour pass's own.
  main.objects = before.objects;
  frame_stats().prepass_draw_calls += main.draw_calls - before.draw_calls;
}

// The background (a colour, the procedural sky or the panorama) behind everything drawn so far:
// one full-screen triangle at the far plane.
void Renderer::Impl::draw_sky(const FrameSetup& fs) {
  const Environment* env = fs.env;
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  int mode = 0;
  if (env->background == Background::Sky) mode = (env->panorama && panorama_tex) ? 2 : 1;
  auto& variant = sky_variant[mode];
  if (!variant) variant = ShaderProgram::load("engine/sky", {"SKY_MODE " + std::to_string(mode)});
  ShaderProgram* prog = variant ? variant.get() : sky_prog.get();
  prog->use();
  GLuint fb = glGetUniformBlockIndex(prog->id(), "Frame");
  if (fb != GL_INVALID_INDEX) glUniformBlockBinding(prog->id(), fb, kFrameBinding);
  prog->set("u_mode", mode);
  prog->set("u_color", srgb_to_linear(env->background_color) * env->background_energy);
  prog->set("u_energy", mode == 2 ? env->background_energy * env->sky.energy : 1.0f);
  prog->set("u_pano_rotation", env->panorama_rotation);
  if (mode == 1) {
    SkyParams sp = make_sky_params(*env, fs.sun);
    prog->set("u_sky_top", sp.top);
    prog->set("u_sky_horizon", sp.horizon);
    prog->set("u_ground_horizon", sp.ground_horizon);
    prog->set("u_ground_bottom", sp.ground_bottom);
    prog->set("u_sky_curves", glm::vec4(sp.curve, sp.ground_curve, 0, 0));
    prog->set("u_sun_dir", sp.sun_dir);
    prog->set("u_sun_color", sp.sun_color);
    prog->set("u_sun_shape", glm::vec4(sp.sun_cos_disc, sp.sun_cos_glow, sp.sun ? 1.0f : 0.0f, 0));
  }
  if (mode == 2) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, panorama_tex);
    prog->set("u_panorama", 0);
  }
  glBindVertexArray(empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  frame_stats().main().draw_calls += 1;
}

// Copies the work target into the view's target: a plain copy, or depth of field when the
// environment asks for it.
void Renderer::Impl::resolve_pass(RenderList& list, RenderTarget& target, const ViewSettings& vs,
                                  const FrameSetup& fs) {
  const Environment* env = fs.env;
  RenderTarget* rt = fs.rt;
  rt->resolve();
  target.bind();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  if (fs.dof && !dof_prog) dof_prog = ShaderProgram::load("engine/dof");
  ShaderProgram* copy =
      fs.dof && dof_prog && rt->has_depth_texture() ? dof_prog.get() : blit_prog.get();
  if (copy) {
    copy->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rt->color_texture_id());
    copy->set("u_src", 0);
    copy->set("u_unpremultiply", vs.transparent ? 1 : 0);
    if (copy == dof_prog.get()) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, rt->depth_texture_id());
      copy->set("u_depth", 1);
      copy->set("u_dof", glm::vec4(env->dof_far_begin, env->dof_far_transition,
                                   env->dof_amount * 0.1f, fs.aspect));
      copy->set("u_clip", glm::vec2(list.camera.near, list.camera.far));
      glActiveTexture(GL_TEXTURE0);
    }
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
  }
  glEnable(GL_DEPTH_TEST);
}

// Leaves GL as the 2D canvas expects it: default winding, no culling, depth or blending.
void Renderer::Impl::restore_canvas_state() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glUseProgram(0);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng

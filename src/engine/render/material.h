#pragma once
// Materials: the standard physically based material, and shader materials made from named
// programs in shaders/ with named parameters. Both are drawn by the same material template
// (shaders/engine/material.vert|frag), so they share lighting, shadows, fog and tone mapping.
//
// Colours given to materials are in the usual display (sRGB) space, as a colour picker shows
// them; the renderer converts them to linear light.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/texture.h"

namespace eng {

class ShaderProgram;

enum class Transparency { Opaque, AlphaBlend, AlphaScissor };
enum class CullMode { Back, Disabled, Front };

class Material {
 public:
  enum class Kind { Standard, Shader };
  explicit Material(Kind k) : _kind(k) {}
  virtual ~Material() = default;
  Kind kind() const { return _kind; }
  // A copy that can be changed without touching this one.
  virtual std::shared_ptr<Material> clone() const = 0;
  // Drawn in the alpha pass (sorted back to front) rather than the opaque pass.
  virtual bool is_transparent() const = 0;

  int render_priority = 0;  // alpha pass: higher draws later
  bool no_depth_test = false;

 private:
  Kind _kind;
};

class StandardMaterial : public Material {
 public:
  StandardMaterial() : Material(Kind::Standard) {}
  std::shared_ptr<Material> clone() const override {
    return std::make_shared<StandardMaterial>(*this);
  }
  bool is_transparent() const override { return transparency == Transparency::AlphaBlend; }

  glm::vec4 albedo{1.0f};  // colour and alpha
  TexturePtr albedo_texture;
  bool vertex_color_albedo = false;  // multiply albedo by the vertex colour
  float roughness = 1.0f;
  float metallic = 0.0f;
  float specular = 0.5f;
  TexturePtr normal_texture;  // tangent-space normal map (OpenGL convention)
  float normal_scale = 1.0f;
  bool clearcoat = false;
  float clearcoat_amount = 1.0f;
  float clearcoat_roughness = 0.5f;
  bool rim = false;
  float rim_amount = 1.0f;
  float rim_tint = 0.5f;  // 0: white rim light, 1: rim light in the albedo colour
  bool emission_on = false;
  glm::vec3 emission{0.0f};
  float emission_energy = 1.0f;
  bool unshaded = false;
  Transparency transparency = Transparency::Opaque;
  float alpha_scissor = 0.5f;
  CullMode cull = CullMode::Back;
  bool backlight_on = false;  // light passing through thin leaves
  glm::vec3 backlight{0.0f};
  glm::vec3 uv_scale{1.0f};
  glm::vec3 uv_offset{0.0f};
  bool triplanar = false;        // map the albedo (and normal) textures by position
  bool triplanar_world = false;  // world space instead of object space
  float triplanar_sharpness = 1.0f;
  bool fog = true;  // depth fog applies
  bool receive_shadows = true;
  bool double_sided() const { return cull == CullMode::Disabled; }
};

// A shader parameter value.
// Arrays (`uniform vec4 masks[16];`) take a vector; missing entries read as zero.
using ShaderValue = std::variant<float, int, bool, glm::vec2, glm::vec3, glm::vec4, glm::mat4,
                                 TexturePtr, std::vector<float>, std::vector<glm::vec4>>;

// One parameter a program declares: `uniform TYPE NAME [= DEFAULT];`, or
// `instance uniform TYPE NAME [= DEFAULT];` for values that each drawn object sets for itself.
struct ShaderParamInfo {
  std::string name;
  std::string type;    // GLSL type name: float, int, bool, vec2..4, mat4, sampler2D
  int array_size = 0;  // 0: not an array
  std::optional<ShaderValue> default_value;
  bool instance = false;
  bool color = false;  // declared with `// color` hint: value is converted to linear
};

// What a material program declares (parsed from its source; no GL needed).
struct ShaderProgramInfo {
  std::string name;    // "ladybug_elytra"
  bool ok = false;     // the file exists and parsed
  std::string source;  // after #include expansion, declarations rewritten to plain GLSL
  std::vector<ShaderParamInfo> params;
  bool has_vertex = false;         // defines void vertex(inout Vertex v)
  bool has_fragment = false;       // defines void fragment(inout Surface s)
  bool unshaded = false;           // #pragma render unshaded
  bool blend = false;              // #pragma render blend
  bool scissor = false;            // #pragma render scissor
  CullMode cull = CullMode::Back;  // #pragma render cull_disabled / cull_front
  bool fog = true;                 // #pragma render fog_disabled
  bool no_depth_write = false;     // #pragma render depth_draw_never
  bool discards = false;           // its code has a `discard`
  const ShaderParamInfo* param(const std::string& n) const;
};

// Reads and parses shaders/<name>.glsl (cached for the run).
std::shared_ptr<const ShaderProgramInfo> material_program_info(const std::string& name);
// Parses a material program from text (tests, generated programs).
std::shared_ptr<const ShaderProgramInfo> parse_material_program(const std::string& name,
                                                                const std::string& text);

class ShaderMaterial : public Material {
 public:
  ShaderMaterial() : Material(Kind::Shader) {}
  // A material of the program shaders/<name>.glsl ("shaders/" and ".glsl" may be included).
  explicit ShaderMaterial(const std::string& program_name);
  std::shared_ptr<Material> clone() const override {
    return std::make_shared<ShaderMaterial>(*this);
  }
  bool is_transparent() const override { return _info && _info->blend; }

  void set_program(const std::string& program_name);
  // Uses a program parsed from text (tools and tests); its name keys the compiled programs.
  void set_program_info(std::shared_ptr<const ShaderProgramInfo> info);
  const std::string& program_name() const { return _program_name; }
  const std::shared_ptr<const ShaderProgramInfo>& program_info() const { return _info; }
  // Whether the program declares a parameter of that name (false without a program).
  bool declares(const std::string& param) const { return _info && _info->param(param) != nullptr; }

  void set_param(const std::string& name, ShaderValue v) { _params[name] = std::move(v); }
  // The value set, else the program's default, else nothing.
  std::optional<ShaderValue> param(const std::string& name) const;
  const std::map<std::string, ShaderValue>& params() const { return _params; }
  void clear_param(const std::string& name) { _params.erase(name); }

 private:
  std::string _program_name;
  std::shared_ptr<const ShaderProgramInfo> _info;
  std::map<std::string, ShaderValue> _params;
};

using StandardMaterialPtr = std::shared_ptr<StandardMaterial>;
using ShaderMaterialPtr = std::shared_ptr<ShaderMaterial>;

// sRGB display colour to linear light, per channel (alpha unchanged).
glm::vec3 srgb_to_linear(glm::vec3 c);
glm::vec4 srgb_to_linear(glm::vec4 c);

}  // namespace eng

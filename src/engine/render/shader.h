#pragma once
// GLSL ES 3.00 programs. Sources live in shaders/ (see res_path.h); `#include "file.glsl"` lines
// are expanded by us (relative to shaders/), and a list of defines goes in after the version
// line. Compile and link errors are logged with file names and line numbers.
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/gpu_handle.h"

namespace eng {

// An expanded shader source: the text, and which file each `#line` source number stands for.
struct ShaderSource {
  std::string text;
  std::vector<std::string> files;  // index = GLSL source-string number
  bool ok = true;
  std::string error;
};

// Expands #include lines (nested, each file once per source) in `text`, which came from the file
// `name`. Include paths are relative to the shaders folder. No GL needed.
ShaderSource preprocess_shader(const std::string& text, const std::string& name);
// Reads shaders/<file> and expands it. A missing file gives ok = false.
ShaderSource load_shader_source(const std::string& file);

struct UniformInfo {
  std::string name;  // without "[0]" for arrays
  GpuEnum type = 0;
  int size = 1;
  GpuLocation location = -1;
};

class ShaderProgram {
 public:
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles a program from two expanded sources; nullptr (and log lines) on failure.
  // `defines` are "NAME" or "NAME VALUE" strings.
  static std::shared_ptr<ShaderProgram> build(const std::string& name, const ShaderSource& vertex,
                                              const ShaderSource& fragment,
                                              const std::vector<std::string>& defines = {});
  // Loads shaders/<name>.vert and shaders/<name>.frag (cached by name and defines).
  static std::shared_ptr<ShaderProgram> load(const std::string& name,
                                             const std::vector<std::string>& defines = {});
  // Drops the cache (programs in use stay alive). Needed when a GL context goes away.
  static void clear_cache();
  // Time spent compiling and linking programs so far in this run, in milliseconds.
  static double total_compile_ms();
  static int programs_built();

  const std::string& name() const { return _name; }
  GpuHandle id() const { return _id; }
  void use() const;

  // Location of a uniform by name, -1 when the program does not have it (cached).
  GpuLocation location(std::string_view uniform) const;
  bool has(std::string_view uniform) const { return location(uniform) >= 0; }
  const std::vector<UniformInfo>& uniforms() const { return _uniforms; }
  GpuLocation attribute(const char* name) const;

  // Setters by name; missing uniforms are ignored. The program must be in use.
  void set(std::string_view u, float v) const;
  void set(std::string_view u, int v) const;
  void set(std::string_view u, bool v) const { set(u, v ? 1 : 0); }
  void set(std::string_view u, const glm::vec2& v) const;
  void set(std::string_view u, const glm::vec3& v) const;
  void set(std::string_view u, const glm::vec4& v) const;
  void set(std::string_view u, const glm::mat3& v) const;
  void set(std::string_view u, const glm::mat4& v) const;
  void set_array(std::string_view u, const glm::vec4* v, int count) const;
  void set_array(std::string_view u, const glm::mat4* v, int count) const;

 private:
  ShaderProgram() = default;
  std::string _name;
  GpuHandle _id = 0;
  std::vector<UniformInfo> _uniforms;
  mutable std::unordered_map<std::string, GpuLocation> _locations;
};

}  // namespace eng

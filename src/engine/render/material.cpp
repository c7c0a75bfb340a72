/*
 * Reads shader programs written in GLSL with a few extra notations and turns them into plain GLSL
 * plus a description of parameters and render modes. material_program_info cleans the name, looks
 * in a cache guarded by a mutex and, on a miss, loads the text for parse_material_program, which
 * goes through it line by line. material_stage_source blanks out the other stage's function.
 * ShaderMaterial holds a shared description and its own parameter values, which win over the
 * program's defaults.
 */
#include "engine/render/material.h"

#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/render_internal.h"
#include "engine/render/shader.h"

namespace eng {

namespace {

// The sRGB curve: a straight piece near black, a power above it. 0.5 comes out as about 0.214.
float srgb_channel(float c) {
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// ok is only ever lowered here, so the caller must start it as true. A bad entry ends the parse
// with the numbers read so far.
std::vector<float> parse_numbers(const std::string& inside, bool* ok) {
  std::vector<float> out;
  std::stringstream ss(inside);
  std::string part;
  while (std::getline(ss, part, ',')) {
    part = trim(part);
    char* end = nullptr;
    float v = std::strtof(part.c_str(), &end);
    if (part.empty() || end == part.c_str()) {
      *ok = false;
      return out;
    }
    out.push_back(v);
  }
  return out;
}

// Parses a default written in GLSL literal form for the given type.
std::optional<ShaderValue> parse_default(const std::string& type, const std::string& text) {
  std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  if (type == "bool") {
    if (t == "true") return ShaderValue(true);
    if (t == "false") return ShaderValue(false);
    return std::nullopt;
  }
  if (type == "int") {
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str()) return std::nullopt;
    return ShaderValue(int(v));
  }
  if (type == "float") {
    char* end = nullptr;
    float v = std::strtof(t.c_str(), &end);
    if (end == t.c_str()) return std::nullopt;
    return ShaderValue(v);
  }
  int n = type == "vec2" ? 2 : type == "vec3" ? 3 : type == "vec4" ? 4 : 0;
  // Types without a literal form here, such as samplers and matrices, end with no value, which the
  // caller logs.
  if (n == 0) return std::nullopt;
  size_t open = t.find('('), close = t.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  bool ok = true;
  std::vector<float> v = parse_numbers(t.substr(open + 1, close - open - 1), &ok);
  if (!ok || v.empty()) return std::nullopt;
  // One number fills all components, as in GLSL: vec3(0.5) is 0.5, 0.5, 0.5. Any other count must
  // match, so vec3(1, 2) is refused.
  if (v.size() == 1) v.assign(size_t(n), v[0]);
  if (int(v.size()) != n) return std::nullopt;
  if (n == 2) return ShaderValue(glm::vec2(v[0], v[1]));
  if (n == 3) return ShaderValue(glm::vec3(v[0], v[1], v[2]));
  return ShaderValue(glm::vec4(v[0], v[1], v[2], v[3]));
}

// Removes the function `void name(...) { ... }` from src (used to keep each stage's function
// out of the other stage). Returns whether it was found.
bool strip_function(std::string& src, const std::string& name) {
  std::regex head("void\\s+" + name + "\\s*\\(");
  std::smatch m;
  if (!std::regex_search(src, m, head)) return false;
  size_t start = size_t(m.position(0));
  size_t brace = src.find('{', start);
  if (brace == std::string::npos) return false;
  int depth = 0;
  size_t i = brace;
  // Leaves i on the brace that closes the body, counting nested blocks. If none does, src stays
  // untouched.
  for (; i < src.size(); ++i) {
    if (src[i] == '{') ++depth;
    if (src[i] == '}' && --depth == 0) break;
  }
  if (i >= src.size()) return false;
  // Keep the line count so compile errors still point at the right lines.
  std::string removed = src.substr(start, i + 1 - start);
  std::string blank;
  for (char c : removed) blank += c == '\n' ? '\n' : ' ';
  src.replace(start, i + 1 - start, blank);
  return true;
}

std::mutex& info_mutex() {
  static std::mutex m;
  return m;
}

// Hold info_mutex while using the returned map. Entries are shared and const, so a program handed
// out stays valid outside the lock.
std::map<std::string, std::shared_ptr<const ShaderProgramInfo>>& info_cache() {
  static std::map<std::string, std::shared_ptr<const ShaderProgramInfo>> c;
  return c;
}

// The scheme must go first, so that the folder is then at the front: shaders/water.glsl and water
// both end as water and share one cache entry.
std::string clean_program_name(std::string n) {
  if (n.rfind("res://", 0) == 0) n = n.substr(6);
  if (n.rfind("shaders/", 0) == 0) n = n.substr(8);
  if (n.size() > 5 && n.compare(n.size() - 5, 5, ".glsl") == 0) n.resize(n.size() - 5);
  return n;
}

}  // namespace

glm::vec3 srgb_to_linear(glm::vec3 c) {
  return {srgb_channel(c.r), srgb_channel(c.g), srgb_channel(c.b)};
}
glm::vec4 srgb_to_linear(glm::vec4 c) {
  return {srgb_to_linear(glm::vec3(c)), c.a};
}

const ShaderParamInfo* ShaderProgramInfo::param(const std::string& n) const {
  for (const auto& p : params)
    if (p.name == n) return &p;
  return nullptr;
}

std::shared_ptr<const ShaderProgramInfo> parse_material_program(const std::string& name,
                                                                const std::string& text) {
  auto info = std::make_shared<ShaderProgramInfo>();
  info->name = name;
  ShaderSource expanded = preprocess_shader(text, name + ".glsl");
  if (!expanded.ok) {
    log_error("[render] " + name + ": " + expanded.error);
    // The caller still gets an object, with its name but no source and without ok being set.
    return info;
  }
  // Groups: 2 instance, 3 type, 4 name, 6 array size, 8 hint, 10 default, 11 the rest of the line.
  // A declaration must fit on one line; one that does not match, such as with a precision word,
  // passes through as ordinary GLSL and is not listed as a parameter.
  static const std::regex uni(
      R"(^(\s*)(instance\s+)?uniform\s+(\w+)\s+(\w+)\s*(\[\s*(\d+)\s*\])?\s*(:\s*(\w+))?\s*(=\s*([^;]+))?;(.*)$)");
  static const std::regex pragma(R"(^\s*#pragma\s+render\s+(.*)$)");
  std::istringstream in(expanded.text);
  std::string line, out;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, uni)) {
      ShaderParamInfo p;
      p.instance = m[2].matched;
      p.type = m[3];
      p.name = m[4];
      // 0 means not an array, so a written size of 0 is raised to 1.
      p.array_size = m[6].matched ? std::max(1, std::atoi(std::string(m[6]).c_str())) : 0;
      p.color = m[8].matched && m[8] == "color";
      if (m[10].matched && p.array_size == 0) {
        p.default_value = parse_default(p.type, m[10]);
        if (!p.default_value)
          log_error("[render] " + name + ": cannot read the default of " + p.name);
      }
      // Colour defaults are written as display colours like the values callers pass.
      info->params.push_back(p);
      // GLSL ES knows neither instance, hints nor uniform defaults, so the line is rebuilt without
      // them: "instance uniform vec4 tint : color = vec4(1.0);" becomes "uniform vec4 tint;". One
      // line in gives one line out, keeping error positions.
      std::string dims = p.array_size ? "[" + std::to_string(p.array_size) + "]" : "";
      out += std::string(m[1]) + "uniform " + p.type + " " + p.name + dims + ";" +
             std::string(m[11]) + "\n";
      continue;
    }
    if (std::regex_match(line, m, pragma)) {
      std::istringstream words{std::string(m[1])};
      std::string w;
      while (words >> w) {
        if (w == "unshaded")
          info->unshaded = true;
        else if (w == "blend")
          info->blend = true;
        else if (w == "scissor")
          info->scissor = true;
        else if (w == "cull_disabled")
          info->cull = CullMode::Disabled;
        else if (w == "cull_front")
          info->cull = CullMode::Front;
        else if (w == "fog_disabled")
          info->fog = false;
        else if (w == "depth_draw_never")
          info->no_depth_write = true;
        else
          log_error("[render] " + name + ": unknown render mode " + w);
      }
      out += "\n";
      continue;
    }
    out += line + "\n";
  }
  static const std::regex vfn(R"(void\s+vertex\s*\()"), ffn(R"(void\s+fragment\s*\()");
  info->has_vertex = std::regex_search(out, vfn);
  info->has_fragment = std::regex_search(out, ffn);
  static const std::regex kill(R"(\bdiscard\b)");
  info->discards = std::regex_search(out, kill);
  info->source = out;
  info->ok = true;
  return info;
}

std::shared_ptr<const ShaderProgramInfo> material_program_info(const std::string& raw_name) {
  std::string name = clean_program_name(raw_name);
  // The lock is held through loading and parsing, so two threads asking for one program do the
  // work once.
  std::lock_guard<std::mutex> lock(info_mutex());
  auto& c = info_cache();
  if (auto it = c.find(name); it != c.end()) return it->second;
  ShaderSource src = load_shader_source(name + ".glsl");
  std::shared_ptr<const ShaderProgramInfo> info;
  if (!src.ok) {
    log_error("[render] no shader program " + name + " (" + src.error + ")");
    auto empty = std::make_shared<ShaderProgramInfo>();
    empty->name = name;
    info = empty;
  } else {
    // Re-read the raw text so the includes are expanded once, by the parser.
    std::string raw;
    {
      std::ifstream f(resource_path("shaders/" + name + ".glsl"));
      std::ostringstream ss;
      ss << f.rdbuf();
      raw = ss.str();
    }
    info = parse_material_program(name, raw);
  }
  // Failures are cached too: a missing program is logged once and not looked for again.
  c[name] = info;
  return info;
}

// Splits a parsed program into the part each stage compiles.
std::string material_stage_source(const ShaderProgramInfo& info, bool vertex_stage) {
  std::string s = info.source;
  // Helpers and uniforms stay in both stages; a program without the other function is used as it
  // is.
  strip_function(s, vertex_stage ? "fragment" : "vertex");
  return s;
}

ShaderMaterial::ShaderMaterial(const std::string& program_name) : Material(Kind::Shader) {
  set_program(program_name);
}

void ShaderMaterial::set_program(const std::string& program_name) {
  _program_name = clean_program_name(program_name);
  _info = _program_name.empty() ? nullptr : material_program_info(_program_name);
}

void ShaderMaterial::set_program_info(std::shared_ptr<const ShaderProgramInfo> info) {
  // The name is read before info is moved from.
  _program_name = info ? info->name : std::string();
  _info = std::move(info);
}

std::optional<ShaderValue> ShaderMaterial::param(const std::string& name) const {
  // A value set on this material comes first, then the program's default. No value means the name
  // is unknown or has no default.
  if (auto it = _params.find(name); it != _params.end()) return it->second;
  if (_info)
    if (const ShaderParamInfo* p = _info->param(name)) return p->default_value;
  return std::nullopt;
}

}  // namespace eng

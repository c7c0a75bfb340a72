/*
 * Turns shader files into linked GL programs and hands them out by name. A load looks in the cache
 * first; on a miss it reads both stages, flattens their includes into one text with #line markers,
 * compiles, links and lists the active uniforms. The same file numbers written into the markers
 * are used afterwards to turn driver messages back into file names. Source errors travel in the ok
 * and error fields and are logged by the build step, which answers with a null pointer. Setters
 * look up locations by name through a cache kept in each program.
 */
#include "engine/render/shader.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/gl.h"

namespace eng {

namespace {

// Totals over successful builds only: a failed compile or link returns before either is changed,
// and clearing the cache does not reset them.
double g_compile_ms = 0.0;
int g_programs = 0;

std::map<std::string, std::shared_ptr<ShaderProgram>>& cache() {
  static std::map<std::string, std::shared_ptr<ShaderProgram>> c;
  return c;
}

bool read_text(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// Keeps the trailing slash so that a file name can be appended directly: "lib/a.glsl" gives
// "lib/", and "a.glsl" gives "".
std::string dirname_of(const std::string& p) {
  size_t s = p.find_last_of('/');
  return s == std::string::npos ? std::string() : p.substr(0, s + 1);
}

// Parses `#include "x"` and returns x, or "" when the line is not an include.
std::string include_target(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  // The directive must be the first thing on the line after blanks, so an include behind // is not
  // followed. A line without two double quotes also yields "", and the caller then copies it
  // through unchanged for the driver to judge.
  if (line.compare(i, 8, "#include") != 0) return "";
  size_t a = line.find('"', i + 8);
  if (a == std::string::npos) return "";
  size_t b = line.find('"', a + 1);
  if (b == std::string::npos) return "";
  return line.substr(a + 1, b - a - 1);
}

// State of one expansion, shared by all nesting levels. The position of a name in out.files is the
// source number used in the #line markers, so entries must not be reordered or removed.
struct Expander {
  ShaderSource out;
  std::set<std::string> seen;

  bool expand(const std::string& text, const std::string& name, int depth) {
    // The top file has depth 0, so 16 levels of includes below it are accepted and the next one
    // fails.
    if (depth > 16) {
      out.ok = false;
      out.error = name + ": includes nested too deeply";
      return false;
    }
    int index = int(out.files.size());
    out.files.push_back(name);
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    out.text += "#line 1 " + std::to_string(index) + "\n";
    while (std::getline(in, line)) {
      ++lineno;
      std::string inc = include_target(line);
      if (inc.empty()) {
        // The version line is written by the program builder; drop any copy in the files.
        if (line.rfind("#version", 0) == 0) {
          // An empty line stands in for the dropped one, so later lines keep their numbers in
          // driver messages.
          out.text += "\n";
          continue;
        }
        out.text += line + "\n";
        continue;
      }
      // The path is taken from the folder of the including file: "x.glsl" named in "lib/a.glsl"
      // becomes "lib/x.glsl".
      std::string rel = dirname_of(name) + inc;
      // A path already seen becomes an empty line. This also ends include cycles, because a path
      // is recorded before its body is expanded.
      if (!seen.insert(rel).second) {
        out.text += "\n";
        continue;
      }
      std::string body;
      if (!read_text(resource_path("shaders/" + rel), body)) {
        out.ok = false;
        out.error = name + ":" + std::to_string(lineno) + ": cannot read include \"" + inc + "\"";
        return false;
      }
      if (!expand(body, rel, depth + 1)) return false;
      // Needed because the nested text switched the file number and line count; lineno + 1 is the
      // line after the include.
      out.text += "#line " + std::to_string(lineno + 1) + " " + std::to_string(index) + "\n";
    }
    return true;
  }
};

// Rewrites the driver's "0:12(5): error ..." / "ERROR: 0:12: ..." into "file.frag:12: ...".
std::string readable_log(const std::string& log, const std::vector<std::string>& files) {
  std::istringstream in(log);
  std::string line, out;
  while (std::getline(in, line)) {
    std::string l = line;
    size_t p = 0;
    // Skips the severity prefix so that p points at the source number. In "ERROR: 0:12: x" p is 7
    // and the colon is found at 8, so "0" is replaced by files[0] and the prefix stays.
    if (l.rfind("ERROR: ", 0) == 0) p = 7;
    if (l.rfind("WARNING: ", 0) == 0) p = 9;
    size_t colon = l.find(':', p);
    if (colon != std::string::npos && colon > p) {
      bool digits = true;
      for (size_t i = p; i < colon; ++i)
        digits = digits && std::isdigit(static_cast<unsigned char>(l[i]));
      if (digits) {
        int idx = std::stoi(l.substr(p, colon - p));
        // A number that has no file in the list leaves the line as the driver wrote it.
        if (idx >= 0 && idx < int(files.size()))
          l = l.substr(0, p) + files[size_t(idx)] + l.substr(colon);
      }
    }
    out += "  " + l + "\n";
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The driver's log of a shader (glGetShaderiv / glGetShaderInfoLog) or a program
// (glGetProgramiv / glGetProgramInfoLog), without the terminating zero.
template <typename GetIv, typename GetLog>
std::string info_log(GLuint object, GetIv get_iv, GetLog get_log) {
  GLint len = 0;
  get_iv(object, GL_INFO_LOG_LENGTH, &len);
  // At least one zero byte is allocated, so an empty log still ends up as a valid empty string.
  std::string log(size_t(len > 0 ? len : 1), '\0');
  get_log(object, len, nullptr, log.data());
  return std::string(log.c_str());
}

GLuint compile(GLenum kind, const std::string& prog_name, const ShaderSource& src,
               const std::vector<std::string>& defines) {
  // GLSL requires the version line before everything else, so the defines follow it. The source
  // text opens with its own #line marker, which keeps the defines from shifting reported line
  // numbers.
  std::string head = "#version 300 es\n";
  for (const auto& d : defines) head += "#define " + d + "\n";
  std::string full = head + src.text;
  GLuint s = glCreateShader(kind);
  const char* p = full.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = info_log(s, glGetShaderiv, glGetShaderInfoLog);
    log_error("[render] " + prog_name + ": " + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
              " shader failed to compile:\n" + readable_log(log.c_str(), src.files));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderSource preprocess_shader(const std::string& text, const std::string& name) {
  Expander e;
  // The top file counts as seen from the start, so an include that leads back to it is dropped.
  e.seen.insert(name);
  e.expand(text, name, 0);
  return e.out;
}

ShaderSource load_shader_source(const std::string& file) {
  std::string text;
  if (!read_text(resource_path("shaders/" + file), text)) {
    ShaderSource s;
    s.ok = false;
    s.error = "cannot read shaders/" + file;
    return s;
  }
  return preprocess_shader(text, file);
}

ShaderProgram::~ShaderProgram() {
  // A program can outlive the GL context, for instance in the static cache destroyed at exit, so
  // GL is called only while it is ready.
  if (_id && gl_ready()) glDeleteProgram(_id);
}

std::shared_ptr<ShaderProgram> ShaderProgram::build(const std::string& name, const ShaderSource& vs,
                                                    const ShaderSource& fs,
                                                    const std::vector<std::string>& defines) {
  if (!vs.ok || !fs.ok) {
    log_error("[render] " + name + ": " + (!vs.ok ? vs.error : fs.error));
    return nullptr;
  }
  auto t0 = std::chrono::steady_clock::now();
  GLuint v = compile(GL_VERTEX_SHADER, name, vs, defines);
  // The fragment stage is skipped when the vertex stage failed, so v is the only shader left to
  // delete in the failure branch.
  GLuint f = v ? compile(GL_FRAGMENT_SHADER, name, fs, defines) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    return nullptr;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, v);
  glAttachShader(prog, f);
  glLinkProgram(prog);
  // The shaders stay attached, so GL only marks them here and frees them together with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    log_error("[render] " + name + ": program failed to link:\n  " +
              info_log(prog, glGetProgramiv, glGetProgramInfoLog));
    glDeleteProgram(prog);
    return nullptr;
  }
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<ShaderProgram> sp(new ShaderProgram());
  sp->_name = name;
  sp->_id = prog;
  GLint count = 0;
  glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, GLuint(i), sizeof(buf), &len, &size, &type, buf);
    UniformInfo u;
    u.name.assign(buf, size_t(len));
    // GL reports arrays as "name[0]"; the suffix is cut from the stored name, while the location
    // is still queried with the full one in buf.
    if (u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "[0]") == 0)
      u.name.resize(u.name.size() - 3);
    u.type = type;
    u.size = size;
    u.location = glGetUniformLocation(prog, buf);
    sp->_uniforms.push_back(u);
  }
  auto t1 = std::chrono::steady_clock::now();
  g_compile_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
  ++g_programs;
  return sp;
}

std::shared_ptr<ShaderProgram> ShaderProgram::load(const std::string& name,
                                                   const std::vector<std::string>& defines) {
  // The defines are joined in the order given, so {"A", "B"} and {"B", "A"} are two cache entries,
  // "name|A|B" and "name|B|A".
  std::string key = name;
  for (const auto& d : defines) key += "|" + d;
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) return it->second;
  auto p =
      build(name, load_shader_source(name + ".vert"), load_shader_source(name + ".frag"), defines);
  c[key] = p;  // a failed program is remembered too, so it is reported once
  return p;
}

void ShaderProgram::clear_cache() {
  cache().clear();
}
double ShaderProgram::total_compile_ms() {
  return g_compile_ms;
}
int ShaderProgram::programs_built() {
  return g_programs;
}

void ShaderProgram::use() const {
  glUseProgram(_id);
}

// Remembers misses (-1) as well, so an absent uniform asks the driver once. Entries stay valid
// because the program is linked once, before the object exists. The copy into a string supplies
// the terminating zero that a string_view need not have.
GLint ShaderProgram::location(std::string_view u) const {
  auto it = _locations.find(std::string(u));
  if (it != _locations.end()) return it->second;
  std::string n(u);
  GLint loc = glGetUniformLocation(_id, n.c_str());
  _locations.emplace(std::move(n), loc);
  return loc;
}

GLint ShaderProgram::attribute(const char* name) const {
  return glGetAttribLocation(_id, name);
}

void ShaderProgram::set(std::string_view u, float v) const {
  if (GLint l = location(u); l >= 0) glUniform1f(l, v);
}
// Sampler uniforms go through this overload too, since GL accepts only integer calls for their
// texture unit.
void ShaderProgram::set(std::string_view u, int v) const {
  if (GLint l = location(u); l >= 0) glUniform1i(l, v);
}
void ShaderProgram::set(std::string_view u, const glm::vec2& v) const {
  if (GLint l = location(u); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::set(std::string_view u, const glm::vec3& v) const {
  if (GLint l = location(u); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::set(std::string_view u, const glm::vec4& v) const {
  if (GLint l = location(u); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::set(std::string_view u, const glm::mat3& v) const {
  // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
  if (GLint l = location(u); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set(std::string_view u, const glm::mat4& v) const {
  if (GLint l = location(u); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set_array(std::string_view u, const glm::vec4* v, int count) const {
  // The count test comes before v[0] is touched, so an empty array with a null pointer is
  // accepted. A plain array name resolves to the location of its first element.
  if (GLint l = location(u); l >= 0 && count > 0) glUniform4fv(l, count, glm::value_ptr(v[0]));
}
void ShaderProgram::set_array(std::string_view u, const glm::mat4* v, int count) const {
  if (GLint l = location(u); l >= 0 && count > 0)
    glUniformMatrix4fv(l, count, GL_FALSE, glm::value_ptr(v[0]));
}

}  // namespace eng

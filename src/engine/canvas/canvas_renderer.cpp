/*
 * Draws canvas draw lists with OpenGL: init() builds the programs, buffers and a white texture,
 * and render() goes through begin(), draw_list() and end(). draw_list() plans batches, uploads
 * vertices and indices once, then picks a program, textures and clip for each command and issues
 * one indexed draw. Material programs and picture textures are made when first needed and kept in
 * maps. A material that looks behind itself first gets a blurred copy of what the target shows so
 * far. Rendering does nothing until init() has succeeded.
 */
#include "engine/canvas/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <unordered_map>

#include "engine/canvas/canvas_batches.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"

namespace eng {
namespace {

// A canvas program (the uber shader or a material) and its uniform locations.
struct Program {
  std::shared_ptr<ShaderProgram> shader;
  // Zero marks a program that is not built or failed to build; material_program() returns null for
  // it.
  GLuint id = 0;
  // Found from the material's own text and includes, leaving out the canvas_material.glsl helpers
  // that offer backdrop() to every material. It stays false for the main program, so draw_list()
  // can count on a command material wherever it is true.
  bool backdrop = false;
  // GL gives -1 for a uniform the program does not use and ignores values sent to -1, so most
  // setters need no check.
  GLint target = -1, scale = -1, tex_premul = -1;
  GLint tex[CANVAS_TEXTURE_SLOTS] = {};
  GLint clip_mode = -1, clip_xf = -1, clip_rect = -1, clip_radii = -1;
  GLint backdrop_levels[4] = {-1, -1, -1, -1};
  GLint backdrop_size = -1;

  // Looks the fixed names up once per build, not per draw. A null shader gives false and leaves
  // the id at 0.
  bool adopt(std::shared_ptr<ShaderProgram> p) {
    shader = std::move(p);
    if (!shader) return false;
    id = shader->id();
    target = shader->location("u_target");
    scale = shader->location("u_scale");
    for (int i = 0; i < CANVAS_TEXTURE_SLOTS; ++i)
      tex[i] = shader->location("u_tex" + std::to_string(i));
    tex_premul = shader->location("u_tex_premul");
    clip_mode = shader->location("u_clip_mode");
    clip_xf = shader->location("u_clip_xf");
    clip_rect = shader->location("u_clip_rect");
    clip_radii = shader->location("u_clip_radii");
    for (int i = 0; i < 4; ++i)
      backdrop_levels[i] = shader->location("u_backdrop" + std::to_string(i));
    backdrop_size = shader->location("u_backdrop_size");
    return true;
  }
  GLint param(const std::string& name) const { return shader->location(name); }
};

// Texture units: image slots 0..7, the glass backdrop 9..12, material textures from 13.
constexpr int BACKDROP_UNIT = 9;

// The GPU copy of one CanvasImage. texture_of() compares size, format and version with the image
// to choose between a full upload, a partial one and none.
struct ImageTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int w = 0, h = 0;
  CanvasImage::Format format = CanvasImage::Format::RGBA8;
  bool mipmaps = false;
};

struct Level {
  GLuint tex = 0, fbo = 0;
  int w = 0, h = 0;
};

}  // namespace

struct CanvasRenderer::Impl {
  CanvasStats stats;
  bool ready = false;
  // Kept after init() because material programs are linked with this same vertex stage.
  ShaderSource vert_src;
  Program main;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint white = 0;
  // Keyed by image id, not address, so a new image at a freed one's address cannot pick up the old
  // texture.
  std::unordered_map<uint64_t, ImageTexture> images;
  // A std::map keeps its elements in place, so Program pointers held by draw_list() stay valid
  // while materials are added.
  std::map<std::string, Program> materials;  // by program name (or inline source name)

  // Frosted glass: a copy of the target and three blurred levels (1/2, 1/4, 1/8).
  std::shared_ptr<ShaderProgram> blur;
  GLint blur_src = -1, blur_texel = -1, blur_dir = -1;
  GLuint blit_vao = 0;
  Level copy;                 // full size
  Level levels[3], temps[3];  // blurred levels and their scratch buffers

  bool batching = true;  // join commands that nothing between them separates

  // Per render
  CanvasTarget target;
  float scale = 1.0f;
  // True when the target may differ from `copy`: set by begin() and after each command's draw,
  // cleared by make_backdrop().
  bool drawn_since_copy = true;
  int built_levels = 0;

  // After the GL context went away: its objects are gone with it, so only forget them.
  void forget() {
    // A new context may hand out the same names again, so none may be kept. With ready false,
    // rendering stops until init() runs again.
    vao = vbo = ibo = white = blit_vao = 0;
    images.clear();
    materials.clear();
    main = Program();
    blur.reset();
    copy = Level();
    for (Level& l : levels) l = Level();
    for (Level& l : temps) l = Level();
    ready = false;
  }

  ~Impl() {
    // After forget() ready is false, so names of a lost context are never deleted in a new one.
    if (!ready || !gl_ready()) return;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteVertexArrays(1, &blit_vao);
    glDeleteTextures(1, &white);
    for (auto& [k, t] : images) glDeleteTextures(1, &t.id);
    free_level(copy);
    for (Level& l : levels) free_level(l);
    for (Level& l : temps) free_level(l);
  }

  static void free_level(Level& l) {
    if (l.fbo) glDeleteFramebuffers(1, &l.fbo);
    if (l.tex) glDeleteTextures(1, &l.tex);
    l = Level();
  }

  // Keeps a level whose size still fits, otherwise replaces its texture and framebuffer. A new
  // level is left bound as the framebuffer, so the caller has to bind its own afterwards.
  static bool make_level(Level& l, int w, int h) {
    if (l.tex && l.w == w && l.h == h) return true;
    free_level(l);
    l.w = w;
    l.h = h;
    glGenTextures(1, &l.tex);
    glBindTexture(GL_TEXTURE_2D, l.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl_clamped_sampling(GL_LINEAR, GL_LINEAR);
    glGenFramebuffers(1, &l.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, l.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.tex, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  // Finds the GL texture for a reference and brings an image's GPU copy up to date on the way.
  // Uploading binds to the active texture unit, so callers choose the unit first.
  GLuint texture_of(const TexRef& t) {
    if (t.gl_id) return t.gl_id;
    if (!t.image) return white;
    const CanvasImage& img = *t.image;
    if (img.width() <= 0) return white;
    ImageTexture& it = images[img.id()];
    bool alpha = img.format() == CanvasImage::Format::Alpha8;
    if (!it.id || it.w != img.width() || it.h != img.height() || it.format != img.format()) {
      // The full upload below covers pending changes too, so their region is dropped rather than
      // sent again later.
      img.take_changed_region();
      if (!it.id) glGenTextures(1, &it.id);
      glBindTexture(GL_TEXTURE_2D, it.id);
      // Rows are tightly packed: with GL's default alignment of 4, a 5-pixel Alpha8 row would be
      // read as 8 bytes.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, img.width(), img.height(), 0,
                   alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, img.data());
      it.w = img.width();
      it.h = img.height();
      it.format = img.format();
      it.version = img.version();
      it.mipmaps = false;
      ++stats.uploads;
    } else if (it.version != img.version()) {
      // Only the changed part goes up (new glyphs in an atlas page, say).
      glm::ivec4 r = img.take_changed_region();
      // A new version with an empty region means the region was already taken, so the whole image
      // goes up.
      if (r.x >= r.z || r.y >= r.w) r = glm::ivec4(0, 0, img.width(), img.height());
      glBindTexture(GL_TEXTURE_2D, it.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // The source pointer is the whole image, so GL is told its row length and where the region
      // starts. For (10, 20, 14, 26) it skips 20 rows and 10 pixels in each, then reads 4 by 6
      // pixels.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, img.width());
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.z - r.x, r.w - r.y, alpha ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, img.data());
      // These settings outlast the call and would shift the next texture upload if left in place.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      it.version = img.version();
      it.mipmaps = false;
      ++stats.uploads;
    } else {
      return it.id;
    }
    // Reached only after an upload, so a changed filter wish takes effect with the image's next
    // upload.
    bool mips = img.mipmaps;
    GLint min = img.linear ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                           : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl_clamped_sampling(min, img.linear ? GL_LINEAR : GL_NEAREST);
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    return it.id;
  }

  // Null stands for a missing or broken program: draw_list() then uses the main one, and
  // backdrop_reach() answers as for a material that does not look behind itself.
  Program* material_program(const CanvasMaterial& m) {
    // Programs from files are known by name; inline ones by their text too, so two of the
    // same name never share a program.
    const std::string key = m.inline_source().empty()
                                ? m.program()
                                : "inline:" + m.program() + "\n" + m.inline_source();
    auto it = materials.find(key);
    if (it != materials.end()) return it->second.id ? &it->second : nullptr;
    // The entry goes in before anything can fail. A failure leaves its id at 0, so later calls
    // return null at once, without reading the file or logging again, until forget() clears the
    // map.
    Program& p = materials[key];
    std::string body = m.inline_source();
    // Named like the game names it ("shaders/glass_ui"): the file is shaders/glass_ui.canvas.glsl.
    std::string file = m.program();
    // "shaders/ui/card" becomes "ui/card", then "ui/card.canvas.glsl"; the bare name below is
    // "card.canvas.glsl".
    if (file.rfind("shaders/", 0) == 0) file = file.substr(8);
    if (file.find(".glsl") == std::string::npos) file += ".canvas.glsl";
    if (body.empty()) {
      auto src = read_file(resource_path("shaders/" + file));
      if (!src) {
        log_error("[canvas] material program not found: shaders/" + file);
        return nullptr;
      }
      body = *src;
    }
    // Includes resolve against shaders/, whatever folder the material's own file is in.
    std::string name =
        file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
    ShaderSource fs = preprocess_shader("#include \"canvas_material.glsl\"\n" + body, name);
    if (!fs.ok) {
      log_error("[canvas] material " + m.program() + ": " + fs.error);
      return nullptr;
    }
    if (!p.adopt(ShaderProgram::build("canvas material " + m.program(), vert_src, fs)))
      return nullptr;
    // Whether the material looks behind itself, through its own text and what it includes.
    p.backdrop = preprocess_shader(body, name).text.find("backdrop") != std::string::npos;
    return &p;
  }

  // Draws one blur direction from src into dst. The three vertices use no buffer, since blit_vao
  // has no attributes enabled. The blur program must already be in use.
  void blur_pass(GLuint src, int src_w, int src_h, const Level& dst, glm::vec2 dir) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.w, dst.h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glUniform2f(blur_texel, 1.0f / float(src_w), 1.0f / float(src_h));
    glUniform2f(blur_dir, dir.x, dir.y);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Blur passes count as draw calls but not as batches; three levels add six.
    ++stats.draw_calls;
  }

  // Blurred levels a material needs: its "blur" parameter picks them as backdrop() does
  // (lod = log2(1 + blur)); without one, all three.
  static int levels_for(const CanvasMaterial& m) {
    const MaterialParam* b = m.param("blur");
    // A parameter of another type, such as an int, is treated as missing.
    if (!b || !std::holds_alternative<float>(*b)) return 3;
    // A blur of 0 needs no level, 1 needs one, 2 gives log2(3) = 1.58 and so two, 5 gives 2.58 and
    // so three. Negative values count as 0.
    float lod = std::log2(1.0f + std::max(std::get<float>(*b), 0.0f));
    return std::clamp(int(std::ceil(lod)), 0, 3);
  }

  // Copies what the target shows so far and blurs it into as many levels as asked.
  void make_backdrop(int wanted) {
    if (!drawn_since_copy && copy.tex && built_levels >= wanted) return;
    int w = std::max(target.size.x, 1), h = std::max(target.size.y, 1);
    if (!make_level(copy, w, h)) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.fbo);
    // A blit is cut by the scissor test, and the previous command's clip may still be set.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Each pass must replace the old pixels of its level; blending would mix in the previous blur.
    glDisable(GL_BLEND);
    glUseProgram(blur->id());
    glBindVertexArray(blit_vao);
    glUniform1i(blur_src, 0);
    GLuint src = copy.tex;
    int sw = w, sh = h;
    for (int i = 0; i < wanted; ++i) {
      // A 1280x720 target gives levels of 640x360, 320x180 and 160x90, each made from the one
      // before. The lower bound keeps tiny targets at 1 pixel a side.
      int lw = std::max(w >> (i + 1), 1), lh = std::max(h >> (i + 1), 1);
      make_level(levels[i], lw, lh);
      make_level(temps[i], lw, lh);
      // Downsample while blurring across, then blur down the smaller picture.
      blur_pass(src, sw, sh, temps[i], {1.0f, 0.0f});
      blur_pass(temps[i].tex, lw, lh, levels[i], {0.0f, 1.0f});
      src = levels[i].tex;
      sw = lw;
      sh = lh;
    }
    ++stats.backdrop_copies;
    drawn_since_copy = false;
    built_levels = wanted;
    // Back to the target.
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.size.x, target.size.y);
    glEnable(GL_BLEND);
    // The index buffer binding belongs to the vertex array, so this brings ibo back as well.
    glBindVertexArray(vao);
  }

  // Uniform values belong to a program, so these follow each program switch. Texture slot i reads
  // texture unit i.
  void set_common(Program& p) {
    glUniform2f(p.target, float(target.size.x), float(target.size.y));
    glUniform1f(p.scale, scale);
    for (int i = 0; i < CANVAS_TEXTURE_SLOTS; ++i)
      if (p.tex[i] >= 0) glUniform1i(p.tex[i], i);
  }

  void set_clip(Program& p, const CanvasClip& c) {
    // Scissor: the clip rectangle in pixels (GL counts rows from the bottom).
    bool unlimited = c.rect.size.x >= 1e8f;
    // A width of 1e8 or more stands for no rectangle; a rounded clip may still apply below.
    if (unlimited) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      glEnable(GL_SCISSOR_TEST);
      // Rounding outwards keeps partly covered edge pixels. At scale 2 on a target 600 pixels
      // high, a clip from 10 to 50.25 down gives y0 = 20 and y1 = 101, so GL gets bottom row 499
      // and height 81.
      float x0 = std::floor(c.rect.left() * scale), y0 = std::floor(c.rect.top() * scale);
      float x1 = std::ceil(c.rect.right() * scale), y1 = std::ceil(c.rect.bottom() * scale);
      x0 = std::clamp(x0, 0.0f, float(target.size.x));
      // The far edge is clamped from x0 up, because GL rejects a negative width. A clip outside
      // the target becomes an empty box that draws nothing.
      x1 = std::clamp(x1, x0, float(target.size.x));
      y0 = std::clamp(y0, 0.0f, float(target.size.y));
      y1 = std::clamp(y1, y0, float(target.size.y));
      glScissor(GLint(x0), GLint(float(target.size.y) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
    }
    glUniform1i(p.clip_mode, c.rounded ? 1 : 0);
    if (c.rounded) {
      const Transform2D& t = c.to_local;
      // Stored column by column, as GL expects: a point maps to (a*x + c*y + tx, b*x + d*y + ty).
      const float m[9] = {t.a, t.b, 0, t.c, t.d, 0, t.tx, t.ty, 1};
      glUniformMatrix3fv(p.clip_xf, 1, GL_FALSE, m);
      glm::vec2 ctr = c.local_rect.center(), half = c.local_rect.size * 0.5f;
      glUniform4f(p.clip_rect, ctr.x, ctr.y, half.x, half.y);
      glUniform4f(p.clip_radii, c.radii.top_left, c.radii.top_right, c.radii.bottom_right,
                  c.radii.bottom_left);
    }
  }

  void set_params(Program& p, const CanvasMaterial& m) {
    int unit = BACKDROP_UNIT + 4;
    for (const auto& [name, value] : m.params()) {
      GLint loc = p.param(name);
      if (loc < 0) continue;
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
              glUniform1f(loc, v);
            else if constexpr (std::is_same_v<T, glm::vec2>)
              glUniform2f(loc, v.x, v.y);
            else if constexpr (std::is_same_v<T, glm::vec3>)
              glUniform3f(loc, v.x, v.y, v.z);
            else if constexpr (std::is_same_v<T, glm::vec4>)
              glUniform4f(loc, v.x, v.y, v.z, v.w);
            else if constexpr (std::is_same_v<T, int>)
              glUniform1i(loc, v);
            else if constexpr (std::is_same_v<T, TexRef>) {
              // Units 13, 14 and 15 are left for material textures, handed out in order of
              // parameter name; a fourth texture is skipped.
              if (unit < 16) {
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glBindTexture(GL_TEXTURE_2D, texture_of(v));
                glUniform1i(loc, unit++);
              }
            }
          },
          value);
    }
    glActiveTexture(GL_TEXTURE0);
  }

  // How far a frosted-glass material's blur gathers from around its shape, across and down,
  // in canvas units: every level's pass across reads its source's texels (level i: 2^i
  // pixels) out to 3.23 texels and one more for the filtering, its pass down the same in its
  // own texels (twice as large), and the final look-up one texel of the last level. Negative
  // for materials that do not look behind themselves.
  glm::vec2 backdrop_reach(const CanvasMaterial& m) {
    // Batches are planned before anything is drawn, so a material's program may first be built
    // here.
    const Program* p = material_program(m);
    if (!p || !p->backdrop) return glm::vec2(-1.0f);
    // With three levels span is 8. The source texels add up to 1 + 2 + 4 = 7 pixels, so across it
    // is 4.23 * 7 + 8 + 1 = 38.6 pixels and down, with twice the 7, 68.2. At scale 2 that makes
    // 19.3 by 34.1 canvas units.
    const float span = float(1 << levels_for(m));
    const float taps = 3.2307692f + 1.0f;
    const glm::vec2 px(taps * (span - 1.0f) + span + 1.0f,
                       2.0f * taps * (span - 1.0f) + span + 1.0f);
    return px / scale;
  }

  void draw_list(const DrawList& list) {
    if (list.empty()) return;
    CanvasBatches planned;
    if (batching) {
      BatchRules rules;
      rules.pixel = 1.0f / scale;
      rules.backdrop_reach = [this](const CanvasMaterial& m) { return backdrop_reach(m); };
      planned = plan_batches(list, rules);
    }
    // The plan's vertices are empty with batching off and also when no slot was renumbered; both
    // cases draw the list's own.
    const auto& vertices = planned.vertices.empty() ? list.vertices() : planned.vertices;
    const auto& indices = batching ? planned.indices : list.indices();
    const auto& commands = batching ? planned.commands : list.commands();
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(CanvasVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    stats.vertices += int(vertices.size());
    Program* current = nullptr;
    for (const DrawCommand& cmd : commands) {
      if (cmd.index_count == 0) continue;
      Program* prog = &main;
      if (cmd.material) {
        Program* mp = material_program(*cmd.material);
        if (mp) prog = mp;
      }
      if (prog->backdrop) {
        // Must come before this command draws, since a target cannot be read while it is drawn to.
        // The blur may leave its own program in use, so clearing `current` makes the code below
        // set the program and common uniforms again.
        make_backdrop(levels_for(*cmd.material));
        current = nullptr;
      }
      if (prog != current) {
        glUseProgram(prog->id);
        set_common(*prog);
        current = prog;
      }
      if (prog != &main) {
        // Sent for each command even without a program switch, because two materials can share a
        // program and differ in values.
        set_params(*prog, *cmd.material);
        if (prog->backdrop) {
          GLuint tex[4] = {copy.tex, levels[0].tex, levels[1].tex, levels[2].tex};
          for (int i = 0; i < 4; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + BACKDROP_UNIT + i));
            // A level that was never made has name 0 and gets the white texture.
            glBindTexture(GL_TEXTURE_2D, tex[i] ? tex[i] : white);
            glUniform1i(prog->backdrop_levels[i], BACKDROP_UNIT + i);
          }
          glUniform2f(prog->backdrop_size, float(copy.w), float(copy.h));
          glActiveTexture(GL_TEXTURE0);
        }
      }
      // Every slot gets a texture (white where the command has none), so that no sampler
      // reads whatever an earlier pass left bound.
      GLint premul[CANVAS_TEXTURE_SLOTS] = {};
      for (int i = 0; i < CANVAS_TEXTURE_SLOTS; ++i) {
        const bool used = i < cmd.texture_count;
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, used ? texture_of(cmd.textures[size_t(i)]) : white);
        premul[i] = used && cmd.textures[size_t(i)].premultiplied ? 1 : 0;
      }
      glUniform1iv(prog->tex_premul, CANVAS_TEXTURE_SLOTS, premul);
      glActiveTexture(GL_TEXTURE0);
      // Batched commands still number their clips by the original list.
      set_clip(*prog, list.clips()[size_t(cmd.clip)]);
      // The last argument is a byte offset into ibo: first index 300 starts at byte 1200.
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.index_count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(size_t(cmd.first_index) * sizeof(uint32_t)));
      ++stats.draw_calls;
      ++stats.batches;
      stats.triangles += int(cmd.index_count / 3);
      drawn_since_copy = true;
    }
    glDisable(GL_SCISSOR_TEST);
  }

  void begin(const CanvasTarget& t, float s) {
    target = t;
    // Later code divides by the scale, so zero or a negative value becomes 1.
    scale = s > 0 ? s : 1.0f;
    drawn_since_copy = true;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.size.x, t.size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Source colours are added as they are, so the shaders must put out colours already multiplied
    // by alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  // Restores just part of what begin() set: depth test, culling and stencil stay off, blending
  // stays on and the target stays bound. The depth mask is put back because a later depth clear
  // would otherwise write nothing.
  void end() {
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
  }
};

CanvasRenderer::CanvasRenderer() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
CanvasRenderer::~CanvasRenderer() = default;

// Needs a current GL context. Calling it again once ready does nothing, and after context_lost()
// it builds everything anew.
bool CanvasRenderer::init() {
  Impl& m = *_impl;
  if (m.ready) return true;
  m.vert_src = load_shader_source("canvas_main.vert");
  ShaderSource fs = load_shader_source("canvas_main.frag");
  if (!m.vert_src.ok || !fs.ok) {
    log_error("[canvas] shaders missing: " + m.vert_src.error + " " + fs.error);
    return false;
  }
  if (!m.main.adopt(ShaderProgram::build("canvas_main", m.vert_src, fs))) return false;
  ShaderSource blur_vs = load_shader_source("canvas_blur.vert"),
               blur_fs = load_shader_source("canvas_blur.frag");
  m.blur = ShaderProgram::build("canvas_blur", blur_vs, blur_fs);
  if (!m.blur) return false;
  m.blur_src = m.blur->location("u_src");
  m.blur_texel = m.blur->location("u_texel");
  m.blur_dir = m.blur->location("u_dir");

  glGenVertexArrays(1, &m.vao);
  glGenVertexArrays(1, &m.blit_vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  const GLsizei stride = sizeof(CanvasVertex);
  auto attr = [&](GLuint i, GLint n, GLenum type, GLboolean norm, size_t off) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, type, norm, stride, reinterpret_cast<const void*>(off));
  };
  // These numbers must match the vertex shader's inputs. Normalised colour bytes arrive as 0..1,
  // so 255 becomes 1.0, while shade is converted to a float of the same value.
  attr(0, 2, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, pos));
  attr(1, 2, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, uv));
  attr(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(CanvasVertex, color));
  attr(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(CanvasVertex, color2));
  attr(4, 2, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, half_size));
  attr(5, 4, GL_HALF_FLOAT, GL_FALSE, offsetof(CanvasVertex, radii));
  attr(6, 4, GL_HALF_FLOAT, GL_FALSE, offsetof(CanvasVertex, borders));
  attr(7, 1, GL_HALF_FLOAT, GL_FALSE, offsetof(CanvasVertex, extra));
  attr(8, 1, GL_UNSIGNED_SHORT, GL_FALSE, offsetof(CanvasVertex, shade));
  glBindVertexArray(0);

  glGenTextures(1, &m.white);
  glBindTexture(GL_TEXTURE_2D, m.white);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minifying filter expects mipmaps; without them this one-level texture would be
  // incomplete and not read as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  m.ready = glGetError() == GL_NO_ERROR;
  if (!m.ready) log_error("[canvas] GL set-up failed");
  return m.ready;
}

bool CanvasRenderer::ready() const {
  return _impl->ready;
}

void CanvasRenderer::context_lost() {
  _impl->forget();
}

void CanvasRenderer::render(const Canvas& canvas, const CanvasTarget& target) {
  if (!_impl->ready || target.size.x <= 0 || target.size.y <= 0) return;
  _impl->begin(target, canvas.pixel_scale());
  // Layers are drawn in the order the canvas gives them. Each list is planned alone, so commands
  // never join across layers.
  for (CanvasLayer* l : canvas.layers())
    if (l->visible) _impl->draw_list(l->list);
  _impl->end();
}

void CanvasRenderer::render(const DrawList& list, const CanvasTarget& target, float pixel_scale) {
  if (!_impl->ready || target.size.x <= 0 || target.size.y <= 0) return;
  _impl->begin(target, pixel_scale);
  _impl->draw_list(list);
  _impl->end();
}

// Returns the live counters, which add up over renders until reset_stats().
const CanvasStats& CanvasRenderer::stats() const {
  return _impl->stats;
}
void CanvasRenderer::reset_stats() {
  _impl->stats = CanvasStats();
}

// Takes effect at the next list drawn; when off, each non-empty command gets its own draw in
// recorded order.
void CanvasRenderer::set_batching(bool on) {
  _impl->batching = on;
}

}  // namespace eng

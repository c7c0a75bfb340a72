// Canvas materials: a named program from shaders/ with named parameters. The program is a
// fragment snippet that the canvas wraps with its own vertex stage and helpers; it sees the
// fragment's local, unrotated position in the drawn rectangle and the rectangle's size.
//
// Program file: "<name>.canvas.glsl" (e.g. "shaders/glass_ui" -> shaders/glass_ui.canvas.glsl),
// GLSL ES 3.00 body defining
//     vec4 material();
// Available inside: v_local (position in the rectangle, 0..rect_size, y down), rect_size,
// v_color (the draw colour), shape_alpha() (coverage of the rounded shape, 1 without a
// style box), TEXTURE (the draw's texture, white when none), backdrop(uv_px, blur) (what
// lies behind, blurred; present when the snippet uses the word "backdrop"), screen_px (the
// fragment's position in target pixels), and every declared `uniform` parameter.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "engine/canvas/canvas_image.h"

namespace eng {

using MaterialParam = std::variant<float, glm::vec2, glm::vec3, glm::vec4, int, TexRef>;

class CanvasMaterial {
 public:
  // `program` names the program as the game does, e.g. "shaders/glass_ui". Loading is lazy:
  // the renderer compiles it on first use; a missing or broken program draws the plain
  // rounded shape in the draw colour and logs one line.
  explicit CanvasMaterial(std::string program) : _program(std::move(program)) {}
  // A material whose source is given directly (tests, built-in looks).
  static std::shared_ptr<CanvasMaterial> from_source(std::string name, std::string source);

  const std::string& program() const { return _program; }
  const std::string& inline_source() const { return _source; }

  void set_param(const std::string& name, MaterialParam value) { _params[name] = std::move(value); }
  const MaterialParam* param(const std::string& name) const;
  const std::map<std::string, MaterialParam>& params() const { return _params; }
  // A copy with the same program and its own parameter values.
  std::shared_ptr<CanvasMaterial> duplicate() const;

 private:
  std::string _program;
  std::string _source;
  std::map<std::string, MaterialParam> _params;
};

}  // namespace eng

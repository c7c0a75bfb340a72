// Canvas materials: a named program from shaders/ with named parameters. The program is a
// fragment snippet that the canvas wraps with its own vertex stage and helpers; it sees the
// fragment's local, unrotated position in the drawn rectangle and the rectangle's size.
//
// Program file: "<name>.canvas.glsl" (e.g. "shaders/glass_ui" -> shaders/glass_ui.canvas.glsl),
// GLSL ES 3.00 body defining
//     vec4 material();   // straight alpha
// Available inside (see shaders/canvas_material.glsl): v_local (position in the rectangle,
// 0..RECT_SIZE, y down, unrotated), RECT_SIZE, UV, v_color (the draw colour), shape_alpha
// (coverage of the rounded shape), box_color (the style box's own colour there), TEXTURE and
// image(uv) (the draw's texture, white when none), screen_px (target pixels, top-left
// origin), backdrop(px, blur) (what lies behind, blurred; the canvas copies the target when
// the snippet uses the word "backdrop"), and every `uniform` the snippet declares, set from
// the material's parameters. The result is covered by the shape and the clip and multiplied
// by the draw colour's alpha (the opacity of whatever draws it).
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <variant>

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

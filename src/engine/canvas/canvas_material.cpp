/*
 * Makes, reads and copies materials as plain data, without any GL work.
 */
#include "engine/canvas/canvas_material.h"

namespace eng {

std::shared_ptr<CanvasMaterial> CanvasMaterial::from_source(std::string name, std::string source) {
  auto m = std::make_shared<CanvasMaterial>(std::move(name));
  m->_source = std::move(source);
  return m;
}

const MaterialParam* CanvasMaterial::param(const std::string& name) const {
  auto it = _params.find(name);
  return it == _params.end() ? nullptr : &it->second;
}

// Texture parameters are copied as references, so both materials draw the same picture until one
// is given another.
std::shared_ptr<CanvasMaterial> CanvasMaterial::duplicate() const {
  auto m = std::make_shared<CanvasMaterial>(_program);
  m->_source = _source;
  m->_params = _params;
  return m;
}

}  // namespace eng

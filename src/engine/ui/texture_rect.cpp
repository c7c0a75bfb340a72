/*
 * Shows one picture in a control's box: the setters store what to draw and ask for a redraw, and
 * the draw step asks fit() which part of the picture goes where. The picture's size reaches the
 * layout only while the texture-size option is on. Otherwise a new texture costs a redraw but no
 * new minimum size.
 */
#include "engine/ui/texture_rect.h"

#include <algorithm>

#include "engine/canvas/draw_list.h"

namespace eng {

TextureRect::TextureRect() {
  set_mouse_filter(MouseFilter::Ignore);
}

void TextureRect::set_texture(const TexRef& tex, std::shared_ptr<const void> keep_alive) {
  bool size_changed = tex.width != _tex.width || tex.height != _tex.height;
  _tex = tex;
  _keep = std::move(keep_alive);
  if (_use_size && size_changed) update_minimum_size();
  queue_redraw();
}

void TextureRect::set_image(std::shared_ptr<CanvasImage> image) {
  if (!image) {
    set_texture(TexRef());
    return;
  }
  // Built before the pointer is moved into set_texture(), since the move leaves `image` empty.
  TexRef t = TexRef::of(*image);
  set_texture(t, std::move(image));
}

void TextureRect::set_stretch(Stretch s) {
  _stretch = s;
  queue_redraw();
}

void TextureRect::set_use_texture_size(bool on) {
  if (on == _use_size) return;
  _use_size = on;
  update_minimum_size();
}

glm::vec2 TextureRect::_content_minimum_size() {
  if (!_use_size || !_tex.valid()) return glm::vec2(0.0f);
  return glm::vec2(float(_tex.width), float(_tex.height));
}

void TextureRect::fit(Stretch s, glm::vec2 tex, glm::vec2 box, Rect2& dst, Rect2& src) {
  src = Rect2(glm::vec2(0.0f), tex);
  dst = Rect2(glm::vec2(0.0f), box);
  // An empty picture or box keeps the full rectangles set above, and the divisions below never see
  // a zero.
  if (tex.x <= 0 || tex.y <= 0 || box.x <= 0 || box.y <= 0) return;
  switch (s) {
    case Stretch::Scale:
      break;
    case Stretch::KeepCentered:
      dst = Rect2((box - tex) * 0.5f, tex);
      break;
    case Stretch::KeepAspectCentered: {
      // The smaller ratio fits both sides: 200x100 in a 100x100 box gives k = 0.5 and a 100x50
      // picture at (0, 25).
      float k = std::min(box.x / tex.x, box.y / tex.y);
      glm::vec2 sz = tex * k;
      dst = Rect2((box - sz) * 0.5f, sz);
      break;
    }
    case Stretch::KeepAspectCovered: {
      // The part of the picture with the box's aspect, centred.
      float k = std::max(box.x / tex.x, box.y / tex.y);
      // The box measured in picture pixels: for 200x100 in 100x100, k = 1 and the source is
      // 100x100 from (50, 0).
      glm::vec2 part = box / k;
      src = Rect2((tex - part) * 0.5f, part);
      break;
    }
  }
}

void TextureRect::_draw(DrawList& dl) {
  if (!_tex.valid()) return;
  Rect2 dst, src;
  fit(_stretch, glm::vec2(float(_tex.width), float(_tex.height)), size(), dst, src);
  if (_material)
    dl.draw_material_rect(_material, dst, glm::vec4(1.0f), _tex);
  else
    dl.draw_texture_rect(_tex, dst, glm::vec4(1.0f), src);
}

}  // namespace eng

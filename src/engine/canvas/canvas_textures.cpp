/*
 * Turns textures and render targets into the canvas's own references: a null texture, the window
 * or an invalid target gives an empty TexRef, and the window as a destination becomes framebuffer
 * 0.
 */
#include "engine/canvas/canvas_textures.h"

namespace eng {

TexRef tex_ref(const TexturePtr& tex, bool premultiplied) {
  if (!tex) return TexRef();
  return TexRef::gl(tex->gl_id(), tex->width(), tex->height(), false, premultiplied);
}

TexRef tex_ref(const RenderTarget& target) {
  if (target.is_window() || !target.valid()) return TexRef();
  return TexRef::gl(target.color_texture_id(), target.width(), target.height(), true, true);
}

CanvasTarget canvas_target(const RenderTarget& target) {
  return CanvasTarget{target.is_window() ? 0u : target.framebuffer(),
                      {target.width(), target.height()}};
}

}  // namespace eng

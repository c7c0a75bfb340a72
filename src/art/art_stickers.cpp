// Stickers: a cut-out of the species on a transparent ground, drawn through the sticker program
// into a die-cut sticker; one run at a time.
#include <memory>

#include "art/art.h"
#include "art/art_canvas_view.h"
#include "art/creature.h"
#include "engine/canvas/canvas_material.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/view.h"
#include "engine/ui/texture_rect.h"
#include "state/bug_db.h"

namespace glim {

eng::Task Art::_sticker_run() {
  for (const std::string& type : _sticker_order()) {
    if (stickers.count(type)) continue;
    eng::Image cutout;
    co_await _render_cutout(type, &cutout);
    eng::Image sticker_img;
    co_await _bake_sticker(std::move(cutout), &sticker_img);
    stickers[type] = _keep("sticker:" + type, std::move(sticker_img));
    sticker_ready.emit(type);
  }
  _sticker_busy = false;
  _stickers_idle.emit();
}

eng::Task Art::_render_cutout(std::string type, eng::Image* out) {
  eng::SubView* view = _studio(STICKER_PX, true);
  const bool long_body = type == "snake" || type == "lizard";
  _species_framing(view, type, long_body ? ADULT_FACTOR : CUTOUT_FACTOR);
  eng::Weak<eng::SubView> weak(view);
  co_await eng::frames(SNAP_FRAMES);
  eng::Image img = weak.get() ? weak.get()->image() : eng::Image();
  if (eng::SubView* v = weak.get()) v->queue_free();
  if (img.empty()) img = eng::Image(STANDIN_PX, STANDIN_PX, glm::vec4(0.0f));
  *out = std::move(img);
}

eng::Task Art::_bake_sticker(eng::Image cutout, eng::Image* out) {
  std::shared_ptr<eng::CanvasImage> pic = canvas_image(cutout, false);  // cut-outs carry no mipmaps

  const bool program = eng::file_exists(eng::resource_path(sticker_program + ".canvas.glsl"));
  if (!program && !_sticker_warned) {
    _sticker_warned = true;
    eng::log_error("[art] no sticker program " + sticker_program + "; stickers are plain cut-outs");
  }
  auto* view = make_child<CanvasView>(glm::ivec2(STICKER_PX, STICKER_PX), "sticker_view");
  auto rect = std::make_unique<eng::TextureRect>();
  rect->set_stretch(eng::TextureRect::Stretch::Scale);
  rect->set_texture(eng::TexRef::of(*pic), pic);
  if (program) rect->set_material(std::make_shared<eng::CanvasMaterial>(sticker_program));
  rect->_place(eng::Rect2(0, 0, float(STICKER_PX), float(STICKER_PX)));
  view->add(std::move(rect));
  eng::Weak<CanvasView> weak(view);
  co_await eng::frames(STICKER_FRAMES);
  eng::Image img = weak.get() ? weak.get()->image() : eng::Image();
  if (CanvasView* v = weak.get()) v->queue_free();
  // A program that did not compile draws the plain box, which covers the corners: a sticker's
  // corners are always clear, so take the cut-out as it came.
  if (!img.empty() && img.pixel(0, 0).a > 0.5f && img.pixel(img.width() - 1, 0).a > 0.5f) {
    eng::log_error("[art] the sticker program drew no sticker; the plain cut-out stands in");
    img = cutout;
  }
  if (img.empty()) img = cutout;
  *out = std::move(img);
}

}  // namespace glim

// Test helpers for pictures of a scene with its interface: a game model that speaks English
// (the built-in texts), and the interface drawn over a 3D picture the way the window shows it.
#pragma once

#include <algorithm>
#include <memory>

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "services/loc.h"
#include "state/game_state.h"

namespace test_pictures {

// The texts of a Loc for a game model; keep it alive as long as the model.
struct EnglishTexts {
  glim::Loc loc;
  glim::LocTextSource texts{loc};

  // A copy of the model's data in a new model that reads these texts.
  std::unique_ptr<glim::GameState> model_like(const glim::GameState& gs) {
    glim::Seams s = gs.seams();
    s.text = &texts;
    auto out = std::make_unique<glim::GameState>(s);
    out->data = gs.data;
    return out;
  }
};

// Puts `back` (the 3D picture) under every layer of `ui` and draws the whole interface into a
// picture of `back`'s size. `holder` keeps the picture's pixels for the interface.
inline eng::Image ui_over(eng::UiRoot& ui, eng::CanvasRenderer& renderer, const eng::Image& back,
                          std::shared_ptr<eng::CanvasImage>& holder) {
  holder = std::make_shared<eng::CanvasImage>(back.width(), back.height(),
                                              eng::CanvasImage::Format::RGBA8);
  std::copy(back.data().begin(), back.data().end(), holder->data());
  holder->mark_changed();
  auto* pic = ui.add_layer("backdrop", -10)->add<eng::TextureRect>();
  pic->set_anchors_preset(eng::LayoutPreset::FullRect);
  pic->set_texture(eng::TexRef::of(*holder));
  ui.layout();
  eng::RenderTarget rt;
  if (!rt.create(back.width(), back.height(), 0, false)) return {};
  rt.bind();
  eng::DrawList dl;
  ui.record(dl);
  renderer.render(dl, eng::canvas_target(rt), ui.pixel_scale());
  return rt.read_pixels();
}

}  // namespace test_pictures

// A desk with its interface drawn on the GL context: frames of the game loop and shots of the
// 3D view under the interface, saved as build/desk/<name>.png. The art service is started by
// the tests that want the creatures' photos.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "art/art.h"
#include "art/art_atlases.h"
#include "desk/desk_card_fixture.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_text.h"

namespace desk_test {

class DeskShotTest : public DeskCardTest {
 protected:
  ~DeskShotTest() override {
    if (art) tree.root()->remove_child(art);
    ArtAtlases::instance().reset();
    eng::set_ui_default_font(nullptr);
  }

  // One frame of the game loop: the tree, then every view in it.
  void drawn_frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.t += 1.0 / 60.0;
      tree.step(1.0 / 60.0);
      eng::window_view().draw(tree, 16, 16, tree.real_time());
    }
  }

  // The 3D view as it is now under the interface as it is now, saved as build/desk/<name>.png.
  eng::Image shoot(eng::SubView* view, const std::string& name) {
    view->draw(0.0);
    const eng::Image shot = view->image();
    back = std::make_shared<eng::CanvasImage>(shot.width(), shot.height(),
                                              eng::CanvasImage::Format::RGBA8);
    std::copy(shot.data().begin(), shot.data().end(), back->data());
    back->mark_changed();
    if (!backdrop) {
      backdrop = ui->add_layer("backdrop", -10)->add<eng::TextureRect>();
      backdrop->set_anchors_preset(eng::LayoutPreset::FullRect);
    }
    backdrop->set_texture(eng::TexRef::of(*back));
    ui->layout();
    eng::RenderTarget rt;
    EXPECT_TRUE(rt.create(W, H, 0, false));
    rt.bind();
    eng::DrawList dl;
    ui->record(dl);
    renderer.render(dl, eng::canvas_target(rt), ui->pixel_scale());
    eng::Image img = rt.read_pixels();
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/desk";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << name;
    return img;
  }

  Art* art = nullptr;
  eng::CanvasRenderer renderer;
  std::shared_ptr<eng::CanvasImage> back;
  eng::TextureRect* backdrop = nullptr;
};

}  // namespace desk_test

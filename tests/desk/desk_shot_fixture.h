// A desk with its interface drawn on the GL context: frames of the game loop and shots of the
// 3D view under the interface, saved as build/desk/<name>.png. The art service is started by
// the tests that want the creatures' photos.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "art/art.h"
#include "art/art_atlases.h"
#include "common/ui_over_view.h"
#include "desk/desk_card_fixture.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/view.h"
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
    eng::Image img = test_pictures::ui_over(*ui, renderer, view->image(), back);
    // The picture's layer goes at once, so no later frame draws it without its pixels.
    for (size_t i = ui->child_count(); i-- > 0;)
      if (ui->child(i)->name() == "backdrop") (void)ui->remove_child(ui->child(i));
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/desk";
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(img.empty()) << name;
    EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << name;
    return img;
  }

  Art* art = nullptr;
  eng::CanvasRenderer renderer;
  std::shared_ptr<eng::CanvasImage> back;
};

}  // namespace desk_test

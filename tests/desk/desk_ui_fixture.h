// A desk test with an interface to draw in: the scene finds the interface root in the tree and
// builds its frame there. The canvas has the harness's shape, so interface units are pixels.
#pragma once

#include "desk/desk_fixture.h"
#include "desk/desk_lens.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"

namespace desk_test {

class DeskUiTest : public DeskTest {
 protected:
  static constexpr int W = 1560, H = 720;

  DeskUiTest() {
    ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_window_size({W, H});
  }

  DeskScene& open_ui() {
    DeskScene& s = open();
    if (s.cam) s.cam->view_size = {float(W), float(H)};
    frames(1);
    ui->layout();
    return s;
  }

  // A touch at an interface point, through the interface's own routing.
  bool touch(eng::UiTouch ev) {
    const bool took = ui->touch(ev);
    ui->layout();
    return took;
  }
  glm::vec2 centre(const eng::Control* c) const {
    const eng::Rect2 r = c->global_rect();
    return r.pos + r.size * 0.5f;
  }
  // The interface point over a terrarium floor point (x, z).
  glm::vec2 floor_px(float x, float z) const {
    const auto px = DeskLens::to_screen(
        scene->cam, scene->terr_root->global_position() + glm::vec3(x, DeskScene::_soil_top(), z));
    EXPECT_TRUE(px.has_value());
    return px ? *px : glm::vec2(0.0f);
  }
  static std::string text_of(const eng::Control* widget, const char* part) {
    const auto* l = widget ? widget->meta_control_as<eng::Label>(part) : nullptr;
    return l ? l->text() : "";
  }

  // Gives the game model these texts in place of the bare keys, before the scene opens.
  void use_texts(const TextSource& texts) {
    Seams with = gs->seams();
    with.text = &texts;
    auto next = std::make_unique<GameState>(with);
    next->data = gs->data;
    gs = std::move(next);
  }

  eng::UiRoot* ui = nullptr;
};

}  // namespace desk_test

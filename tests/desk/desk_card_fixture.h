// A desk with its interface and the game's English texts, so that what the card, the tongue
// and the toasts say can be read as the player reads it. Helpers press widgets and touch the
// 3D view at the screen point of a creature, the dish or a terrarium point.
#pragma once

#include <memory>
#include <string>

#include "desk/desk_ui_fixture.h"
#include "engine/ui/box_container.h"
#include "services/loc.h"

namespace desk_test {

class DeskCardTest : public DeskUiTest {
 protected:
  DeskCardTest() {
    Seams with_texts = gs->seams();
    with_texts.text = &texts;
    auto english = std::make_unique<GameState>(with_texts);
    english->data = gs->data;
    gs = std::move(english);
  }

  // English text of a key, filled in order.
  std::string en(const char* key, std::initializer_list<eng::FormatArg> args = {}) const {
    return Loc::format(loc.t(key), args);
  }
  std::string tip_title() const { return text_of(scene->dock_tip, "title"); }
  std::string tip_text() const { return text_of(scene->dock_tip, "text"); }
  bool tip_shown() const { return scene->dock_tip && scene->dock_tip->is_visible(); }
  static bool alert_on(const eng::Control* w) {
    for (size_t i = 0; w && i < w->child_count(); ++i)
      if (w->child(i)->name() == "Alert") return true;
    return false;
  }
  // The live (not leaving) child controls of a box.
  static std::vector<eng::Control*> live_children(const eng::Control* box) {
    std::vector<eng::Control*> out;
    for (size_t i = 0; box && i < box->child_control_count(); ++i)
      if (!box->child_control(i)->is_queued_for_deletion()) out.push_back(box->child_control(i));
    return out;
  }
  // The interface point of a shown creature's body.
  glm::vec2 bug_px(int64_t id) const {
    Bug3D* b = scene->bug(id);
    EXPECT_NE(b, nullptr);
    const auto p = b && b->_model ? scene->_to_ui(b->_model->global_position()) : std::nullopt;
    EXPECT_TRUE(p.has_value());
    return p ? *p : glm::vec2(-1000.0f);
  }
  void tap(glm::vec2 p) {
    touch(eng::UiTouch::press(0, p));
    touch(eng::UiTouch::release(0, p));
  }
  void press(eng::Button* b) {
    ASSERT_NE(b, nullptr);
    b->pressed.emit();
    ui->layout();
  }
  eng::Button* button(eng::Control* under, const char* name) const {
    return under ? dynamic_cast<eng::Button*>(under->find_child(name)) : nullptr;
  }

  std::pair<int64_t, int64_t> two_eggs_apart();  // (desk_tools_test.cpp)

  Loc loc;
  LocTextSource texts{loc};
};

}  // namespace desk_test

// The kit as a player sees it, drawn through the GL canvas at 1.5 pixels per unit over a
// small lit 3D picture, and saved under build/kit/: every widget kind in its states, a dialog
// with content, both forms of the species card and the scene transition's spinner. Pixel
// probes check what the eye checks first: frosted glass blurs what lies behind it, raised
// buttons stand on a darker lip that a press sinks onto, and a mouse press on the desktop
// reaches a button once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "art/art.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/center_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"
#include "engine/ui_app/ui_app.h"
#include "gl_sheet_fixture.h"
#include "interface/bug_card.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "services/transition.h"

namespace glim {
namespace {

using KitGl = test::GlSheet;
using test::H;
using test::W;

TEST_F(KitGl, SheetOfEveryWidgetInItsStates) {
  Loc::set_global(loc);
  // Buttons: four kinds across, four states down (normal, hover, pressed, disabled).
  const char* kinds[] = {"primary", "glass", "selected", "danger"};
  eng::Button* grid[4][4] = {};
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < 4; ++s) {
      auto* b =
          at(UI::button(kinds[k], kinds[k], 24, {0, 64}), {24.0f + 170.0f * k, 20.0f + 78.0f * s});
      b->set_custom_minimum_size({156, 64});
      b->set_disabled(s == 3);
      grid[k][s] = b;
    }
  auto* play = at(UI::button("Play", "primary", 26, {0, 88}, "play"), {24, 340});
  auto* jar = at(UI::button("", "glass", 24, {0, 56}, "jar"), {250, 356});
  at(UI::button("", "glass", 20, {56, 56}, "close"), {320, 356});
  auto* act = at(UI::action("net", "Catch", "primary"), {400, 318});
  act->set_custom_minimum_size({130, 0});
  at(UI::action("camera", "Photo"), {540, 318});
  auto* chip = at(UI::chip("leaf", "Feed"), {24, 466});
  chip->set_custom_minimum_size({200, 61});
  auto* chip2 = at(UI::chip("drop", "Water"), {240, 466});
  chip2->set_custom_minimum_size({200, 61});
  at(UI::chip_button("coin", "1 250", "gold"), {460, 470});
  at(UI::chip_button("book", ""), {600, 470});
  at(UI::chip_button("list", "Quests", "leaf"), {560, 640});
  auto* t1 = at(UI::tile("heat", "Heater", "Level 2", "on"), {24, 548});
  at(UI::tile("spray", "Spray", "Humidity 64%"), {200, 548});
  auto* t3 = at(UI::tile("trash", "Clean up", "", "primary"), {376, 548});
  (void)t1;
  UI::alert(t3, true);
  auto* pill = at(UI::pill("coin", "1 250"), {560, 548});
  (void)pill;
  at(UI::tag("LEGENDARY", BugCard::rarity_color("legendary")), {24, 652});
  at(UI::tag("RARE", BugCard::rarity_color("rare")), {180, 652});
  at(UI::caps("Section heading"), {300, 656});

  // The right half: a HUD panel of read-outs, a glass panel with text, a tongue on a bar.
  auto* hud = at(UI::hud_panel(), {720, 20});
  hud->set_custom_minimum_size({520, 0});
  auto* col = hud->add<eng::VBoxContainer>(12.0f);
  col->add_child(UI::title("Terrarium 1", 34));
  auto* s1 = col->add_child(UI::stat("Hunger", UI::LEAF));
  UI::set_stat(s1, 73.6f);
  auto* s2 = col->add_child(UI::stat("Happiness", UI::GOLD));
  UI::set_stat(s2, 41.0f);
  auto* inset = col->add_child(UI::hud_inset());
  auto* gauges = inset->add<eng::HBoxContainer>(16.0f);
  auto* g1 = gauges->add_child(UI::gauge("Heat", UI::WARN, 200));
  UI::set_gauge(g1, 62, "24 °C");
  auto* g2 = gauges->add_child(UI::gauge("Humidity", UI::LEAF, 200));
  UI::set_gauge(g2, 18, "18%", true);
  col->add_child(UI::label("Regular 500, semibold 600, bold 700", 20, UI::SOFT, UI::Align::Left));
  auto* semi = col->add_child(UI::label("The quick brown fox jumps over 13 lazy dogs", 22));
  semi->set_font(UI::font_semibold());
  col->add_child(
      UI::label("Ünlü bir İstanbul böceği: RİSKLİ", 22, UI::ACCENT, UI::Align::Left, true, true));

  auto* glass = at(UI::glass_panel(), {720, 400});
  glass->set_custom_minimum_size({520, 170});
  auto* gcol = glass->add<eng::VBoxContainer>(8.0f);
  gcol->set_v_size_flags(eng::SIZE_SHRINK_END);
  gcol->add_child(UI::caps("Frosted glass"));
  auto* gl = gcol->add_child(
      UI::label("What lies behind is blurred and tinted.", 22, UI::WHITE, UI::Align::Left));
  gl->set_wrap(true);
  auto* tongue = at(UI::tongue(), {720, 600});
  UI::set_tongue(tongue, "Too dry", "Spray the glass to raise the humidity", UI::WARN);
  auto* bar = at(UI::bar(UI::LEAF), {720, 650});
  bar->set_custom_minimum_size({520, 8});
  bar->set_value(55);
  root->layout();

  // States: hover over column 1, hold a finger on column 2 of every kind.
  for (int k = 0; k < 4; ++k) {
    root->touch(eng::UiTouch::press(k + 1, grid[k][2]->global_rect().center()));
  }
  root->touch(eng::UiTouch::hover(grid[0][1]->global_rect().center()));
  root->touch(eng::UiTouch::press(6, chip2->global_rect().center()));
  root->touch(eng::UiTouch::press(7, act->meta_control("button")->global_rect().center()));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(grid[k][2]->state(), eng::Button::State::Pressed) << k;
  EXPECT_EQ(grid[0][1]->state(), eng::Button::State::Hover);
  render("kit_sheet");

  // A raised button stands on its lip: below the face, the lip's dark green; pressed, the
  // face has come down onto it.
  const eng::Rect2 up = grid[0][0]->global_rect(), down = grid[0][2]->global_rect();
  const glm::vec4 lip = px({up.center().x, up.bottom() - 2.5f});
  const glm::vec4 face = px({up.center().x, up.top() + 6});
  EXPECT_NEAR(lip.g, UI::LEAF_LIP.g, 0.08f);
  EXPECT_NEAR(face.g, UI::LEAF.g, 0.08f);
  const glm::vec4 pressed_top = px({down.center().x, down.top() + 2.5f});
  EXPECT_GT(std::abs(pressed_top.g - UI::LEAF.g), 0.1f) << "the pressed face should sit lower";
  // The glass panel blurs the scene behind it: less fine detail than the open scene beside it.
  // Over the edge of the box behind it, compared with the same place without the glass.
  const eng::Rect2 probe{780, 405, 220, 45};
  const float frosted = sharpest(probe);
  glass->hide();
  render("kit_sheet_without_glass");
  EXPECT_LT(frosted * 2.0f, sharpest(probe));
  (void)play;
  (void)jar;
  Loc::set_global(nullptr);
}

TEST_F(KitGl, DialogOverTheScene) {
  Loc::set_global(loc);
  eng::Control* modal_root = root->add_layer("modal", 10);
  Panels::Modal m = Panels::modal(modal_root, "Sell a creature", 560);
  m.content->add_child(
      UI::label("A ladybug raised from an egg sells for more.", 22, UI::SOFT, UI::Align::Left));
  auto* s = m.content->add_child(UI::stat("Happiness", UI::LEAF));
  UI::set_stat(s, 88);
  auto* row = m.content->add<eng::HBoxContainer>(16.0f);
  auto* keep = row->add_child(UI::button("Keep", "glass", 24, {0, 72}));
  keep->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* sell = row->add_child(UI::button("Sell for 40", "primary", 24, {0, 72}, "coin"));
  sell->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* links = m.content->add<eng::HBoxContainer>(24.0f);
  links->set_alignment(eng::BoxContainer::Align::Center);
  Panels::legal_links(links, {"privacy", "terms", "support"}, 18);
  frames(30);
  render("kit_modal");
  // The dim darkens and blurs the whole scene around the card.
  EXPECT_LT(detail({20, 20, 200, 200}), 0.05f);
  Loc::set_global(nullptr);
}

TEST_F(KitGl, BothCardForms) {
  Loc::set_global(loc);
  // A stand-in photo: a warm ground with a red beetle-like blob.
  auto photo = std::make_shared<eng::CanvasImage>(256, 256, eng::CanvasImage::Format::RGBA8);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* q = photo->data() + (size_t(y) * 256 + size_t(x)) * 4;
      const float d = std::hypot(float(x) - 128.0f, (float(y) - 140.0f) * 1.3f);
      const bool bug = d < 60.0f;
      const bool spot = bug && (std::hypot(float(x) - 105, float(y) - 130) < 12 ||
                                std::hypot(float(x) - 150, float(y) - 150) < 12);
      q[0] = uint8_t(spot ? 20 : bug ? 210 : 219);
      q[1] = uint8_t(spot ? 20 : bug ? 40 : 222);
      q[2] = uint8_t(spot ? 20 : bug ? 30 : 214);
      q[3] = 255;
    }
  photo->mark_changed();
  art->photos["ladybug"] = eng::TexRef::of(*photo);
  art->photos["butterfly/larva"] = eng::TexRef::of(*photo);
  art->stages_done = true;
  at(BugCard::create("ladybug", true), {40, 40});
  at(BugCard::create("ladybug", false, "T2"), {560, 40});
  at(BugCard::create("butterfly", false, "", Stage::larva), {800, 40});
  at(BugCard::create("stag_beetle", false), {1040, 40});
  render("kit_cards");
  art->photos.clear();
  art->stages_done = false;
  Loc::set_global(nullptr);
}

// Labels that may not wrap must show their whole text, and no character may be missing.
void check_texts_fit(eng::Control* c, const std::string& lang) {
  for (size_t i = 0; i < c->child_control_count(); ++i) {
    eng::Control* ch = c->child_control(i);
    if (!ch->is_visible()) continue;
    if (auto* l = dynamic_cast<eng::Label*>(ch); l && l->font()) {
      if (!l->wrap() && l->overrun() != eng::Label::Overrun::Ellipsis)
        EXPECT_LE(l->text_width(), l->size().x + 1.0f) << lang << ": " << l->text();
      for (const eng::ShapedGlyph& g : l->font()->shape(l->text(), l->font_size()).glyphs)
        EXPECT_NE(g.glyph, 0u) << lang << ": a character of \"" << l->text() << "\" is missing";
    }
    check_texts_fit(ch, lang);
  }
}

TEST_F(KitGl, CardsDialogAndButtonsInEveryLanguage) {
  Loc::set_global(loc);
  for (std::string_view code : Loc::LANGUAGES) {
    const std::string lang(code);
    loc->set_lang(lang);
    eng::Control* modal_root = root->add_layer("modal_" + lang, 10);
    Panels::Modal m = Panels::modal(modal_root, loc->t("open_collection"), 640);
    auto* row = m.content->add<eng::HBoxContainer>(12.0f);
    row->add_child(UI::button(loc->t("close"), "glass", 22, {0, 64}));
    row->add_child(UI::button(loc->t("team_write"), "glass", 22, {0, 64}, "mail"));
    row->add_child(UI::button(loc->t("fb_send"), "primary", 22, {0, 64}, "mail"));
    auto* chips = m.content->add<eng::HBoxContainer>(12.0f);
    chips->add_child(UI::chip("book", loc->t("story")));
    chips->add_child(UI::chip_button("coin", loc->t("ok"), "gold"));
    auto* links = m.content->add<eng::HBoxContainer>(24.0f);
    links->set_alignment(eng::BoxContainer::Align::Center);
    Panels::legal_links(links, {"privacy", "terms", "support"}, 18);
    frames(30);
    root->layout();
    frames(1);
    render("kit_lang_" + lang + "_dialog");
    check_texts_fit(modal_root, lang);
    modal_root->queue_free();
    frames(1);

    eng::Control* cards = root->add_layer("cards_" + lang, 5);
    auto* big = cards->add_child(BugCard::create("stag_beetle", true));
    big->set_anchors_preset(eng::LayoutPreset::TopLeft);
    big->set_position({20, 20});
    const std::pair<const char*, Stage> small[] = {
        {"butterfly", Stage::larva}, {"dragonfly", Stage::nymph}, {"grasshopper", Stage::adult}};
    for (int i = 0; i < 3; ++i) {
      auto* c = cards->add_child(BugCard::create(small[i].first, false, "T2", small[i].second));
      c->set_anchors_preset(eng::LayoutPreset::TopLeft);
      c->set_position({520.0f + 250.0f * float(i), 20.0f});
    }
    root->layout();
    frames(1);
    render("kit_lang_" + lang + "_cards");
    check_texts_fit(cards, lang);
    cards->queue_free();
    frames(1);
  }
  loc->set_lang("en");
  Loc::set_global(nullptr);
}

TEST_F(KitGl, TransitionSpinner) {
  Loc::set_global(loc);
  auto* scenes = tree.root()->make_child<eng::Node>("scenes");
  auto t = std::make_unique<Transition>(root, scenes);
  UI::dress_transition(*t);
  t->hooks.save = [] {};
  Transition* tr = tree.root()->add_child(std::move(t));
  ASSERT_TRUE(tr->open_first(Transition::MENU));
  tr->go(Transition::GARDEN);
  int i = 0;
  while (!tr->loading_group()->is_visible() && i++ < 100) frames(1);
  frames(1);
  ASSERT_TRUE(tr->loading_group()->is_visible());
  render("kit_transition");
  // Cream all over but for the leaf and its caption near the bottom.
  const glm::vec4 c = px({100, 100});
  EXPECT_NEAR(c.r, Transition::CURTAIN.r, 0.02f);
  EXPECT_NEAR(c.b, Transition::CURTAIN.b, 0.02f);
  while (tr->busy() && i++ < 400) frames(1);
  Loc::set_global(nullptr);
}

TEST_F(KitGl, MousePressReachesAButtonOnce) {
  eng::connect_app(*app, *root);
  root->set_window_size({W, H});
  auto* b = at(UI::button("Tap", "primary", 26, {200, 88}), {100, 100});
  int presses = 0;
  b->pressed.connect(nullptr, [&] { ++presses; });
  root->layout();
  const glm::vec2 p = b->global_rect().center() * root->pixel_scale();
  auto send = [&](SDL_Event e) { app->handle_event(&e); };
  SDL_Event down{}, up{}, fdown{}, fup{};
  down.type = SDL_MOUSEBUTTONDOWN;
  up.type = SDL_MOUSEBUTTONUP;
  for (SDL_Event* e : {&down, &up}) {
    e->button.button = SDL_BUTTON_LEFT;
    e->button.x = int(p.x);
    e->button.y = int(p.y);
  }
  // What the system may add for the same press: a touch copied from the mouse.
  fdown.type = SDL_FINGERDOWN;
  fup.type = SDL_FINGERUP;
  for (SDL_Event* e : {&fdown, &fup}) {
    e->tfinger.touchId = SDL_MOUSE_TOUCHID;
    e->tfinger.x = p.x / float(W);
    e->tfinger.y = p.y / float(H);
  }
  send(down);
  send(fdown);
  send(fup);
  send(up);
  EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace glim

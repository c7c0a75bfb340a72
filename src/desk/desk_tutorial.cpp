// The desk's part of the first-play tutorial: go catch a first creature, feed it, clean the
// terrarium, watch it grow; the panel under the top bar that says what to do, ending and
// skipping, and the reminder ask that follows. The gold ring's drawing lies with the overlay's
// (desk_overlay.cpp).
#include "desk/desk_scene.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/notify.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr glm::vec4 PANEL_TINT{0.05f, 0.07f, 0.06f, 0.6f};
constexpr float PANEL_RADIUS = 32.0f, PANEL_MARGIN = 20.0f;
constexpr float TEXT_MIN_W = 470.0f;
constexpr double DONE_HOLD = 1.0;

// Pairs a value returned by _tut_step with the text key shown for it. _refresh_tutorial searches
// the table, so a new step needs a row here or it shows the feeding text.
struct StepText {
  std::string_view step, key;
};
constexpr StepText STEP_TEXTS[] = {
    {"catch", "tut_go_catch"}, {"feed", "tut_feed"}, {"clean", "tut_clean"}, {"grow", "tut_grow"}};

}  // namespace

// Runs on each _build_ui. tut_panel is cleared first, so without a root the null check in
// _refresh_tutorial holds. The panel starts hidden and without its message; the _refresh_tutorial
// call that ends _build_ui fills and shows it.
void DeskScene::_build_tutorial(eng::Control* root) {
  tut_panel = nullptr;
  if (!root) return;
  const TextSource& tx = gs().text();
  auto panel = UI::glass_panel(PANEL_RADIUS, PANEL_TINT, PANEL_MARGIN);
  panel->set_name("Tutorial");
  panel->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* row = panel->add<eng::HBoxContainer>(16.0f);
  row->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* col = row->add<eng::VBoxContainer>(4.0f);
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  col->add_child(UI::caps(tx.t("tut_title"), 15.0f, UI::LEAF));
  auto* text = col->add_child(UI::label("", 21.0f, UI::WHITE, UI::Align::Left));
  text->set_name("Text");
  text->set_wrap(true);
  text->set_custom_minimum_size({TEXT_MIN_W, 0.0f});
  auto* skip = row->add_child(UI::button(tx.t("skip"), "glass", 18.0f, {0.0f, 52.0f}));
  skip->set_name("Skip");
  skip->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  skip->pressed.connect(skip, [this] { _finish_tutorial(); });
  panel->set_meta_control("text", text);
  panel->set_meta_control("skip", skip);

  tut_panel = root->add_child(std::move(panel));
  tut_panel->set_anchors_preset(eng::LayoutPreset::CenterTop);
  const float cx = SIDE_W / 2.0f;
  // Half of SIDE_W moves the centre to the middle of the space right of the side column. Top and
  // bottom are equal, so the height comes from the content, growing downwards.
  tut_panel->set_offsets(cx - TUT_W / 2.0f, TUT_TOP, cx + TUT_W / 2.0f, TUT_TOP);
  tut_panel->set_grow_vertical(eng::GrowDirection::End);
  tut_panel->hide();

  // The ring lies over the dock and the card, whose controls it points at, in screen units.
  auto* ring = root->add<eng::CustomDraw>();
  ring->set_name("TutorialRing");
  ring->set_anchors_preset(eng::LayoutPreset::FullRect);
  ring->set_draw([this, ring](eng::DrawList& dl, glm::vec2) {
    // _draw_tut_ring works in screen coordinates, so this control's own position is taken off
    // before it draws.
    dl.push_translate(-ring->global_rect().pos);
    _draw_tut_ring(dl);
    dl.pop_transform();
  });
}

// Not a plain getter: with a creature present, a stored step other than "clean" or "grow" is
// written back as "feed". An empty terrarium list of bugs gives "catch" and leaves the stored step
// alone, so a player at "clean" who has no bugs left sees "catch" and later resumes at "clean".
std::string DeskScene::_tut_step() {
  if (!gs().tutorial_active()) return "";
  if (gs().data.bugs.empty()) return "catch";
  const std::string& step = gs().tutorial_step();
  if (step != "clean" && step != "grow") gs().set_tutorial_step("feed");
  return gs().tutorial_step();
}

void DeskScene::_refresh_tutorial() {
  if (!tut_panel) return;
  const std::string step = _tut_step();
  tut_panel->set_visible(_mode == "view" && !step.empty() && !_clean_mode);
  if (step.empty()) return;
  std::string_view key = "tut_feed";
  for (const StepText& s : STEP_TEXTS)
    if (s.step == step) key = s.key;
  const TextSource& tx = gs().text();
  if (auto* text = tut_panel->meta_control_as<eng::Label>("text"))
    text->set_text(tx.t(std::string(key)));
  // On the last step the button reads as a confirmation, but its handler stays _finish_tutorial.
  if (auto* skip = tut_panel->meta_control_as<eng::Button>("skip"))
    skip->set_text(tx.t(step == "grow" ? "ok" : "skip"));
}

// The state changes first: _tut_step then returns an empty string, so the refresh hides the panel,
// and _maybe_ask_notify no longer stops at its tutorial check.
void DeskScene::_finish_tutorial() {
  gs().finish_tutorial();
  _toast(gs().text().t("tut_done"), DONE_HOLD);
  _refresh_tutorial();
  start(_ask_later());
}

eng::Task DeskScene::_ask_later() {
  co_await eng::seconds(ASK_AFTER);
  // A desk that has closed meanwhile asks nothing.
  if (_live()) _maybe_ask_notify();
}

void DeskScene::_maybe_ask_notify() {
  if (!gs().save_enabled || gs().tutorial_active() || !_modal_root) return;
  const Notify* notify = Notify::instance_or_null();
  if (!notify || !notify->should_ask()) return;
  eng::log_info("[desk] asking whether reminders may be sent");
  (void)Panels::ask_notify(_modal_root);
}

}  // namespace glim

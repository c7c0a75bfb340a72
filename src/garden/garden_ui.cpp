// The garden's interface over the first-person view: the joystick, the action buttons, the top
// bar, the toast line, the catch marker, the overlay, the catch layer, the popup layers and the
// collection popup; and the touches no control took, which go to the walker and the picking.
#include <algorithm>
#include <cmath>

#include "art/icon.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_catch.h"
#include "garden/garden_methods.h"
#include "garden/garden_scene.h"
#include "garden/joystick.h"
#include "interface/bug_card.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "services/transition.h"
#include "state/game_state.h"
#include "state/weather.h"

namespace glim {

namespace {

constexpr float PI = 3.14159265358979f;

// A round glass button of the top bar with only an icon.
eng::Button* bar_button(eng::Control* row, const char* name, std::string_view icon) {
  // The new button belongs to the row, and the caller gets a plain pointer to hook up. Shrinking
  // to the centre keeps it a TOP_BTN square when a taller pill sets the height of the bar.
  auto* b = row->add_child(
      UI::button("", "glass", 26.0f, {GardenScene::TOP_BTN, GardenScene::TOP_BTN}, icon));
  b->set_name(name);
  b->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  return b;
}

// The text with every "!" taken out ("NET!" reads "NET" under the button).
std::string without_bangs(std::string text) {
  // remove() shifts the kept characters to the front and returns where they end, and erase() then
  // cuts the leftover tail. Working byte by byte is fine for UTF-8, since "!" is never part of a
  // longer character.
  text.erase(std::remove(text.begin(), text.end(), '!'), text.end());
  return text;
}

// Kept bugs over capacity, so 3 bugs with room for 12 read "3/12". The jar button and the
// collection's header both use it, which keeps the two texts alike.
std::string kept_count(const GameState& gs) {
  return Loc::format("%d/%d", {int64_t(gs.data.bugs.size()), gs.capacity()});
}

}  // namespace

// ==== building ====

void GardenScene::_build_ui() {
  if (!ui_root && tree())
    for (size_t i = 0; i < tree()->root()->child_count() && !ui_root; ++i)
      ui_root = dynamic_cast<eng::UiRoot*>(tree()->root()->child(i));
  // Without an interface root the method ends before ui_ready is set and before anything is
  // connected. The members stay null, which is why the refresh, toast and popup methods test their
  // pointers first.
  if (!ui_root) {
    eng::log_info("[garden] no interface root: the garden runs without its interface");
    return;
  }
  // The layer is made once and outlives every rebuild; _rebuild_ui() replaces only what is inside
  // it.
  if (!ui) {
    ui = ui_root->add_layer("garden_ui", 0);
    ui->set_mouse_filter(eng::MouseFilter::Ignore);
  }
  _rebuild_ui();
  ui_ready = true;
  // Connected here and not in _rebuild_ui(), which would add another connection at each run. The
  // handler reads coin_pill when the signal comes, so it reaches the pill of the latest build.
  gs().coins_changed.connect(this, [this] {
    if (is_inside_tree() && coin_pill) UI::set_pill(coin_pill, std::to_string(gs().data.coins));
  });
  ui_root->unhandled_touch.connect(this, [this](const eng::UiTouch& ev) { _on_touch(ev); });
}

// Builds the whole interface anew and points the widget members at the new controls. What has to
// survive a rebuild is therefore read back from the scene or the game state: the net button's
// enabled state, the coins, the counts and the badges.
void GardenScene::_rebuild_ui() {
  if (!ui) return;
  const TextSource& tx = gs().text();
  // The count tells the first build from later ones: the quests_changed connection near the end is
  // made only when it is 1, so rebuilding does not stack up handlers.
  ++ui_builds;
  // The old interface goes at the end of the frame (one of its buttons may be running);
  // hidden now, it takes no touch and draws nothing meanwhile.
  for (size_t i = 0; i < ui->child_control_count(); ++i) {
    eng::Control* c = ui->child_control(i);
    c->hide();
    // The old root lives on until the end of the frame, so it gives up its name; a search for
    // "GardenUi" then finds the new one.
    c->set_name("Leaving");
    c->queue_free();
  }
  // The running fade writes to the old toast label through a pointer of its own, so it has to stop
  // before that label is freed.
  if (_toast_tween) _toast_tween->kill();
  _toast_tween.reset();

  // 1-2. The root, the catch marker and the overlay.
  ui_base = UI::full_layer(ui, "GardenUi");
  marker =
      ui_base->add<eng::CustomDraw>([this](eng::DrawList& dl, glm::vec2) { _draw_marker(dl); });
  marker->set_name("CatchMarker");
  marker->set_anchors_preset(eng::LayoutPreset::FullRect);
  marker->hide();
  // One control paints all three into the same draw list, so the order of calls is the stacking:
  // the signs of the rares land over the rare drawing, and that over the tutorial. The rares are
  // tested at each draw because they may not exist.
  tut_overlay = ui_base->add<eng::CustomDraw>([this](eng::DrawList& dl, glm::vec2) {
    _draw_tutorial(dl);
    _draw_rare(dl);
    if (rares) rares->_draw_signs(dl, _t);
  });
  tut_overlay->set_name("Overlay");
  tut_overlay->set_anchors_preset(eng::LayoutPreset::FullRect);

  // 3. The safe area: the joystick and the action buttons.
  safe = UI::safe_root(ui_base);
  safe->set_name("Safe");
  joystick = safe->add<Joystick>();
  // Both anchors sit on the bottom left corner, and the offsets open a box WIDTH wide and HEIGHT
  // tall up and to the right of it.
  joystick->set_anchors(0.0f, 1.0f, 0.0f, 1.0f);
  joystick->set_offsets(0.0f, -Joystick::HEIGHT, Joystick::WIDTH, 0.0f);

  auto* actions = safe->add<eng::HBoxContainer>(18.0f);
  actions->set_name("Actions");
  actions->set_mouse_filter(eng::MouseFilter::Ignore);
  actions->set_alignment(eng::BoxContainer::Align::End);
  // The four anchors and offsets meet in one point, PAD inside the bottom right corner. The box
  // has no size of its own there and grows left and up with its content, so a button joining later
  // moves neither edge by the corner.
  actions->set_anchors(1.0f, 1.0f, 1.0f, 1.0f);
  actions->set_grow_horizontal(eng::GrowDirection::Begin);
  actions->set_grow_vertical(eng::GrowDirection::Begin);
  actions->set_offsets(-UI::PAD, -UI::PAD, -UI::PAD, -UI::PAD);
  // Two columns: lure over desk, camera over net (the dip net joins on the left near water).
  auto column = [actions](const char* name) {
    auto* c = actions->add<eng::VBoxContainer>(14.0f);
    c->set_name(name);
    c->set_mouse_filter(eng::MouseFilter::Ignore);
    c->set_alignment(eng::BoxContainer::Align::End);
    c->set_v_size_flags(eng::SIZE_SHRINK_END);
    return c;
  };
  auto action = [](eng::Control* col, const char* name, std::string_view icon,
                   const std::string& text, std::string_view kind) {
    auto* a = col->add_child(UI::action(icon, text, kind));
    a->set_name(name);
    a->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    // The name went to the outer control that UI::action() made; what comes back is the button
    // inside it, the one to connect and disable.
    return a->meta_control_as<eng::Button>("button");
  };
  eng::Control* left = column("DeskColumn");
  eng::Control* right = column("NetColumn");
  lure_btn = action(left, "Lure", "bait", tx.t("lure"), "glass");
  lure_btn->pressed.connect(lure_btn, [this] { _open_lures(); });
  UI::alert(lure_btn, !gs().active_lures().empty(), UI::LEAF);
  desk_btn = action(left, "Desk", "terrarium", tx.t("desk"), "glass");
  desk_btn->pressed.connect(desk_btn, [this] { _go_desk(); });
  photo_btn = action(right, "Camera", "camera", tx.t("photo"), "glass");
  photo_btn->pressed.connect(photo_btn, [this] { _enter_photo(); });
  net_btn = action(right, "Net", "net", without_bangs(tx.t("net")), "primary");
  net_btn->set_meta(Audio::SILENT_META, true);
  net_btn->set_custom_minimum_size({NET_SIZE, NET_SIZE});
  (void)UI::_style_button(net_btn, "primary", NET_SIZE / 2.0f, 0.0f);
  if (auto* ic = net_btn->find_child_as<eng::Control>("Icon"))
    ic->set_custom_minimum_size({NET_ICON, NET_ICON});
  // The target is looked up at the press, not when the button is built, so it is whichever bug is
  // nearest at that moment.
  net_btn->pressed.connect(net_btn, [this] { start_catch(nearest_bug()); });
  // net_enabled lives in the scene, so a button rebuilt while the net is off starts disabled too.
  net_btn->set_disabled(!net_enabled);

  // 4. The top bar.
  auto* bar = safe->add<eng::HBoxContainer>(TOP_GAP);
  bar->set_name("TopBar");
  bar->set_mouse_filter(eng::MouseFilter::Ignore);
  bar->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
  // Top and bottom share TOP_Y, so only the width is fixed here, PAD in from each side; the height
  // comes from the tallest child.
  bar->set_offsets(UI::PAD, TOP_Y, -UI::PAD, TOP_Y);
  auto* menu = bar_button(bar, "Menu", "menu");
  menu->pressed.connect(menu, [] {
    if (Transition* tr = Transition::instance()) tr->go(Transition::MENU);
  });
  auto* area = bar->add_child(UI::pill("tree", tx.t("zone_" + _zone), 22.0f));
  area->set_name("Area");
  area->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  area_pill = area;
  // The label inside the pill is kept, so _refresh_area() can change the zone's name without
  // building the pill again.
  hint = area->meta_control_as<eng::Label>("label");
  // One reading of the clock serves both the weather and the season, so the two halves of the pill
  // cannot fall on different sides of a change.
  const double now = gs().clock().unix_time();
  const std::string weather = Weather::now(now);
  auto* sky = bar->add_child(UI::pill(
      Weather::icon(weather),
      tx.t("weather_" + weather) + "  \u00b7  " + tx.t("season_" + Weather::season(now)), 20.0f));
  sky->set_name("Weather");
  sky->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  _quest_btn = bar_button(bar, "Quests", "list");
  // popup_root is tested at the press because it is created further down, after this button.
  _quest_btn->pressed.connect(_quest_btn, [this] {
    if (popup_root) Panels::quests(popup_root, [this] { _on_quests_changed(); });
  });
  _on_quests_changed();
  _mail_btn = bar_button(bar, "Mail", "mail");
  _mail_btn->pressed.connect(_mail_btn, [this] {
    if (popup_root)
      Panels::letter(popup_root, [this] {
        // The letter can close after the garden has left the tree, and then there is no button
        // worth refreshing.
        if (is_inside_tree()) _refresh_mail();
      });
  });
  _refresh_mail();
  // The spacer takes all the free width, which pushes the coin pill to the right end.
  bar->add_child(UI::spacer())->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  coin_pill = bar->add_child(UI::pill("coin", std::to_string(gs().data.coins)));
  coin_pill->set_name("Coins");
  coin_pill->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // The parent of the pill's label is the row inside the pill. The separator and the jar button
  // are added to that row, so coins and jar share one pill.
  auto* coin_row = dynamic_cast<eng::Control*>(coin_pill->meta_control("label")->parent());
  auto* sep = coin_row->add<eng::PanelContainer>([] {
    eng::StyleBox b;
    b.bg_color = UI::at_alpha(UI::WHITE, 0.25f);
    b.border = eng::Sides();
    return b;
  }());
  sep->set_name("Separator");
  sep->set_custom_minimum_size({1.0f, 40.0f});
  sep->set_mouse_filter(eng::MouseFilter::Ignore);
  sep->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  jar_btn = coin_row->add<eng::Button>();
  jar_btn->set_name("Jar");
  eng::StyleBox flat;
  // A clear background in every state lets the pill show through, so the jar looks like part of it
  // and not like a button on top.
  flat.bg_color = glm::vec4(0.0f);
  flat.border = eng::Sides();
  flat.content_margin = eng::Sides(8.0f, 0.0f, 4.0f, 0.0f);
  jar_btn->set_style_all(flat);
  jar_btn->set_custom_minimum_size({JAR_H, JAR_H});
  jar_btn->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* jar_row = jar_btn->add<eng::HBoxContainer>(6.0f);
  jar_row->set_name("JarRow");
  // The row covers the button and must let touches through, or a press on the icon or the count
  // would not reach it.
  jar_row->set_mouse_filter(eng::MouseFilter::Ignore);
  jar_row->set_anchors_preset(eng::LayoutPreset::FullRect);
  jar_row->set_offsets(8.0f, 0.0f, -4.0f, 0.0f);
  jar_row->set_alignment(eng::BoxContainer::Align::Center);
  jar_row->add_child(UI::icon("jar", 30.0f))->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  jar_btn->pressed.connect(jar_btn, [this] { _open_inventory(); });
  // This button is new and has no "label" yet, so the call takes the long way through
  // _refresh_jar(), creating the count and setting the width.
  _refresh_jar();

  // 5. The toast line.
  auto line = UI::label("", 30.0f, UI::WHITE, UI::Align::Center);
  line->set_name("Toast");
  line->set_wrap(true);
  line->set_mouse_filter(eng::MouseFilter::Ignore);
  line->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
  // Top and bottom are the same, TOAST_RISE above the middle of the safe area. The line starts
  // with no height there and grows downward, so a text that wraps keeps its first line in place.
  line->set_offsets(-TOAST_W / 2.0f, -TOAST_RISE, TOAST_W / 2.0f, -TOAST_RISE);
  line->set_grow_vertical(eng::GrowDirection::End);
  line->set_alpha(0.0f);
  toast = safe->add_child(std::move(line));

  // 6-7. The catch layer, the tutorial panel and the dip-net button.
  _build_catch_layer(safe);
  _build_tutorial_panel(safe);

  // 8. The popup layer and the host of the shared dialogs.
  popup = UI::full_layer(ui_base, "Popup", eng::MouseFilter::Stop);
  // The visibility of this layer is the whole state behind popup_open(), so it must start hidden.
  // Dialogs opened on popup_root do not count there.
  popup->hide();
  popup_root = UI::full_layer(ui_base, "PopupRoot");
  if (methods) methods->popups = popup_root;  // the lures and dip dialogs open here too

  // 9-10.
  if (ui_builds == 1)
    gs().quests_changed.connect(this, [this] {
      if (is_inside_tree()) _on_quests_changed();
    });
  _refresh_area();
  _refresh_tutorial();
}

// ==== what the bar shows ====

void GardenScene::_refresh_mail() {
  if (!_mail_btn) return;
  // A waiting event both shows the button and gives it a badge of 1; with none, the button leaves
  // the bar.
  const bool pending = !gs().pending_event().empty();
  _mail_btn->set_visible(pending);
  Panels::badge(_mail_btn, pending ? 1 : 0);
}

void GardenScene::_on_quests_changed() {
  if (_quest_btn) Panels::badge(_quest_btn, gs().quest_claimable());
}

void GardenScene::_refresh_jar() {
  if (!jar_btn) return;
  const std::string text = kept_count(gs());
  // From the second call on the label exists and only its text changes.
  if (auto* l = jar_btn->meta_control_as<eng::Label>("label")) {
    l->set_text(text);
    return;
  }
  auto* row = jar_btn->find_child_as<eng::Control>("JarRow", false);
  if (!row) return;
  auto count = UI::label(text, 24.0f, UI::WHITE, UI::Align::Left, false);
  count->set_name("Count");
  count->set_font(UI::font_semibold());
  count->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  jar_btn->set_meta_control("label", row->add_child(std::move(count)));
  // The count widens the button past its minimum as it needs to (children do not widen a button).
  const float need = 8.0f + 30.0f + 6.0f + jar_btn->meta_control("label")->minimum_size().x + 4.0f;
  // The sum is left inset 8, icon 30, gap 6, the text and right inset 4, matching the row's
  // offsets. A text 52 units wide needs 100; a short one is held at JAR_MIN_W.
  jar_btn->set_custom_minimum_size({std::max(JAR_MIN_W, need), JAR_H});
}

void GardenScene::_refresh_area() {
  if (hint) hint->set_text(gs().text().t("zone_" + _zone));
}

// ==== the toast ====

void GardenScene::_toast(const std::string& text, double hold) {
  // Text and hold are recorded before the label is tested, so they are known even when the garden
  // runs without its interface.
  _toast_text = text;
  _toast_hold = float(hold);
  if (!toast) return;
  toast->set_text(text);
  toast->set_alpha(1.0f);
  // The new text gets its whole hold: the fade an earlier toast started is stopped.
  if (_toast_tween) _toast_tween->kill();
  // The fade keeps this label and not the member, which a rebuild points at another one.
  eng::Label* line = toast;
  _toast_tween = line->create_tween();
  // The steps run one after the other: full strength for the hold, then down to nothing over
  // TOAST_FADE.
  _toast_tween->tween_interval(hold);
  _toast_tween->tween_float([line](const float& a) { line->set_alpha(a); }, 1.0f, 0.0f, TOAST_FADE);
}

// ==== popups ====

bool GardenScene::popup_open() const {
  return popup && popup->is_visible();
}

// While this is true _on_touch() drops every touch, so the player neither walks, looks nor picks
// behind a catch or a popup.
bool GardenScene::busy() const {
  return catch_on || popup_open();
}

// Freeing waits for the end of the frame, so the child count holds still during the loop, and
// hiding keeps the old content from showing beside the new.
void GardenScene::_clear_popup() {
  if (!popup) return;
  for (size_t i = 0; i < popup->child_control_count(); ++i) {
    eng::Control* c = popup->child_control(i);
    c->hide();
    c->queue_free();
  }
}

// A dark tint at 35 percent with a blur. It ignores touches because the popup layer under it
// already stops them.
void GardenScene::_backdrop() {
  if (!popup) return;
  auto* dim = popup->add_child(UI::glass_panel(0.0f, {0.02f, 0.03f, 0.02f, 0.35f}, 0.0f));
  dim->set_name("Backdrop");
  dim->set_anchors_preset(eng::LayoutPreset::FullRect);
  dim->set_mouse_filter(eng::MouseFilter::Ignore);
  UI::set_blur(dim, 5.0f);
}

// Only one popup is open at a time: opening another clears the first. The backdrop goes in before
// the safe area so that it lies behind the content. Returns null without an interface, which
// callers must check.
eng::Control* GardenScene::_open_popup(const char* name) {
  if (!popup) return nullptr;
  _clear_popup();
  popup->show();
  _backdrop();
  eng::Control* area = UI::safe_root(popup);
  area->set_name(name);
  return area;
}

void GardenScene::_open_inventory() {
  eng::Control* area = _open_popup("Inventory");
  if (!area) return;
  const TextSource& tx = gs().text();
  auto* panel = area->add_child(UI::glass_panel(44.0f, {0.04f, 0.05f, 0.045f, 0.5f}, 28.0f));
  panel->set_name("Panel");
  panel->set_anchors_preset(eng::LayoutPreset::FullRect);
  panel->set_offsets(INVENTORY_EDGE, INVENTORY_EDGE, -INVENTORY_EDGE, -INVENTORY_EDGE);
  panel->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* col = panel->add<eng::VBoxContainer>(20.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* head = col->add<eng::HBoxContainer>(12.0f);
  head->set_name("Header");
  head->set_mouse_filter(eng::MouseFilter::Ignore);
  auto title = UI::title(tx.t("inventory"), 40.0f);
  title->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  head->add_child(std::move(title))->set_name("Title");
  auto* count = head->add_child(UI::pill("jar", kept_count(gs())));
  count->set_name("Count");
  count->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  head->add_child(UI::spacer())->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* book =
      head->add_child(UI::button(tx.t("notebook_short"), "glass", 26.0f, {0.0f, 76.0f}, "book"));
  book->set_name("Notebook");
  book->pressed.connect(book, [this] {
    if (popup_root && Panels::hooks.notebook) Panels::hooks.notebook(popup_root);
  });
  auto* to_desk =
      head->add_child(UI::button(tx.t("to_desk"), "primary", 26.0f, {0.0f, 76.0f}, "terrarium"));
  to_desk->set_name("ToDesk");
  to_desk->pressed.connect(to_desk, [this] { _go_desk(); });
  auto* close = head->add_child(UI::button("", "glass", 26.0f, {76.0f, 76.0f}, "close"));
  close->set_name("Close");
  close->pressed.connect(close, [this] {
    // Closing only hides the layer; the panel stays in it until the next _open_popup() clears it.
    if (popup) popup->hide();
  });

  auto* scroll = col->add<eng::ScrollContainer>();
  scroll->set_name("Scroll");
  scroll->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  // Room on the right for the scroll indicator, so it never lies over a card.
  auto* inner = scroll->add<eng::MarginContainer>(eng::Sides(0.0f, 0.0f, 14.0f, 0.0f));
  inner->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  inner->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* grid = inner->add<eng::GridContainer>(INVENTORY_COLUMNS, 12.0f, 12.0f);
  grid->set_name("Grid");
  grid->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  grid->set_mouse_filter(eng::MouseFilter::Ignore);
  const auto& bugs = gs().data.bugs;
  if (bugs.empty()) {
    auto empty = UI::label(tx.t("empty"), 24.0f, UI::SOFT, UI::Align::Left);
    empty->set_name("Empty");
    empty->set_wrap(true);
    // The fixed width gives the wrapping text a line to fill; a wrapped label asks for little
    // width by itself.
    empty->set_custom_minimum_size({560.0f, 200.0f});
    grid->add_child(std::move(empty));
    return;
  }
  // The foot names the terrarium only when there is more than one to tell apart. The index counts
  // from zero, so the first one reads "T1".
  const bool several = gs().data.terrariums.size() > 1;
  for (const Bug& b : bugs) {
    const std::string foot =
        several ? Loc::format("T%d", {gs().terrarium_index(b.terrarium) + 1}) : "";
    auto* card = grid->add_child(BugCard::create(b.type, false, foot, b.stage));
    card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  }
}

// ==== the marker and the touches ====

float GardenScene::_view_scale() const {
  // View pixels per interface unit: a view 1080 pixels high over a canvas of 720 units gives 1.5.
  // Without a root or a camera, or with a canvas of no height, it is 1, which also avoids dividing
  // by zero.
  if (!ui_root || !cam()) return 1.0f;
  const float units = ui_root->canvas_size().y;
  return units > 0.0f ? cam()->view_size.y / units : 1.0f;
}

void GardenScene::_draw_marker(eng::DrawList& dl) const {
  if (!marker_shown) return;
  // marker_at is in view pixels while the draw list works in interface units, so it is divided by
  // the scale here; taps go the other way and are multiplied.
  const glm::vec2 c = marker_at / _view_scale();
  // Wrapping in double keeps the phase within one turn however long the clock has run. The radius
  // then swings by MARKER_PULSE to either side of MARKER_R.
  const double phase = std::fmod(double(gs().clock().monotonic_ms()) * MARKER_RATE, 2.0 * PI);
  const float r = MARKER_R + MARKER_PULSE * float(std::sin(phase));
  const glm::vec4 line{1.0f, 1.0f, 1.0f, 0.9f};
  for (int i = 0; i < 4; ++i) {
    // The four arcs are centred at 45, 135, 225 and 315 degrees, each reaching half of MARKER_ARC
    // to both sides.
    const float mid = PI / 4.0f + float(i) * PI / 2.0f;
    dl.draw_arc(c, r, mid - MARKER_ARC / 2.0f, mid + MARKER_ARC / 2.0f, 0, line, 3.0f, true);
  }
  dl.draw_disc(c, 3.0f, {1.0f, 1.0f, 1.0f, 0.8f});
}

void GardenScene::_on_touch(const eng::UiTouch& ev) {
  // The tests come before walker.touch(), so a refused touch does not move the walker either.
  if (!_opened || !is_inside_tree() || menu_bg || leaving || busy() || !cam()) return;
  // The walker reads interface units; picking and the ground ray want the view's pixels.
  if (const std::optional<glm::vec2> tap = walker.touch(ev)) _tap(*tap * _view_scale());
}

}  // namespace glim

// The desk's food tray: fresh or live foods with the selected creature's likes and the live
// portions, and the drag of a food picture from a slot onto the terrarium floor.
#include <algorithm>
#include <cmath>

#include "art/creature.h"
#include "art/food_art.h"
#include "desk/desk_lens.h"
#include "desk/desk_scene.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/nodes.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "interface/ui.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// Food lands within the LAND limits, 0.03 inside the walls, but a drop is accepted within the
// larger TAKE limits. These reach 0.01 past the side walls and 0.03 past the front and back, so a
// slightly missed drop still counts.
constexpr float LAND_X = DeskScene::T_SIZE.x / 2.0f - 0.03f;
constexpr float LAND_Z = DeskScene::T_SIZE.z / 2.0f - 0.03f;
constexpr float TAKE_X = LAND_X + 0.04f;
constexpr float TAKE_Z = LAND_Z + 0.06f;
constexpr float PI = 3.14159265358979f;

// A tray slot: hands every touch that reaches it to the tray, and a press taken from it
// (it was hidden or freed) ends a drag it started.
class FoodSlot : public eng::Control {
 public:
  std::function<bool(const eng::UiTouch&)> on_touch;
  std::function<void(int)> on_cancel;

 protected:
  bool _touch(const eng::UiTouch& ev) override { return on_touch ? on_touch(ev) : true; }
  void _touch_cancelled(int finger) override {
    if (on_cancel) on_cancel(finger);
  }
};

// The preference mark of a slot: a gold star for a favourite, a green tick for a liked food.
void draw_pref(eng::DrawList& dl, glm::vec2 size, double pref) {
  // A preference of 0 or less draws nothing, 1 or more the star, and anything between, such as
  // 0.5, the tick.
  if (pref <= 0.0) return;
  const glm::vec2 c = size * 0.5f;
  dl.draw_disc(c, 10.0f, {0.05f, 0.06f, 0.04f, 1.0f});
  const bool fav = pref >= 1.0;
  dl.draw_disc(c, 8.5f, fav ? UI::GOLD : UI::LEAF);
  if (fav) {
    glm::vec2 pts[10];
    for (int i = 0; i < 10; ++i) {
      // Ten corners 36 degrees apart, alternating between the outer and inner radius, make five
      // points. The start at -90 degrees puts the first tip at the top, as y grows downward on the
      // canvas.
      const float a = -PI / 2.0f + float(i) * PI / 5.0f;
      const float r = i % 2 == 0 ? 5.5f : 2.4f;
      pts[i] = c + glm::vec2(std::cos(a), std::sin(a)) * r;
    }
    dl.draw_polygon(pts, UI::LEAF_INK);
  } else {
    const glm::vec2 pts[] = {c + glm::vec2(-3.5f, 0.0f), c + glm::vec2(-1.0f, 3.0f),
                             c + glm::vec2(4.0f, -3.0f)};
    dl.draw_polyline(pts, UI::LEAF_INK, 2.0f);
  }
}

}  // namespace

// The tint behind a food's slot. Kinds that are not in the table get plain white.
glm::vec4 DeskScene::_food_color(std::string_view kind) {
  struct Tint {
    std::string_view kind;
    glm::vec4 c;
  };
  static constexpr Tint TINTS[] = {
      {"leaf", {0.55f, 0.78f, 0.42f, 1.0f}},       {"fruit", {0.92f, 0.52f, 0.4f, 1.0f}},
      {"nectar", {0.98f, 0.74f, 0.32f, 1.0f}},     {"aphids", {0.62f, 0.84f, 0.42f, 1.0f}},
      {"fruit_flies", {0.86f, 0.56f, 0.5f, 1.0f}}, {"springtails", {0.68f, 0.72f, 0.84f, 1.0f}},
      {"crickets", {0.8f, 0.62f, 0.42f, 1.0f}},    {"mealworms", {0.9f, 0.72f, 0.42f, 1.0f}}};
  for (const Tint& t : TINTS)
    if (t.kind == kind) return t.c;
  return UI::WHITE;
}

// ==== building ====

void DeskScene::_build_tray(eng::Control* row) {
  auto* tray = row->add<eng::HBoxContainer>(8.0f);
  tray->set_name("FoodTray");
  tray->set_mouse_filter(eng::MouseFilter::Ignore);
  food_tray = tray;
  tray->add_child(_tray_switch());

  // The live tab offers only the cultures owned, so this list can stay empty; the fresh tab offers
  // its whole order.
  std::vector<std::string> foods;
  if (_tray_tab == "live") {
    for (std::string_view k : BugDB::LIVE_ORDER)
      if (gs().owns_culture(std::string(k))) foods.emplace_back(k);
  } else {
    for (std::string_view k : BugDB::FOOD_ORDER) foods.emplace_back(k);
  }
  // Up to three slots are 84 wide; from the fourth on they all shrink to 72 to fit the row.
  const float w = foods.size() <= 3 ? 84.0f : 72.0f;
  // Only the kinds shown now are written to the map. _refresh_slots walks all of it and uses each
  // slot, so entries of an earlier tray must be gone by then.
  for (const std::string& k : foods) food_slots[k] = tray->add_child(_food_slot(k, w));

  const TextSource& tx = gs().text();
  eng::Button* jar = nullptr;
  // Without any slots the way to the cultures becomes a wide tile that explains itself; beside
  // slots it is a small chip. Both open the same panel.
  if (foods.empty()) {
    jar = tray->add_child(
        UI::tile("jar", tx.t("cultures"), tx.t("no_cultures_sub"), "glass", 190.0f));
    jar->set_name("CulturesTile");
  } else {
    jar = tray->add_child(UI::chip_button("jar", "", "", 74.0f));
    jar->set_custom_minimum_size({52.0f, 74.0f});
    jar->set_name("JarChip");
  }
  jar->pressed.connect(jar, [this] { _open_cultures(); });
  // Forced, because the slots are new and blank while the remembered key may still match the
  // current state.
  _refresh_slots(true);
}

std::unique_ptr<eng::Control> DeskScene::_tray_switch() {
  eng::StyleBox capsule;
  capsule.bg_color = {0.0f, 0.0f, 0.0f, 0.28f};
  capsule.border = eng::Sides();
  capsule.radius = eng::CornerRadii(18.0f);
  capsule.content_margin = eng::Sides(3.0f);
  auto box = std::make_unique<eng::PanelContainer>(capsule);
  box->set_name("TraySwitch");
  box->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* col = box->add<eng::VBoxContainer>(2.0f);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  const TextSource& tx = gs().text();
  for (const char* tab : {"fresh", "live"}) {
    const bool on = _tray_tab == tab;
    auto b = UI::button(tx.t(std::string("tray_") + tab), on ? "primary" : "glass", 15.0f,
                        {78.0f, 33.0f});
    b->set_name(std::string("Tab_") + tab);
    if (on) {
      UI::raised(b.get(), 14.0f, {8.0f, 2.0f}, nullptr, UI::SOFT_LIP);
    } else {
      eng::StyleBox flat;
      flat.bg_color = {0.0f, 0.0f, 0.0f, 0.0f};
      flat.border = eng::Sides();
      flat.content_margin = eng::Sides(8.0f, 2.0f, 8.0f, 2.0f);
      b->set_style(eng::Button::State::Normal, flat);
      b->set_style(eng::Button::State::Hover, flat);
      b->set_style(eng::Button::State::Pressed, flat);
      if (auto* l = b->meta_control_as<eng::Label>("label")) l->set_color(UI::SOFT);
    }
    const std::string t = tab;
    b->pressed.connect(b.get(), [this, t] {
      // A tap on the tab already open does not rebuild anything.
      if (_tray_tab == t) return;
      _tray_tab = t;
      // The rebuild replaces the button whose signal is being handled, so it waits until that
      // handler is done. The scene may have been left by then, hence the check inside.
      call_deferred([this] {
        if (_live()) _build_ui();
      });
    });
    col->add_child(std::move(b));
  }
  return box;
}

std::unique_ptr<eng::Control> DeskScene::_food_slot(const std::string& kind, float w) {
  const glm::vec4 tint = _food_color(kind);
  auto slot = std::make_unique<FoodSlot>();
  slot->set_name("Slot_" + kind);
  slot->set_custom_minimum_size({w, SLOT_H});
  slot->set_mouse_filter(eng::MouseFilter::Stop);
  FoodSlot* raw = slot.get();
  // The raw pointer is held by a callback that the slot itself owns, so it cannot outlive the
  // slot.
  slot->on_touch = [this, kind, raw](const eng::UiTouch& e) { return _food_input(kind, raw, e); };
  slot->on_cancel = [this](int finger) {
    // Losing some other finger's press must not end the drag that is under way.
    if (finger == _drag_index) _cancel_food_drag();
  };

  eng::StyleBox back;
  back.bg_color = UI::at_alpha(UI::darkened(tint, 0.35f), 0.38f);
  back.border = eng::Sides(1.0f);
  back.border_color = UI::at_alpha(tint, 0.35f);
  back.radius = eng::CornerRadii(14.0f);
  auto* bg = slot->add<eng::PanelContainer>(back);
  bg->set_anchors_preset(eng::LayoutPreset::FullRect);
  // The backdrop, column, picture and name all ignore touches, so that these reach the slot
  // beneath them.
  bg->set_mouse_filter(eng::MouseFilter::Ignore);

  auto* col = slot->add<eng::VBoxContainer>(0.0f);
  col->set_anchors_preset(eng::LayoutPreset::FullRect);
  col->set_alignment(eng::BoxContainer::Align::Center);
  col->set_mouse_filter(eng::MouseFilter::Ignore);
  auto pic = FoodArt::make(kind, 54.0f);
  // A food without a picture still gets a working slot with its name.
  if (pic) {
    pic->set_mouse_filter(eng::MouseFilter::Ignore);
    pic->set_custom_minimum_size({54.0f, 54.0f});
    pic->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    col->add_child(std::move(pic));
  }
  auto name = UI::label(gs().text().t(kind), 13.0f, UI::WHITE, UI::Align::Center, true, false);
  name->set_font(UI::font_semibold());
  name->set_overrun(eng::Label::Overrun::Ellipsis);
  name->set_max_lines(1);
  name->set_custom_minimum_size({w - 6.0f, 0.0f});
  name->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  name->set_mouse_filter(eng::MouseFilter::Ignore);
  col->add_child(std::move(name));

  auto* dot = slot->add<eng::CustomDraw>();
  dot->set_name("dot");
  // The mark overhangs the corner: its box ends 3 past the right edge and starts 6 above the top.
  // In a slot 84 wide it spans x from 67 to 87.
  dot->set_position({w - 17.0f, -6.0f});
  dot->set_size({20.0f, 20.0f});
  // _refresh_slots finds the mark through this entry and gives it its drawing, so until then it is
  // blank.
  slot->set_meta_control("dot", dot);

  // Only live foods are counted in portions, so only they carry a badge.
  if (BugDB::is_live(kind)) {
    eng::StyleBox bb;
    bb.bg_color = {0.04f, 0.05f, 0.04f, 0.8f};
    bb.border = eng::Sides();
    bb.radius = eng::CornerRadii(9.0f);
    auto* badge = slot->add<eng::PanelContainer>(bb);
    badge->set_name("badge");
    badge->set_mouse_filter(eng::MouseFilter::Ignore);
    badge->set_position({3.0f, 3.0f});
    badge->set_custom_minimum_size({30.0f, 18.0f});
    auto* n = badge->add_child(UI::label("", 12.0f, UI::WHITE, UI::Align::Center, false, true));
    n->set_name("count");
    // The entry named "badge" holds the label with the number, not the panel around it;
    // _refresh_slots writes its text.
    slot->set_meta_control("badge", n);
  }
  return slot;
}

std::unique_ptr<eng::Control> DeskScene::_ghost(const std::string& kind) {
  auto pic = FoodArt::make(kind, GHOST_SIZE.x);
  // Without a picture an empty control stands in, so the drag works the same, only unseen.
  std::unique_ptr<eng::Control> g =
      pic ? std::unique_ptr<eng::Control>(std::move(pic)) : std::make_unique<eng::Control>();
  g->set_name("DragGhost");
  // The ghost moves along under the finger and must not take the touches itself.
  g->set_mouse_filter(eng::MouseFilter::Ignore);
  g->set_size(GHOST_SIZE);
  // Scaling works around the pivot, so a centred one lets the picture grow evenly on all sides.
  g->set_pivot(GHOST_SIZE * 0.5f);
  g->set_scale({1.1f, 1.1f});
  return g;
}

// ==== refresh ====

void DeskScene::_refresh_slots(bool force) {
  const Bug rec = _selected >= 0 ? gs().get_bug(_selected) : Bug{};
  // With nobody selected the type is empty, which gives every food a preference of 0 and hides the
  // marks.
  const std::string type = _selected >= 0 ? rec.type : "";
  const Stage stage = rec.stage;
  // Runs every frame: the slots change only when the selection or a culture's portions do.
  std::string key = type + "/" + std::string(name_of(stage));
  // The key joins all that the slots depend on: a selected type T in stage S, with live slots at 3
  // and 0 portions, gives T/S/3/0. Anything new that a slot shows must be added here, or a change
  // in it will not be noticed.
  for (auto& [kind, slot] : food_slots)
    if (BugDB::is_live(kind)) key += "/" + std::to_string(gs().portions(kind));
  if (!force && key == _slots_key) return;
  _slots_key = key;
  for (auto& [kind, slot] : food_slots) {
    if (BugDB::is_live(kind)) {
      const int64_t n = gs().portions(kind);
      if (auto* l = slot->meta_control_as<eng::Label>("badge"))
        l->set_text(Loc::format("×%d", {n}));
      // An empty culture stays in the tray but faded; _food_input refuses to start a drag from it.
      slot->set_alpha(n > 0 ? 1.0f : 0.45f);
    }
    if (auto* dot = slot->meta_control_as<eng::CustomDraw>("dot")) {
      const double pref = type.empty() ? 0.0 : BugDB::stage_pref(type, stage, kind);
      dot->set_visible(pref > 0.0);
      // The preference is captured by value, because the drawing runs after this loop has moved
      // on.
      dot->set_draw([pref](eng::DrawList& dl, glm::vec2 size) { draw_pref(dl, size, pref); });
    }
  }
}

// ==== the drag ====

bool DeskScene::_food_input(const std::string& kind, eng::Control* slot, const eng::UiTouch& e) {
  // Runs a food drag from press to release. Every path returns true, so a touch on a slot never
  // goes on to the 3D view behind it, even when the slot has no use for it.
  const bool empty = _bugs.empty();
  // No food can be dragged while a tool is on or the terrarium has no bugs. Only the lack of bugs
  // is explained, and only on the press, so moving the finger does not repeat the message.
  if (_clean_mode || _spray_mode || empty) {
    if (e.is_press() && empty) _toast(gs().text().t("tut_go_catch"));
    return true;
  }
  // Touch positions count from the slot's corner. Adding the slot's place on screen gives the
  // coordinates that the overlay and _food_target work in.
  const glm::vec2 at = e.pos + slot->global_rect().pos;
  if (e.is_press()) {
    // A non-empty _drag_food means that a drag is under way, so a second finger cannot start
    // another.
    if (!_drag_food.empty()) return true;
    // The portion is only checked here. It is taken at the drop, so a cancelled or misplaced drag
    // costs nothing.
    if (BugDB::is_live(kind) && gs().portions(kind) < 1) {
      _toast(Loc::format(gs().text().t("culture_low"), {gs().text().lower(gs().text().t(kind))}));
      return true;
    }
    _drag_food = kind;
    _drag_index = e.finger;
    _drag_pos = at;
    if (overlay) {
      eng::Control* g = overlay->add_child(_ghost(kind));
      g->set_position(at - GHOST_GRIP);
      _drag_ghost = eng::Weak<eng::Control>(g);
    }
    return true;
  }
  // Follows only the finger that began the drag.
  if (e.finger != _drag_index || _drag_food.empty()) return true;
  if (e.is_release()) {
    _end_food_drag(at);
  } else if (e.is_drag()) {
    _drag_pos = at;
    if (eng::Control* g = _drag_ghost.get()) g->set_position(at - GHOST_GRIP);
  }
  return true;
}

void DeskScene::_cancel_food_drag() {
  // Resets everything to the state of no drag. It does no harm when none is under way, so the tool
  // modes can call it on entry without asking.
  _drag_food.clear();
  _drag_index = -1;
  if (eng::Control* g = _drag_ghost.get()) g->queue_free();
  _drag_ghost = nullptr;
}

void DeskScene::_end_food_drag(glm::vec2 pos) {
  // Copied first, because the cancel below clears the member.
  const std::string kind = _drag_food;
  _cancel_food_drag();
  if (kind.empty()) return;
  const std::optional<glm::vec3> at = _food_target(pos);
  // Checked before any portion is taken, so a drop outside the floor uses nothing up.
  if (!at) {
    _toast(gs().text().t("drop_inside"));
    return;
  }
  const int64_t want = _wanted_near(pos);
  // Fresh foods skip take_portion through the short circuit. For live ones it can still fail, as
  // the portions may have run out since the press.
  if (BugDB::is_live(kind) && !gs().take_portion(kind)) {
    _toast(Loc::format(gs().text().t("culture_low"), {gs().text().lower(gs().text().t(kind))}));
    return;
  }
  drop_food(kind, *at, want);
}

// ==== screen to floor ====

std::optional<glm::vec3> DeskScene::_soil_point(glm::vec2 pos) const {
  // Follows the touch's ray down to the level of the soil. The result is relative to the
  // terrarium's position, and as the plane has no edges it may lie far outside; _food_target sets
  // the limits.
  if (!cam || !terr_root) return std::nullopt;
  const glm::vec2 vs = cam->view_size;
  if (vs.y <= 0.0f) return std::nullopt;
  const glm::vec2 px = pos * (vs.y / UI_HEIGHT);
  const eng::Camera c = cam->camera();
  const glm::vec3 o = c.project_ray_origin(px, vs);
  const glm::vec3 d = c.project_ray_normal(px, vs);
  // A ray almost level with the floor would meet it nowhere or extremely far away.
  if (std::abs(d.y) < 0.001f) return std::nullopt;
  const glm::vec3 base = terr_root->global_position();
  // Steps along the ray to the soil plane: from a height of 0.8 down to 0.1 with d.y = -0.5, t is
  // 1.4.
  const float t = (base.y + _soil_top() - o.y) / d.y;
  // The floor would be behind the start of the ray, as when looking up from above it.
  if (t <= 0.0f) return std::nullopt;
  return o + d * t - base;
}

std::optional<glm::vec3> DeskScene::_food_target(glm::vec2 pos) const {
  // The strip on the left, SIDE_W wide plus the safe inset, never counts as floor, even if the
  // terrarium lies behind it.
  if (pos.x < SIDE_W + _safe_left) return std::nullopt;
  const std::optional<glm::vec3> p = _soil_point(pos);
  if (!p || std::abs(p->x) > TAKE_X || std::abs(p->z) > TAKE_Z) return std::nullopt;
  // A point accepted beyond the landing area is pulled back to its edge: x = LAND_X + 0.02 lands
  // at LAND_X. The height is set to 0, so only x and z carry the place.
  return glm::vec3(std::clamp(p->x, -LAND_X, LAND_X), 0.0f, std::clamp(p->z, -LAND_Z, LAND_Z));
}

// The bug the food was dropped on or near, by its place on screen rather than on the floor; -1
// when none is within WANT_RADIUS.
int64_t DeskScene::_wanted_near(glm::vec2 pos) const {
  return _bug_at(pos, WANT_RADIUS);
}

}  // namespace glim

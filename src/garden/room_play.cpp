// The room in play: opening order, ghosts, the terrarium preview, exits, the set-up offer, the
// interface with its marker, touches and the harness poses.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "art/art.h"
#include "art/decor_nodes.h"
#include "art/footprint.h"
#include "art/tank_creature.h"
#include "engine/assets/resource_loader.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/text_draw.h"
#include "engine/ui/box_container.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/ui_root.h"
#include "garden/joystick.h"
#include "garden/room_scene.h"
#include "interface/panels.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "services/transition.h"
#include "state/decor_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// Builds the room once when it enters the tree, then runs it frame by frame until an exit sets
// _leaving. Geometry comes first, then the walker, then the interface. Each frame feeds the
// joystick to the walker, and a step that reaches the door or the desk calls the same go_
// functions as the on-screen buttons. Until set-up is done, a marker and a hint point at the next
// purchase, and go_desk opens an offer instead of changing scene. _leaving is mirrored into the
// walker, so both stop together and a second exit cannot start during a transition.
constexpr glm::vec4 GHOST_GREEN = UI::LEAF;
constexpr float EDGE = 0.012f;
// Radius factor for decor that is not solid: an item of radius 0.10 counts as a circle of 0.045,
// so bugs are kept off its middle but can overlap its rim.
constexpr float SOFT_OBSTACLE = 0.45f;

// Switches the per-frame work of a node and everything under it.
void set_process_tree(eng::Node* n, bool on) {
  n->set_process(on);
  for (const auto& c : n->children()) set_process_tree(c.get(), on);
}

// Milliseconds since the first call, not since program start, because the static is set on first
// use. The steady clock keeps the marker's pulse from jumping when the system time changes.
double ms_since_start() {
  static const auto started = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
      .count();
}

}  // namespace

// A null state falls back to the shared GameState, so gs() has an object to work on either way.
RoomScene::RoomScene(GameState* state)
    : eng::Node3D("Room"), _gs(state ? state : &GameState::instance()) {}

RoomScene::~RoomScene() = default;

// Registers a factory rather than an instance, so going from the room to the room, as _buy does
// after a desk purchase, builds a fresh scene.
void RoomScene::register_in(Transition& transition) {
  transition.register_scene(Transition::ROOM, [] { return std::make_unique<RoomScene>(); });
}

// ==== opening ====

void RoomScene::on_enter_tree() {
  // Entering the tree a second time must not build the geometry or connect the signals again.
  if (_opened) return;
  _opened = true;
  _build_env();
  _build_room();
  _build_furniture();
  if (gs().has_desk())
    _build_desk();
  else
    _ghost(DESK_RECT, DESK_TOP);
  // Every _box call of the opening, the ghost's included, has to come before this commit.
  _commit_boxes();
  _merge_model_shadows();
  start(_wall_photos());
  _build_player();
  if (Audio* audio = Audio::instance_or_null()) {
    audio->music(true);
    audio->ambience(false);
  }
  _build_ui();
  if (Loc* loc = Loc::global())
    loc->changed.connect(this, [this] {
      // The signal can fire while the room is outside the tree; there is no interface to rebuild
      // then.
      if (is_inside_tree()) _rebuild_ui();
    });
}

void RoomScene::_build_player() {
  walker._build_player(this, gs().arrive);
  // The arrival tag is used once. Left in place, it would also decide where the walker starts on a
  // later visit that set no tag.
  gs().arrive.clear();
  // Handed over after the room, furniture and desk steps have run, so the walker gets the finished
  // list.
  walker.segments = segments;
}

void RoomScene::on_exit_tree() {
  // ui is a handle that may already be empty, so it is tested before the layer is queued for
  // freeing.
  if (eng::Control* l = ui.get()) l->queue_free();
  ui = nullptr;
}

// ==== ghosts ====

void RoomScene::_ghost(const GroundRect& r, float h, float base) {
  // The body's material is this ghost's own; the edges share one.
  auto body = std::make_shared<eng::StandardMaterial>();
  body->albedo = {GHOST_GREEN.r, GHOST_GREEN.g, GHOST_GREEN.b, 0.18f};
  body->transparency = eng::Transparency::AlphaBlend;
  body->emission_on = true;
  body->emission = glm::vec3(GHOST_GREEN);
  body->emission_energy = 0.35f;
  body->unshaded = true;
  body->cull = eng::CullMode::Disabled;
  // GroundRect gives a corner and a size while _box wants a centre: x = 1 and w = 2 give cx = 2.
  const float cx = r.x + r.w / 2.0f, cz = r.z + r.d / 2.0f;
  _box(body, {r.w, h, r.d}, {cx, base + h / 2.0f, cz}, false);

  // Fetched by name, so the unshaded flag set next applies to everything that uses "ghost_edge".
  eng::StandardMaterialPtr edge = _mat("ghost_edge", "", 1.0f, GHOST_GREEN, 0.5f);
  edge->unshaded = true;
  const float x0 = r.x, x1 = r.x + r.w, z0 = r.z, z1 = r.z + r.d;
  for (float x : {x0, x1})
    for (float z : {z0, z1}) _box(edge, {EDGE, h, EDGE}, {x, base + h / 2.0f, z}, false);
  // Four posts stand at the corners; this adds four rails at each of two heights, twelve bars in
  // all. The lower rails are raised by 0.003 so that their centres are not exactly on the base
  // plane.
  for (float y : {base + 0.003f, base + h}) {
    for (float z : {z0, z1}) _box(edge, {r.w, EDGE, EDGE}, {cx, y, z}, false);
    for (float x : {x0, x1}) _box(edge, {EDGE, EDGE, r.d}, {x, y, cz}, false);
  }
  // Anchors the set-up marker 0.1 above the ghost's top. Once there is a desk, this function
  // leaves _ghost_at alone.
  if (!gs().has_desk()) _ghost_at = {cx, base + h + 0.1f, cz};
}

// ==== the terrarium preview ====

void RoomScene::_terrarium(glm::vec3 at) {
  const Terrarium& t = gs().active();
  _terr = make_child<eng::Node3D>("Terrarium");
  // Two coordinate frames are in use from here on: the shell and soil boxes add `at` themselves,
  // while the contents hang under _terr and use positions relative to it.
  _terr->set_position(at);

  // The shell is merged with the room and always drawn.
  const auto frame = _mat("frame");
  const float w = T_SIZE.x, h = T_SIZE.y, d = T_SIZE.z, F = T_FRAME;
  _box(frame, {w, F, d}, at + glm::vec3(0.0f, F / 2.0f, 0.0f), false);
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      _box(frame, {F, h, F}, at + glm::vec3(sx * w / 2, h / 2, sz * d / 2), false);
  for (float sz : {-1.0f, 1.0f}) _box(frame, {w, F, F}, at + glm::vec3(0, h, sz * d / 2), false);
  for (float sx : {-1.0f, 1.0f}) _box(frame, {F, F, d}, at + glm::vec3(sx * w / 2, h, 0), false);
  eng::StandardMaterialPtr glass = _mat("tglass", "", 1.0f, {0.85f, 0.95f, 0.95f, 0.08f}, 0.03f);
  glass->specular = 1.0f;
  glass->cull = eng::CullMode::Disabled;
  constexpr float PANE = 0.003f;
  // The panes fill the space between the bottom plate and the top. With h = 0.40 and F = 0.02, gh
  // is 0.38 and the centre gy is 0.21, so the glass runs from 0.02 to 0.40.
  const float gh = h - F, gy = F + gh / 2.0f;
  for (float sz : {-1.0f, 1.0f})
    _box(glass, {w, gh, PANE}, at + glm::vec3(0, gy, sz * d / 2), false);
  for (float sx : {-1.0f, 1.0f})
    _box(glass, {PANE, gh, d}, at + glm::vec3(sx * w / 2, gy, 0), false);

  const std::string substrate = t.substrate.empty() ? "forest" : t.substrate;
  const SubstrateTextures tx = DecorDB::substrate_textures(substrate);
  auto soil = std::make_shared<eng::StandardMaterial>();
  soil->albedo = {0.36f, 0.26f, 0.17f, 1.0f};  // shows while the texture is missing
  soil->albedo_texture = eng::ResourceLoader::get().texture(tx.albedo);
  if (soil->albedo_texture) soil->albedo = glm::vec4(1.0f);
  soil->triplanar = true;
  soil->uv_scale = glm::vec3(float(tx.scale));
  soil->roughness = 0.95f;
  // Taking 0.004 off the width leaves each soil side 0.002 inside the shell line. A pane reaches
  // 0.0015 inwards, so a gap of 0.0005 keeps the two faces from coinciding and flickering.
  _box(soil, {w - 0.004f, T_SOIL, d - 0.004f}, at + glm::vec3(0.0f, F + T_SOIL / 2.0f, 0.0f),
       false);

  // What lives in it, relative to the terrarium's desk-top point.
  _terr_live = _terr->make_child<eng::Node3D>("Live");
  // Height of the soil surface above the terrarium's base; the fittings, decor and bugs are all
  // given this same level.
  const float top = T_FRAME + T_SOIL;
  const std::string kind = t.kind.empty() ? "insect" : t.kind;
  if (eng::Node3D* kn = DecorNodes::build_kind(_terr_live, kind, top, T_SIZE)) {
    DecorNodes::set_lamp(kn, t.heat);
    if (t.backdrop) DecorNodes::build_backdrop(kn, top, T_SIZE);
  }
  // Starts with the circles that belong to the kind itself; the decor loop adds its own. The list
  // must be complete before the bugs are placed, because push_out reads it and each bug holds the
  // same shared list.
  auto circles = std::make_shared<std::vector<ObstacleCircle>>(DecorNodes::kind_obstacles(kind));
  for (const DecorEntry& e : t.decor) {
    const DecorItemRow* row = DecorDB::item(e.item);
    // An item with no row in the database is skipped whole, giving neither an obstacle nor a
    // model.
    if (!row) continue;
    const float r = float(DecorDB::radius(e.item)) * (row->solid ? 1.0f : SOFT_OBSTACLE);
    circles->push_back({{float(e.x), float(e.z)}, r, row->solid});
    eng::Node3D* n = DecorNodes::spawn(_terr_live, e, top, false);
    if (n && n->has_meta("dish")) DecorNodes::set_dish_level(n, t.water);
  }
  const ObstacleList obstacles = circles;
  for (const Bug& rec : gs().bugs_in(t.id ? t.id : 1)) {
    auto owned = std::make_unique<Bug3D>("Bug" + std::to_string(rec.id));
    Bug3D* b = owned.get();
    // Configured before random_point is called, so the point is picked by a bug that already knows
    // its record, the tank size and the soil level.
    TankCreature::configure(*b, rec, T_SIZE, top);
    b->obstacles = obstacles;
    b->set_position(b->random_point());
    _terr_live->add_child(std::move(owned));
    const glm::vec3 p = b->position();
    // A random point may fall inside decor, so the bug is pushed out on the ground plane; q.y
    // holds the room's z, and the height p.y is kept. Clamping comes last because the push can
    // carry the bug past the limits.
    const GroundPoint q = Footprint::push_out({p.x, p.z}, b->radius(), *obstacles);
    b->set_position(b->clamp_point({q.x, p.y, q.y}));
    // The node tree owns the bug since add_child; this list just refers to it, for
    // Bug3D::separate.
    _terr_bugs.emplace_back(b);
  }
}

bool RoomScene::preview_live() const {
  return _terr_live && _terr_live->visible();
}

// Hides and freezes the contents when the walker is far away. The distance is tested once per
// NEAR_EVERY seconds, while separation runs on every frame in which the contents are visible.
void RoomScene::_update_terrarium(float dt) {
  if (!_terr || !_terr_live) return;
  _near_check -= dt;
  if (_near_check <= 0.0f) {
    _near_check = NEAR_EVERY;
    const glm::vec3 t = _terr->global_position();
    const bool near = glm::length(glm::vec2(t.x, t.z) - walker.pos) < NEAR;
    // Acts on a change only, so the whole subtree is not walked at each check. Processing is
    // switched along with visibility, so hidden bugs cost no per-frame work.
    if (near != _terr_live->visible()) {
      _terr_live->set_visible(near);
      set_process_tree(_terr_live, near);
    }
  }
  if (_terr_live->visible() && _terr_bugs.size() >= 2) {
    Bug3D::separate(_terr_bugs);
    ++separations;
  }
}

// ==== exits ====

void RoomScene::go_garden() {
  if (_leaving) return;
  _leaving = walker._leaving = true;
  if (Audio* a = Audio::instance_or_null()) a->play("step_1", -6.0f);
  // Set before the transition is asked for, so the tag is in place whenever the next scene is
  // built.
  gs().arrive = "door";
  if (Transition* tr = Transition::instance()) tr->go(Transition::GARDEN);
}

void RoomScene::go_desk() {
  // The cooldown covers the desk button as well as the walker's desk exit. Without it, a walker
  // still standing at the desk could bring the offer back the moment it was closed.
  if (_leaving || _offer_cool > 0.0f) return;
  if (!gs().setup_done()) {
    _offer_setup();
    return;
  }
  _leaving = walker._leaving = true;
  gs().desk_from = "room";
  if (Transition* tr = Transition::instance()) tr->go(Transition::DESK);
}

void RoomScene::go_menu() {
  // Leaving stops the walker too, so a held stick cannot run the door exit during the fade.
  if (_leaving) return;
  _leaving = walker._leaving = true;
  if (Transition* tr = Transition::instance()) tr->go(Transition::MENU);
}

// ==== the set-up offer ====

bool RoomScene::offer_open() const {
  // Children already queued for deletion linger until they are freed, so they are not counted; a
  // closing offer is treated as closed at once.
  const eng::Control* root = _modal_root.get();
  if (!root) return false;
  for (size_t i = 0; i < root->child_control_count(); ++i)
    if (!root->child_control(i)->is_queued_for_deletion()) return true;
  return false;
}

void RoomScene::_offer_setup() {
  if (offer_open()) return;  // one offer at a time
  eng::Control* root = _modal_root.get();
  if (!root) return;
  _offer_cool = OFFER_COOL;
  // Drops any tapped destination, so the walker does not keep heading for the desk behind the
  // offer.
  walker._move_target.reset();
  // The desk is sold first; the tank is offered once the desk is there.
  const bool desk = !gs().has_desk();
  const int64_t price = desk ? GameState::DESK_COST : GameState::FIRST_TANK_COST;
  const TextSource& tx = gs().text();
  const Panels::Modal m =
      Panels::modal(root, tx.t(desk ? "setup_desk_t" : "setup_tank_t"), 620.0f, true);
  auto body = UI::label(tx.t(desk ? "setup_desk_b" : "setup_tank_b"), 20.0f, UI::SOFT,
                        UI::Align::Left, false);
  body->set_wrap(true);
  body->set_custom_minimum_size({560.0f, 0.0f});
  m.content->add_child(std::move(body));
  auto* buy = m.content->add_child(UI::button(tx.t("buy") + "  " + std::to_string(price), "primary",
                                              24.0f, {0.0f, 76.0f}, "coin"));
  buy->set_name("Buy");
  // Having exactly the price is enough: at a price of 100, 100 coins enable the button and 99 do
  // not. This is set when the offer opens; _buy relies on the purchase call's own result.
  buy->set_disabled(gs().data.coins < price);
  buy->pressed.connect(buy, [this, desk] { _buy(desk); });
  buy_button = buy;
  ++offers_opened;
}

void RoomScene::_buy(bool desk) {
  if (_leaving) return;
  const bool ok = desk ? gs().buy_desk() : gs().buy_first_tank();
  if (!ok) return;  // the offer stays open
  if (Audio* a = Audio::instance_or_null()) a->play("coin");
  if (eng::Control* root = _modal_root.get())
    for (size_t i = 0; i < root->child_control_count(); ++i) root->child_control(i)->queue_free();
  // Set after the purchase has succeeded, since a refused one must leave the room running with its
  // offer open.
  _leaving = walker._leaving = true;
  Transition* tr = Transition::instance();
  // A new desk reloads this room, so that it is built with the desk in place of the ghost. A new
  // tank goes straight to the desk scene.
  if (desk) {
    gs().arrive = "desk";
    if (tr) tr->go(Transition::ROOM);
  } else {
    gs().desk_from = "room";
    if (tr) tr->go(Transition::DESK);
  }
}

// ==== interface ====

void RoomScene::_find_ui_root() {
  // Keeps a UiRoot that is already set; otherwise takes the first one among the direct children of
  // the tree's root.
  if (ui_root || !tree()) return;
  for (size_t i = 0; i < tree()->root()->child_count() && !ui_root; ++i)
    ui_root = dynamic_cast<eng::UiRoot*>(tree()->root()->child(i));
}

void RoomScene::_build_ui() {
  _find_ui_root();
  // Without a UiRoot there is no joystick, no buttons and no touch input, and the later steps have
  // to cope with empty handles.
  if (!ui_root) return;
  eng::Control* layer = ui_root->add_layer("room_ui", 0);
  layer->set_mouse_filter(eng::MouseFilter::Ignore);
  ui = layer;
  _rebuild_ui();
  // Connected here and not in _rebuild_ui, which can run many times and would stack up
  // connections. The handler looks up coin_pill when it fires, so it reaches the pill of the
  // latest build.
  gs().coins_changed.connect(this, [this] {
    if (eng::Control* p = coin_pill.get()) UI::set_pill(p, std::to_string(gs().data.coins));
  });
  ui_root->unhandled_touch.connect(this, [this](const eng::UiTouch& ev) { _scene_touch(ev); });
}

void RoomScene::_rebuild_ui() {
  eng::Control* layer = ui.get();
  if (!layer) return;
  ++ui_builds;
  for (size_t i = 0; i < layer->child_control_count(); ++i) {
    eng::Control* c = layer->child_control(i);
    // Freeing is deferred, so the old controls are hidden as well; otherwise they could show
    // beneath the new ones for a moment.
    c->hide();
    c->queue_free();
  }
  const TextSource& tx = gs().text();
  const bool done = gs().setup_done();
  auto* root = UI::full_layer(layer, "RoomUi");

  // Cleared first, so that a rebuild after set-up leaves no marker for on_process to redraw.
  _setup_mark = nullptr;
  if (!done) {
    auto* mark = root->add<eng::CustomDraw>([this](eng::DrawList& dl, glm::vec2 size) {
      (void)size;
      _draw_setup_mark(dl);
    });
    mark->set_name("SetupMark");
    mark->set_anchors_preset(eng::LayoutPreset::FullRect);
    _setup_mark = mark;
  }

  eng::Control* safe = UI::safe_root(root);
  auto* stick = safe->add<Joystick>();
  stick->set_anchors(0.0f, 1.0f, 0.0f, 1.0f);
  // Both vertical anchors are at the bottom, so the negative top offset places a WIDTH by HEIGHT
  // area in the lower left corner.
  stick->set_offsets(0.0f, -Joystick::HEIGHT, Joystick::WIDTH, 0.0f);
  joystick = stick;

  auto* actions = safe->add<eng::HBoxContainer>(16.0f);
  actions->set_name("Actions");
  actions->set_mouse_filter(eng::MouseFilter::Ignore);
  actions->set_anchors(1.0f, 1.0f, 1.0f, 1.0f);
  // Equal offsets make a rectangle of no size, 36 in from the right and 28 up from the bottom.
  // Growing towards Begin then extends it left and up as the buttons need room.
  actions->set_offsets(-36.0f, -28.0f, -36.0f, -28.0f);
  actions->set_grow_horizontal(eng::GrowDirection::Begin);
  actions->set_grow_vertical(eng::GrowDirection::Begin);
  auto* garden = actions->add_child(UI::action("tree", tx.t("garden")));
  garden->set_name("GardenAction");
  auto* desk = actions->add_child(UI::action("terrarium", tx.t("desk"), "primary"));
  desk->set_name("DeskAction");
  // The action is a wrapper; the button to connect is found through its metadata and may be
  // absent.
  if (auto* b = garden->meta_control_as<eng::Button>("button")) {
    b->pressed.connect(b, [this] { go_garden(); });
    garden_button = b;
  }
  if (auto* b = desk->meta_control_as<eng::Button>("button")) {
    b->pressed.connect(b, [this] { go_desk(); });
    desk_button = b;
  }

  auto* bar = safe->add<eng::HBoxContainer>(10.0f);
  bar->set_name("TopBar");
  bar->set_mouse_filter(eng::MouseFilter::Ignore);
  bar->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
  bar->set_offsets(UI::PAD, 20.0f, -UI::PAD, 20.0f);
  auto* menu = bar->add_child(UI::button("", "glass", 26.0f, {76.0f, 76.0f}, "menu"));
  menu->set_name("Menu");
  menu->pressed.connect(menu, [this] { go_menu(); });
  menu_button = menu;
  auto* zone = bar->add_child(UI::pill("home", tx.t("zone_room"), 22.0f));
  zone->set_name("Zone");
  zone->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // The expanding spacer takes up the free width, which pushes the coins to the right end.
  bar->add_child(UI::spacer())->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* coins = bar->add_child(UI::pill("coin", std::to_string(gs().data.coins)));
  coins->set_name("Coins");
  coins->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  coin_pill = coins;

  hint_banner = nullptr;
  if (!done) {
    auto* banner = safe->add_child(UI::glass_panel(30.0f, {0.05f, 0.07f, 0.06f, 0.6f}, 18.0f));
    banner->set_name("Hint");
    banner->set_mouse_filter(eng::MouseFilter::Ignore);
    banner->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
    // 600 wide and centred, with its top edge 168 above the bottom; it grows downwards with the
    // length of the text.
    banner->set_offsets(-300.0f, -168.0f, 300.0f, -168.0f);
    banner->set_grow_vertical(eng::GrowDirection::End);
    auto* col = banner->add<eng::VBoxContainer>(6.0f);
    col->set_mouse_filter(eng::MouseFilter::Ignore);
    col->add_child(UI::caps(tx.t("tut_title"), 15.0f));
    auto hint = UI::label(tx.t(gs().has_desk() ? "setup_tank_hint" : "setup_desk_hint"), 21.0f,
                          UI::WHITE, UI::Align::Left, false);
    hint->set_name("HintText");
    hint->set_wrap(true);
    hint->set_custom_minimum_size({540.0f, 0.0f});
    col->add_child(std::move(hint));
    hint_banner = banner;
  }

  // Lives inside the rebuilt root, so a rebuild while an offer is open discards that offer, and
  // offer_open then looks at this new, empty layer.
  _modal_root = UI::full_layer(root, "ModalRoot");
  buy_button = nullptr;
}

void RoomScene::_draw_setup_mark(eng::DrawList& dl) {
  eng::Camera3D* c = cam();
  // A point behind the camera would still project to some screen position, so it is rejected
  // first. The height test also protects the division below.
  if (!c || c->view_size.y <= 0.0f || c->is_position_behind(_ghost_at)) return;
  // Turns view pixels into canvas units: if the view has twice UNITS_HIGH pixels, a pixel y of 600
  // becomes 300.
  const glm::vec2 p = c->unproject_position(_ghost_at) * (eng::Canvas::UNITS_HIGH / c->view_size.y);
  // Swings between 0 and 1 about every 1257 ms (2 pi / 0.005). It lifts the tag from 54 to 60
  // above the point and swells the disc from radius 6 to 9.
  const float k = 0.5f + 0.5f * float(std::sin(ms_since_start() * 0.005));
  const bool desk = !gs().has_desk();
  const std::string text =
      Loc::format(gs().text().t(desk ? "setup_desk_tag" : "setup_tank_tag"),
                  {eng::FormatArg(desk ? GameState::DESK_COST : GameState::FIRST_TANK_COST)});
  const std::shared_ptr<eng::Font> font = UI::font_semibold();
  if (!font) return;
  constexpr float SIZE = 22.0f;
  // The extra 36 is the text's left inset of 18, used again on the right; change it together with
  // the offset in draw_text.
  const float w = font->measure(text, SIZE).x + 36.0f;
  const eng::Rect2 tag{{p.x - w / 2.0f, p.y - (54.0f + 6.0f * k)}, {w, 44.0f}};
  eng::StyleBox sb;
  sb.bg_color = UI::LEAF;
  sb.set_radius(22.0f);
  sb.border = eng::Sides();
  sb.border.bottom = 4.0f;
  sb.border_color = UI::LEAF_LIP;
  sb.anti_aliased = true;
  dl.draw_style_box(sb, tag);
  eng::draw_text(dl, *font, text, tag.pos + glm::vec2(18.0f, 30.0f), SIZE, UI::LEAF_INK);
  dl.draw_disc(p, 6.0f + 3.0f * k, UI::at_alpha(UI::LEAF, 0.9f));
}

// ==== touches ====

void RoomScene::_scene_touch(const eng::UiTouch& ev) {
  eng::Camera3D* c = cam();
  if (!_opened || _leaving || !c || c->view_size.y <= 0.0f) return;
  // The walker works in the view's pixels.
  const float k = c->view_size.y / eng::Canvas::UNITS_HIGH;
  eng::UiTouch px = ev;
  px.pos *= k;
  px.relative *= k;
  if (const auto tap = walker.touch(px)) _tap(*tap);
}

void RoomScene::_tap(glm::vec2 pixel) {
  eng::Camera3D* c = cam();
  if (!c || _leaving) return;
  // The walker turns the ray into a destination; a tap that it does not accept changes nothing
  // here.
  if (!walker._tap(c->project_ray_origin(pixel), c->project_ray_normal(pixel))) return;
  // A desk-top tap steers to the desk's back edge; behind the chair the walker would be held
  // short of the desk for ever, so it steers past the chair instead.
  auto& t = walker._move_target;
  // The target's y is the room's z. The exact comparison works because a desk-top tap yields
  // DESK_RECT.z itself, so the value must reach this test without further arithmetic. BEHIND_CHAIR
  // holds the lowest and highest x of the blocked stretch.
  if (gs().has_desk() && t && t->y == DESK_RECT.z && t->x >= BEHIND_CHAIR.x &&
      t->x <= BEHIND_CHAIR.y)
    t->x = PAST_CHAIR_X;
}

// ==== frames ====

void RoomScene::on_process(double dt) {
  // Stopping here once _leaving is set keeps the door and desk exits from being reported again
  // while the transition runs.
  if (!_opened || _leaving) return;
  const float f = float(dt);
  _offer_cool = std::max(0.0f, _offer_cool - f);
  // Redrawn every frame, since both the pulse and the camera's view of the ghost keep changing.
  if (eng::Control* m = _setup_mark.get()) m->queue_redraw();
  _update_terrarium(f);
  WalkFrame in;
  const Joystick* stick = joystick.get();
  // With no joystick the walker is told so, instead of reading a zero vector as a stick at rest.
  in.stick_live = stick != nullptr;
  if (stick) in.stick = stick->vector();
  const WalkStep s = walker.step(dt, in);
  if (s.exit == WalkExit::RoomDoor)
    go_garden();
  else if (s.exit == WalkExit::Desk)
    go_desk();
}

// ==== the screenshot harness ====

RoomScene::Pose RoomScene::shot_pose(const std::string& name) {
  // Matches by prefix, so any name starting with "room_setup" shares this pose. The other names
  // must match exactly, and an unknown one gets the last pose.
  if (name.rfind("room_setup", 0) == 0) return {{0.6f, -1.9f}, 0.12f, -14.0f};
  if (name == "room_desk") return {{0.9f, -3.1f}, 0.0f, -28.0f};
  if (name == "room_door") return {{0.3f, -3.6f}, eng::PI - 0.15f, -6.0f};
  return {{-0.6f, -0.6f}, -0.35f, -14.0f};
}

// The name is taken by value because the coroutine reads it after its first wait, when a caller's
// string might be gone.
eng::Task RoomScene::shot_prepare(std::string name) {
  if (Art* art = Art::instance()) co_await art->ensure();
  const Pose p = shot_pose(name);
  walker.set_pose(p.at, p.yaw, p.pitch);
  // Lets ten frames pass with the new pose before the caller carries on.
  co_await eng::frames(10);
}

}  // namespace glim

// The scene change: curtain, background loads, spinner, swap.
#include "services/transition.h"

#include <algorithm>

#include "engine/assets/resource_loader.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"
#include "services/loc.h"
#include "state/game_state.h"

namespace glim {

// The ids warm() gives for a path whose file name is "garden". Each id serves as both folder name
// and file stem in model_path(), so an entry must match the asset in both places. The count is
// part of the type, so adding an id also means changing the 16 in the header.
const std::array<std::string_view, 16> Transition::YARD_MODELS = {"celandine_01",
                                                                  "dandelion_01",
                                                                  "fern_02",
                                                                  "flower_empodium",
                                                                  "flower_gazania",
                                                                  "garden_gnome",
                                                                  "outdoor_table_chair_set_01",
                                                                  "painted_wooden_bench",
                                                                  "planter_box_01",
                                                                  "planter_pot_clay",
                                                                  "rock_moss_set_01",
                                                                  "rock_moss_set_02",
                                                                  "shrub_02",
                                                                  "shrub_03",
                                                                  "watering_can_metal_01",
                                                                  "weed_plant_02"};

// warm() uses this list twice: alone for "desk", and after ROOM_MODELS for "room", so entering the
// room also warms the desk (7 + 17 = 24 ids). Ids shared with the garden, such as "fern_02", cost
// nothing when they are still cached, because _start_loads() skips them.
const std::array<std::string_view, 17> Transition::DESK_MODELS = {
    "binder_notebook",      "desk_lamp_arm_01", "food_apple_01",   "food_kiwi_01",
    "magnifying_glass_01",  "potted_plant_04",  "shrub_sorrel_01", "dry_branches_medium_01",
    "tree_stump_01",        "flower_gazania",   "celandine_01",    "fern_02",
    "rock_moss_set_02",     "shrub_03",         "garden_gnome",    "planter_pot_clay",
    "watering_can_metal_01"};

const std::array<std::string_view, 7> Transition::ROOM_MODELS = {
    "old_bed_frame",        "painted_wooden_nightstand", "vintage_microscope",
    "vintage_oil_lamp",     "vintage_wooden_drawer_01",  "wall_clock",
    "wooden_bookshelf_worn"};

// --- the engine's loader as model loads ------------------------------------------------------

bool ResourceModelLoads::cached(const std::string& path) const {
  return eng::ResourceLoader::get().is_cached(path);
}
bool ResourceModelLoads::exists(const std::string& path) const {
  return eng::ResourceLoader::get().exists(path);
}
bool ResourceModelLoads::request(const std::string& path) {
  return eng::ResourceLoader::get().request(path);
}
bool ResourceModelLoads::loading(const std::string& path) const {
  return eng::ResourceLoader::get().status(path) == eng::LoadStatus::Loading;
}
// The status is checked first, so a load that failed or has not finished comes back as null.
// _change() drops nulls, and one bad model does not stop the scene change.
std::shared_ptr<const void> ResourceModelLoads::take(const std::string& path) {
  eng::ResourceLoader& rl = eng::ResourceLoader::get();
  if (rl.status(path) != eng::LoadStatus::Loaded) return nullptr;
  return rl.model(path);
}
void ResourceModelLoads::poll() {
  eng::ResourceLoader::get().poll();
}

// --- the placeholder scene -------------------------------------------------------------------

namespace {

// Returned by reference so that the constructor and destructor can both write the one pointer
// behind instance().
Transition*& current() {
  static Transition* t = nullptr;
  return t;
}

// Cuts at the first dot after the last slash: "scenes/garden" and "scenes/garden.a.b" both give
// "garden". warm() and the placeholders' names depend on this.
std::string file_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

// A scene that is not built yet: a plain screen that says which scene it stands for.
class PlaceholderScene : public eng::Node {
 public:
  // The base is initialised before the members, so the node takes its name from `which` before the
  // string is moved into _which.
  PlaceholderScene(eng::UiRoot* ui, std::string which)
      : eng::Node(which), _ui(ui), _which(std::move(which)) {}

 protected:
  // The layer is added to the interface root and not to this node, so removing the scene does not
  // take it along. The weak reference kept here lets on_exit_tree() remove it. Order 0 is lower
  // than the curtain's LAYER.
  void on_enter_tree() override {
    if (!_ui) return;
    eng::Control* layer = _ui->add_layer("scene_" + _which, 0);
    _layer = eng::Weak<eng::Control>(layer);
    eng::StyleBox back;
    back.bg_color = {0.16f, 0.2f, 0.15f, 1.0f};
    back.border = eng::Sides();
    auto* bg = layer->add<eng::PanelContainer>(back);
    bg->set_anchors_preset(eng::LayoutPreset::FullRect);
    bg->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* center = bg->add<eng::CenterContainer>();
    center->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* label = center->add<eng::Label>("Scene: " + _which);
    label->set_font_size(40.0f);
    label->set_color({1, 1, 1, 0.8f});
    label->set_name("PlaceholderLabel");
  }
  // Without this the label would stay on screen after the next scene has been swapped in.
  void on_exit_tree() override {
    if (eng::Control* l = _layer.get()) l->queue_free();
  }

 private:
  eng::UiRoot* _ui;
  std::string _which;
  eng::Weak<eng::Control> _layer;
};

}  // namespace

// --- Transition ----------------------------------------------------------------------------

std::vector<std::string_view> Transition::warm(std::string_view path) {
  // A name that matches none of the three, such as "menu", gives an empty list, and the change
  // then waits for no models.
  const std::string name = file_name(path);
  std::vector<std::string_view> out;
  if (name == "garden") out.assign(YARD_MODELS.begin(), YARD_MODELS.end());
  if (name == "room") {
    out.assign(ROOM_MODELS.begin(), ROOM_MODELS.end());
    out.insert(out.end(), DESK_MODELS.begin(), DESK_MODELS.end());
  }
  if (name == "desk") out.assign(DESK_MODELS.begin(), DESK_MODELS.end());
  return out;
}

// Spells out by hand the pattern that MODELS holds, so the two must change together. "fern_02"
// gives "assets/models/fern_02/fern_02_1k.gltf".
std::string Transition::model_path(std::string_view id) {
  std::string p = "assets/models/";
  p += id;
  p += '/';
  p += id;
  p += "_1k.gltf";
  return p;
}

Transition::Transition(eng::UiRoot* ui, eng::Node* scene_parent, ModelLoads* loads,
                       const eng::Clock* clock)
    : eng::Node("Transition"), _ui(ui), _scene_parent(scene_parent), _loads(loads), _clock(clock) {
  // A loader passed in is borrowed and must outlive the transition; the default one is owned
  // through _own_loads.
  if (!_loads) {
    _own_loads = std::make_unique<ResourceModelLoads>();
    _loads = _own_loads.get();
  }
  if (!_clock) _clock = &_default_clock;
  // The first live transition keeps the instance() slot; a second one does not replace it.
  if (!current()) current() = this;
  set_process_mode(eng::ProcessMode::Always);
  // These are defaults that can be replaced after construction. The result of the save is dropped
  // on purpose, so a failed save does not hold up the change.
  hooks.save = [] {
    if (GameState* gs = GameState::instance_or_null()) (void)gs->save();
  };
  hooks.headless = [] { return eng::is_headless_display(); };
  hooks.loading_text = [] {
    const Loc* loc = Loc::global();
    return loc ? loc->t("loading") : std::string("loading");
  };
  for (const char* p : {MENU, GARDEN, ROOM, DESK}) {
    const std::string which = file_name(p);
    // The factory captures the raw `ui` pointer, so it must not run once the interface root is
    // gone.
    register_scene(p, [ui, which]() { return std::make_unique<PlaceholderScene>(ui, which); });
    // Has to follow register_scene(), which erases the path from _placeholders; the other way
    // round, placeholder() would be false from the start.
    _placeholders.insert(p);
  }
  _build_curtain();
}

// Clears the slot only when this object holds it, so destroying a second transition leaves
// instance() intact.
Transition::~Transition() {
  if (current() == this) current() = nullptr;
}

Transition* Transition::instance() {
  return current();
}

// Registering a path again replaces its factory and ends its placeholder status. An empty factory
// is refused before the map is touched, so the earlier entry stays.
void Transition::register_scene(const std::string& path, SceneFactory factory) {
  REFUSE_IF(!factory, , "no factory for the scene " + path);
  _factories[path] = std::move(factory);
  _placeholders.erase(path);
}

eng::Control* Transition::curtain() const {
  return _curtain.get();
}
eng::Control* Transition::loading_group() const {
  return _group.get();
}
eng::Control* Transition::leaf_holder() const {
  return _leaf_holder.get();
}
eng::Label* Transition::caption() const {
  return _caption.get();
}

// Without an interface root nothing is built and the weak references stay empty. The code that
// uses them checks for that, so changes still run, just with no curtain to see.
void Transition::_build_curtain() {
  if (!_ui) return;
  eng::Control* layer = _ui->add_layer("Transition", LAYER);
  eng::StyleBox face;
  face.bg_color = CURTAIN;
  face.border = eng::Sides();
  // The loading group sits at the bottom centre, 64 px up.
  face.content_margin = eng::Sides(0, 0, 0, 64);
  auto* c = layer->add<eng::PanelContainer>(face);
  c->set_name("Curtain");
  c->set_anchors_preset(eng::LayoutPreset::FullRect);
  // Must be set before the two calls below, which reach the curtain through this reference and put
  // it in its resting state: clear, hidden and letting the mouse through.
  _curtain = eng::Weak<eng::Control>(c);
  _set_alpha(0.0f);
  _block_input(false);

  auto* group = c->add<eng::VBoxContainer>(10.0f);
  group->set_name("Loading");
  group->set_mouse_filter(eng::MouseFilter::Ignore);
  group->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  group->set_v_size_flags(eng::SIZE_SHRINK_END);
  group->hide();
  _group = eng::Weak<eng::Control>(group);
}

void Transition::on_enter_tree() {
  // The looks are made when the transition joins the tree, after main set its hooks.
  eng::Control* group = _group.get();
  // The child count guards against entering the tree a second time, which would otherwise add
  // another leaf and caption.
  if (!group || group->child_control_count() > 0) return;
  auto* holder = group->add<eng::Control>();
  holder->set_name("Leaf");
  holder->set_mouse_filter(eng::MouseFilter::Ignore);
  holder->set_custom_minimum_size({56, 56});
  holder->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  // Half of the 56 px size, so the leaf turns about its centre.
  holder->set_pivot({28, 28});
  std::unique_ptr<eng::Control> leaf;
  if (hooks.make_leaf) leaf = hooks.make_leaf();
  if (!leaf) {
    leaf = std::make_unique<eng::CustomDraw>([](eng::DrawList& dl, glm::vec2 s) {
      (void)dl;
      (void)s;
    });
    leaf->set_custom_minimum_size({56, 56});
  }
  leaf->set_mouse_filter(eng::MouseFilter::Ignore);
  holder->add_child(std::move(leaf));
  _leaf_holder = eng::Weak<eng::Control>(holder);
  std::unique_ptr<eng::Label> cap;
  // Made with empty text; _show_loading() fills it in at each showing, so a change of language is
  // picked up.
  if (hooks.make_caption) cap = hooks.make_caption("");
  if (!cap) {
    cap = std::make_unique<eng::Label>();
    cap->set_font_size(26.0f);
    cap->set_color(CAPTION_COLOR);
    cap->set_align(eng::TextAlign::Center);
  }
  cap->set_mouse_filter(eng::MouseFilter::Ignore);
  cap->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  _caption = eng::Weak<eng::Label>(group->add_child(std::move(cap)));
}

// Turns the leaf only while the group is shown. At 4 radians per second a full turn takes about
// 1.6 s, whatever the frame rate.
void Transition::on_process(double dt) {
  eng::Control* group = _group.get();
  eng::Control* holder = _leaf_holder.get();
  if (!group || !holder || !group->is_visible()) return;
  _turn += LEAF_TURN * float(dt);
  holder->set_rotation(_turn);
}

// Visibility depends on _busy as well as on the alpha. At the start of a change the alpha is still
// 0, yet the curtain must stay visible to stop the mouse. After the opening fade _busy is still
// true, so it is the later _block_input(false) that hides it.
void Transition::_set_alpha(float a) {
  _alpha = a;
  if (eng::Control* c = _curtain.get()) {
    c->set_self_modulate({1, 1, 1, a});
    // At rest the curtain is not drawn at all.
    c->set_visible(a > 0.0f || _busy);
  }
}

void Transition::_block_input(bool on) {
  if (eng::Control* c = _curtain.get()) {
    c->set_mouse_filter(on ? eng::MouseFilter::Stop : eng::MouseFilter::Ignore);
    c->set_visible(on || _alpha > 0.0f);
  }
}

void Transition::_show_loading() {
  if (eng::Label* cap = _caption.get())
    cap->set_text(hooks.loading_text ? hooks.loading_text() : "");
  _turn = 0.0f;
  if (eng::Control* h = _leaf_holder.get()) h->set_rotation(0.0f);
  if (eng::Control* g = _group.get()) g->show();
}

// Saves nothing, warms no models and does not touch the curtain. Returns false during a running
// change, for an unknown path, without a parent, or when the factory yields nothing.
bool Transition::open_first(const std::string& path,
                            const std::function<void(eng::Node&)>& prepare) {
  REFUSE_IF(_busy, false, "a scene change is running");
  return _swap(path, prepare);
}

void Transition::go(const std::string& path) {
  if (_busy) return;  // dropped, not queued
  REFUSE_IF(!is_inside_tree(), , "the transition is not in the scene tree");
  // Set before the coroutine starts, so a second go() in the same frame is already dropped. The
  // last lines of _change() clear it.
  _busy = true;
  start(_change(path));
}

void Transition::_start_loads(const std::string& path) {
  // Cleared before the headless check, so requested() is empty after a headless change and does
  // not show the one before.
  _requested.clear();
  if (hooks.headless && hooks.headless()) return;
  for (std::string_view id : warm(path)) {
    const std::string p = model_path(id);
    // Cached and missing models are passed over, and a refused request is not recorded, so the
    // wait in _change() covers accepted loads alone.
    if (_loads->cached(p) || !_loads->exists(p)) continue;
    if (_loads->request(p)) _requested.push_back(p);
  }
}

// False for an empty list. A load that has ended in failure no longer counts as loading, so it
// cannot keep the curtain closed.
bool Transition::_any_loading() const {
  return std::any_of(_requested.begin(), _requested.end(),
                     [this](const std::string& p) { return _loads->loading(p); });
}

// Every check, and the building of the new scene, comes before the old scene is touched; each
// failure therefore returns false with the old scene still in place.
bool Transition::_swap(const std::string& path, const std::function<void(eng::Node&)>& prepare) {
  auto it = _factories.find(path);
  if (it == _factories.end()) {
    eng::log_error("[services] no scene is known as " + path + "; staying where we are");
    return false;
  }
  eng::Node* parent = _scene_parent.get();
  if (!parent && tree()) parent = tree()->root();
  REFUSE_IF(!parent, false, "no place for the scene");
  std::unique_ptr<eng::Node> scene = it->second();
  if (!scene) {
    eng::log_error("[services] the scene " + path + " could not be built; staying where we are");
    return false;
  }
  if (prepare) prepare(*scene);
  if (eng::Node* old = _scene.get()) {
    if (eng::Node* p = old->parent()) {
      // remove_child() hands back ownership, and `gone` ends at the brace below, so the old scene
      // is destroyed before the new one joins the tree.
      std::unique_ptr<eng::Node> gone = p->remove_child(old);
    }
  }
  _scene = eng::Weak<eng::Node>(parent->add_child(std::move(scene)));
  // The path and the opened set are updated before the signal, so a listener already reads the new
  // current_path().
  _path = path;
  _opened.insert(path);
  scene_changed.emit(path);
  return true;
}

eng::Task Transition::_fade(float from, float to, double seconds) {
  auto tw = create_tween();
  tw->tween_float([this](const float& a) { _set_alpha(a); }, from, to, seconds);
  co_await eng::signal(tw->finished);
  // Sets the exact end value whatever the tween's last step was; visibility hangs on the alpha
  // being exactly 0.
  _set_alpha(to);
}

// Takes the path by value because the coroutine outlives the caller's string. The save runs while
// the old scene is still there, and the loads start before the fade, so the 0.3 s of closing is
// already loading time.
eng::Task Transition::_change(std::string path) {
  if (hooks.save) hooks.save();
  _block_input(true);
  _start_loads(path);
  co_await _fade(0.0f, 1.0f, CLOSE_TIME);

  // Measured from the closed curtain, not from the request. For a scene opened before, 100 ms of
  // further waiting shows no leaf, while 200 ms brings it up once 150 ms have passed. A scene not
  // yet opened in this run shows it at once.
  const int64_t t0 = _clock->monotonic_ms();
  eng::Control* group = _group.get();
  if (!scene_cached(path)) _show_loading();
  while (_any_loading()) {
    if (group && !group->is_visible() &&
        double(_clock->monotonic_ms() - t0) > SPINNER_AFTER * 1000.0)
      _show_loading();
    // Gives up the frame on each pass, so the leaf keeps turning while the loads go on.
    co_await eng::next_frame();
    _loads->poll();
  }
  for (const std::string& p : _requested)
    if (auto m = _loads->take(p)) _held.push_back(std::move(m));
  // Lets the loading group reach the screen before _swap() builds the scene in one go. With
  // nothing to load the loop above runs zero times, and this is the frame that shows it.
  if (group && group->is_visible()) co_await eng::next_frame();

  // The result is ignored: when the swap fails, the curtain opens again on the old scene.
  _swap(path);
  co_await eng::frames(2);
  _held.clear();
  if (group) group->hide();

  co_await _fade(1.0f, 0.0f, OPEN_TIME);
  // Cleared only after the opening fade, so a go() called from a scene_changed listener is
  // dropped.
  _busy = false;
  _block_input(false);
}

}  // namespace glim

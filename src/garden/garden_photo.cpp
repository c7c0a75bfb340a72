/*
 * Rates, cuts out and stores a picture of one creature in the garden view, and runs the screen
 * this happens on. Entering hides the visible interface parts and the net, then adds a layer whose
 * shutter starts the picture task; leaving undoes both. That task picks its subject first, hides
 * the layer, waits for a drawn frame, reads the pixels, crops around the creature and hands the
 * result on to be written and recorded. The rating, cropping and naming rules are static and take
 * plain values, so they run without a scene. Controls and the creature are held by weak handles,
 * because either may be gone once a wait ends.
 */
#include "garden/garden_photo.h"

#include <algorithm>
#include <cmath>

#include "art/creature.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/nodes.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/custom_draw.h"
#include "garden/garden_scene.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

// The SubView the garden is drawn in, or null when it is drawn by the window.
eng::SubView* sub_view_of(eng::Node* n) {
  // The search starts at the parent, so the nearest enclosing SubView wins; a null node gives
  // null.
  for (eng::Node* p = n ? n->parent() : nullptr; p; p = p->parent())
    if (auto* v = dynamic_cast<eng::SubView*>(p)) return v;
  return nullptr;
}

// Wraps a signal in a Task. The signal is taken by reference, so its owner has to outlive the
// wait.
eng::Task wait_signal(eng::Signal<>& sig) {
  co_await eng::signal(sig);
}

}  // namespace

GardenPhoto::GardenPhoto(GardenScene& garden) : _g(garden) {}

GardenPhoto::~GardenPhoto() = default;

// ==== the rules ====

float GardenPhoto::score(float centre_dist, float view_h, float px) {
  // In double, so that a score meant to be exactly 0.5 or 0.75 is not nudged across a step.
  const double span = double(CENTRE_SPAN) * double(view_h);
  // A view without height gets no centring part instead of a division by zero. Example: view
  // height 720 gives a span of 216, so a distance of 54 makes centring 0.75; with px 40 the size
  // part is 0.5, and the score is 0.375 + 0.25 = 0.625, two stars.
  const double centring = span > 0.0 ? 1.0 - std::min(1.0, double(centre_dist) / span) : 0.0;
  return float(0.5 * centring + 0.5 * std::min(1.0, std::max(0.0, double(px)) / FULL_SIZE));
}

// The limits are strict: a creature exactly in the centre with no size scores 0.5 and stays at one
// star, and one with px 40 there scores 0.75 and gets two. There is no zero-star result.
int GardenPhoto::stars_for(float s) {
  if (s > 0.75f) return 3;
  if (s > 0.5f) return 2;
  return 1;
}

CropSquare GardenPhoto::crop_square(glm::vec2 point, float px, glm::ivec2 image) {
  CropSquare q;
  if (image.x <= 0 || image.y <= 0) return q;
  // At least CROP_MIN, at most the image height (and its width, for an image taller than wide).
  const float cap = float(std::min(image.x, image.y));
  // The cap is applied last, so an image smaller than CROP_MIN yields a smaller square rather than
  // one that overruns it. That also keeps the upper bounds of the clamps below from going
  // negative. Example: px 40 gives side 280; around (100, 500) in a 1280 by 720 image x becomes
  // -40 and is moved to 0, while y is 360 and stays.
  q.side = int(std::min(std::max(px * CROP_PER_PX, float(CROP_MIN)), cap));
  q.x = int(point.x) - q.side / 2;
  q.y = int(point.y) - q.side / 2;
  q.x = std::clamp(q.x, 0, image.x - q.side);
  q.y = std::clamp(q.y, 0, image.y - q.side);
  return q;
}

std::string GardenPhoto::photo_file(std::string_view type) {
  // A species id becomes a file name only when it is a plain lower-case name: anything else
  // could climb out of the photo folder or name another file.
  if (type.empty() || type.size() > 64) return {};
  for (char c : type)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return {};
  return std::string(DIR) + "/" + std::string(type) + ".png";
}

bool GardenPhoto::keeps(const eng::Json& photos, const std::string& type, int stars) {
  // A missing or malformed entry counts as no photo, so the new one is kept. An entry without a
  // star count reads as 0, and an equal count replaces the old picture.
  if (!photos.is_object() || !photos.contains(type) || !photos[type].is_object()) return true;
  return stars >= eng::json_get_int(photos[type], "stars", 0);
}

std::string GardenPhoto::star_text(int stars) {
  const int n = std::clamp(stars, 0, 3);
  std::string out;
  for (int i = 0; i < 3; ++i) out += i < n ? "★" : "☆";
  return out;
}

// ==== the subject ====

float GardenPhoto::_units() const {
  // Without a camera or a view height the factor is 1, which keeps callers from dividing by zero.
  const eng::Camera3D* cam = _g.cam();
  return cam && cam->view_size.y > 0.0f ? eng::Canvas::UNITS_HIGH / cam->view_size.y : 1.0f;
}

glm::vec2 GardenPhoto::_view_units() const {
  const eng::Camera3D* cam = _g.cam();
  return cam ? cam->view_size * _units() : glm::vec2(0.0f);
}

// Works in interface units, so the same scene rates alike at different view resolutions. Creatures
// that are not catchable, behind the camera, beyond MAX_DIST or outside the viewfinder are passed
// over; on an equal score the earlier one in the list stays.
std::optional<PhotoSubject> GardenPhoto::_photo_subject() const {
  const eng::Camera3D* cam = _g.cam();
  if (!cam) return std::nullopt;
  const float u = _units();
  const glm::vec2 view = _view_units();
  const glm::vec2 lo = view * FRAME_AT, hi = lo + view * FRAME_SIZE;
  const glm::vec3 eye = cam->global_position();
  // Normalised because the basis column carries the camera's scale, which would stretch the
  // measured size.
  const glm::vec3 right = glm::normalize(glm::vec3(cam->global_transform()[0]));
  std::optional<PhotoSubject> best;
  for (Bug3D* b : _g.bugs()) {
    if (!GardenScene::catchable(*b)) continue;  // caught or hidden
    const glm::vec3 p = GardenScene::_bug_point(*b);
    if (cam->is_position_behind(p) || glm::length(p - eye) > MAX_DIST) continue;
    const glm::vec2 s = cam->unproject_position(p) * u;
    if (s.x < lo.x || s.y < lo.y || s.x > hi.x || s.y > hi.y) continue;
    // Size on screen is the projected distance between the creature's point and one BODY_SPAN
    // radii to the camera's right, so it shrinks with distance whichever way the creature faces.
    const glm::vec2 edge = cam->unproject_position(p + right * (BODY_SPAN * b->radius())) * u;
    const float px = glm::length(edge - s);
    const float sc = score(glm::length(s - view * 0.5f), view.y, px);
    if (!best || sc > best->score) best = PhotoSubject{b, stars_for(sc), px, sc};
  }
  return best;
}

// ==== entering and leaving ====

eng::Control* GardenPhoto::_interface() {
  return interface_layer.get();
}

void GardenPhoto::_enter_photo() {
  // A second entry would clear _hidden, and the parts hidden by the first would then not be shown
  // again on leaving.
  if (_photo_mode || _g._catch_bug.get()) return;
  _photo_mode = true;
  _hidden.clear();
  eng::Control* ui = _interface();
  if (ui)
    for (size_t i = 0; i < ui->child_control_count(); ++i) {
      eng::Control* c = ui->child_control(i);
      if (!c->is_visible()) continue;  // a closed popup layer stays closed afterwards
      c->hide();
      _hidden.emplace_back(c);
    }
  if (_g._net_pivot) _g._net_pivot->set_visible(false);
  // The message is set before the layer is built, since the pill takes its first text from it. The
  // layer itself comes after the hiding loop, which would otherwise hide it along with its
  // siblings.
  _message = _g.gs().text().t("photo_hint");
  if (ui) _build_layer(ui);
}

void GardenPhoto::_build_layer(eng::Control* parent) {
  eng::Control* layer = UI::full_layer(parent, "PhotoLayer");
  _layer = eng::Weak<eng::Control>(layer);
  layer
      ->add<eng::CustomDraw>([](eng::DrawList& dl, glm::vec2 size) {
        const glm::vec2 lo = size * FRAME_AT, hi = lo + size * FRAME_SIZE;
        const glm::vec4 leg{1.0f, 1.0f, 1.0f, 0.9f};
        for (const glm::vec2 c : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
          // Both legs point into the frame: right and down from the top left corner, left and up
          // from the bottom right. Exact comparison works here because the corner coordinates are
          // copies of lo and hi.
          const float sx = c.x == lo.x ? 1.0f : -1.0f, sy = c.y == lo.y ? 1.0f : -1.0f;
          const glm::vec2 pts[3] = {c + glm::vec2(0.0f, sy * LEG), c,
                                    c + glm::vec2(sx * LEG, 0.0f)};
          dl.draw_polyline(pts, leg, LEG_W, false, eng::LineJoin::Miter, true);
        }
        dl.draw_disc(size * 0.5f, DOT_R, {1.0f, 1.0f, 1.0f, 0.8f});
      })
      ->set_anchors(0.0f, 0.0f, 1.0f, 1.0f);

  eng::Control* safe = UI::safe_root(layer);
  auto* top = safe->add<eng::HBoxContainer>(16.0f);
  top->set_name("PhotoTop");
  top->set_mouse_filter(eng::MouseFilter::Ignore);
  top->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
  top->set_offsets(UI::PAD, TOP_GAP, -UI::PAD, TOP_GAP + BACK_SIDE);
  auto* back = top->add_child(UI::button("", "glass", 26.0f, {BACK_SIDE, BACK_SIDE}, "close"));
  back->set_name("PhotoBack");
  back->pressed.connect(back, [this] { _exit_photo(); });
  auto* pill = top->add_child(UI::pill("camera", _message));
  pill->set_name("PhotoMessage");
  _pill = eng::Weak<eng::Control>(pill);

  const TextSource& tx = _g.gs().text();
  auto* col = safe->add_child(UI::action("camera", tx.t("shutter"), "primary"));
  col->set_name("Shutter");
  col->set_h_size_flags(0);
  col->set_anchors(1.0f, 0.5f, 1.0f, 0.5f);
  // The box hangs on the middle of the right edge, 160 wide and 180 high. It runs from 70 above
  // the middle to 110 below, so its top 140 units are centred on that line.
  col->set_offsets(-UI::PAD - SHUTTER - 20.0f, -SHUTTER / 2.0f, -UI::PAD, SHUTTER / 2.0f + 40.0f);
  if (auto* b = col->meta_control_as<eng::Button>("button")) {
    b->set_custom_minimum_size({SHUTTER, SHUTTER});
    (void)UI::_style_button(b, "primary", SHUTTER / 2.0f, 0.0f);
    b->pressed.connect(b, [this] {
      // One picture at a time: _shooting stays set from the choice of the subject until the pixels
      // are read.
      if (!_shooting) _g.start(_take_photo());
    });
  }
}

void GardenPhoto::_exit_photo() {
  if (!_photo_mode) return;
  _photo_mode = false;
  // The back button that leads here sits inside this layer, so the layer is hidden at once and
  // only queued for freeing.
  if (eng::Control* layer = _layer.get()) {
    layer->hide();
    layer->queue_free();
  }
  _layer = nullptr;
  _pill = nullptr;
  // Shows just what entering hid; parts freed in the meantime are skipped through their weak
  // handles.
  for (const eng::Weak<eng::Control>& c : _hidden)
    if (eng::Control* w = c.get()) w->show();
  _hidden.clear();
  if (_g._net_pivot) _g._net_pivot->set_visible(true);
}

// The text is stored even when there is no pill, so message() also answers without an interface.
void GardenPhoto::_say(const std::string& text) {
  _message = text;
  if (eng::Control* p = _pill.get()) UI::set_pill(p, text);
}

// ==== the shutter ====

std::optional<int64_t> GardenPhoto::_keep_photo(const std::string& type, int stars,
                                                const eng::Image& pic) {
  GameState& gs = _g.gs();
  const std::string file = photo_file(type);
  if (file.empty()) {
    eng::log_error("[garden] no photo file for the species id \"" + type + "\"");
    return std::nullopt;
  }
  // A picture with fewer stars than the stored one, or one taken with saving off, skips the write
  // but still goes to record_photo.
  if (keeps(gs.data.photos, type, stars) && gs.save_enabled) {
    const std::string& dir = gs.seams().paths.data_dir;
    if (dir.empty() || pic.empty() || !eng::make_dirs(eng::path_join(dir, DIR)) ||
        !pic.save_png(eng::path_join(dir, file))) {
      eng::log_error("[garden] the photo " + file + " could not be written");
      return std::nullopt;  // a picture that is not on disk is neither recorded nor paid
    }
  }
  return gs.record_photo(type, stars, file);
}

eng::Task GardenPhoto::_take_photo() {
  const std::optional<PhotoSubject> subject = _photo_subject();
  if (!subject) {
    _say(_g.gs().text().t("photo_none"));
    co_return;
  }
  _shooting = true;
  // Type, stars and size are copied before the wait, because the creature may be freed during it.
  // The rating is therefore the one at the press of the shutter.
  const std::string type = subject->bug->type;
  const int stars = subject->stars;
  const float px = subject->px;
  eng::Weak<Bug3D> bug(subject->bug);
  glm::vec2 at = _g.cam()->unproject_position(GardenScene::_bug_point(*subject->bug));

  // The picture without the viewfinder: the shutter and the back button are gone meanwhile.
  if (eng::Control* l = _layer.get()) l->hide();
  eng::SubView* sub = sub_view_of(&_g);
  if (wait_drawn)
    co_await wait_drawn();
  else if (sub)
    co_await wait_signal(sub->frame_drawn);
  else
    co_await wait_signal(eng::window_view().frame_finished);
  // The source matches the wait above: the SubView's image when the garden is drawn in one,
  // otherwise the window's pixels. A set grab overrides both.
  const eng::Image shot = grab ? grab() : sub ? sub->image() : eng::window_view().read_pixels();
  if (eng::Control* l = _layer.get()) l->show();
  _shooting = false;

  // The creature may have moved while the frame was awaited, so its place is read again; if it is
  // gone, the place from the press is used.
  if (Bug3D* b = bug.get()) at = _g.cam()->unproject_position(GardenScene::_bug_point(*b));
  const glm::vec2 view = _g.cam()->view_size;
  if (shot.empty() || view.x <= 0.0f || view.y <= 0.0f) {
    eng::log_error("[garden] no picture of the view to keep");
    _say(_g.gs().text().t("photo_failed"));
    co_return;
  }
  // Converts view pixels to image pixels, which can differ in size: (640, 360) in a 1280 by 720
  // view is (1280, 720) in a 2560 by 1440 image.
  const glm::vec2 in_image =
      at * glm::vec2(float(shot.width()) / view.x, float(shot.height()) / view.y);
  const CropSquare sq = crop_square(in_image, px, {shot.width(), shot.height()});
  const eng::Image pic =
      shot.crop(sq.x, sq.y, sq.side, sq.side).scaled_bilinear(PHOTO_SIDE, PHOTO_SIDE);

  const std::optional<int64_t> reward = _keep_photo(type, stars, pic);
  if (!reward) {
    _say(_g.gs().text().t("photo_failed"));
    co_return;
  }
  if (Audio* audio = Audio::instance_or_null()) audio->play("click", 0.0f, 1.6f);
  _flash();
  const TextSource& tx = _g.gs().text();
  std::string text = Loc::format(tx.t("photo_taken"), {tx.t(type), star_text(stars)});
  if (*reward > 0) text += Loc::format("  ·  +%d coin", {*reward});
  _say(text);
}

// The flash is a child of the photo layer, so leaving the mode takes it away too. The tween's
// callbacks hold it weakly for that reason, and the last one frees it after the fade.
void GardenPhoto::_flash() {
  eng::Control* layer = _layer.get();
  if (!layer) return;
  auto* flash = layer->add<eng::CustomDraw>([](eng::DrawList& dl, glm::vec2 size) {
    dl.draw_rect({{0.0f, 0.0f}, size}, {1.0f, 1.0f, 1.0f, 1.0f});
  });
  flash->set_name("Flash");
  flash->set_anchors(0.0f, 0.0f, 1.0f, 1.0f);
  flash->set_modulate({1.0f, 1.0f, 1.0f, FLASH_ALPHA});
  eng::Weak<eng::Control> w(flash);
  auto tw = flash->create_tween();
  tw->tween_float(
      [w](float a) {
        if (eng::Control* c = w.get()) c->set_modulate({1.0f, 1.0f, 1.0f, a});
      },
      FLASH_ALPHA, 0.0f, FLASH_FADE);
  tw->tween_callback([w] {
    if (eng::Control* c = w.get()) c->queue_free();
  });
}

}  // namespace glim

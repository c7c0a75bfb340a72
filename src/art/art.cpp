// The studio service: fonts, lookups, start-up and the waits callers use.
#include "art/art.h"

#include <algorithm>

#include "art/art_canvas_view.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/gl_context.h"
#include "engine/scene/node3d.h"
#include "engine/scene/weak.h"
#include "engine/ui/ui_text.h"
#include "services/device.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {
Art*& current() {
  static Art* art = nullptr;
  return art;
}
}  // namespace

Art::Art() : eng::Node("Art") {
  if (!current()) current() = this;
  // The studio keeps working while the game is paused.
  set_process_mode(eng::ProcessMode::Always);
}

Art::~Art() {
  if (current() == this) current() = nullptr;
}

Art* Art::instance() {
  return current();
}

// --- fonts ---------------------------------------------------------------------------------

bool Art::start(Loc* loc) {
  REFUSE_IF(_started, false, "[art] the studio was started already");
  _started = true;
  const std::string file = eng::resource_path(UI_FONT);
  auto regular = eng::Font::create(file, WEIGHT_REGULAR);
  auto semibold = eng::Font::create(file, WEIGHT_SEMIBOLD);
  auto bold = eng::Font::create(file, WEIGHT_BOLD);
  const bool fonts = regular && semibold && bold;
  if (fonts) {
    font_regular = std::move(regular);
    font_semibold = std::move(semibold);
    font_bold = std::move(bold);
    // Until a language says otherwise, the CJK subsets stand behind the Latin font.
    std::vector<std::string> cjk;
    for (const auto& [code, path] : Loc::CJK_FONTS)
      cjk.push_back(eng::resource_path(std::string(path)));
    for (const auto& font : _fonts()) font->set_fallback_paths(cjk);
    // Every control that names no font of its own draws in the regular weight.
    eng::set_ui_default_font(font_regular);
  } else {
    eng::log_error("[art] cannot read the interface font " + file +
                   "; the engine's default font stays");
  }
  // The atlases and the adult photos start side by side at the end of this frame.
  if (is_inside_tree()) {
    call_deferred([this] { (void)eng::Node::start(_atlas_bake()); });
  }
  if (loc) loc->apply_font();
  if (is_inside_tree()) {
    call_deferred([this] { (void)eng::Node::start(_adult_run()); });
  } else {
    eng::log_info("[art] the studio is not in the tree: no photos or atlases are made");
  }
  return fonts;
}

std::vector<std::shared_ptr<eng::Font>> Art::_fonts() const {
  return {font_regular, font_semibold, font_bold};
}

void Art::set_fonts(const std::string& base, const std::vector<std::string>& fallbacks) {
  std::vector<std::string> files;
  files.reserve(fallbacks.size());
  for (const std::string& f : fallbacks) files.push_back(eng::resource_path(f));
  const std::string base_file = eng::resource_path(base);
  // One face for the three weights; each font keeps its own weight setting.
  std::shared_ptr<eng::FontFace> face = eng::FontFace::load(base_file);
  if (!face) eng::log_error("[art] cannot read the font " + base_file + "; the previous one stays");
  for (const auto& font : _fonts()) {
    if (!font) continue;
    if (face) font->set_base(face);
    font->set_fallback_paths(files);
  }
}

void Art::set_text_locale(const std::string& code) {
  eng::set_text_locale(code);
}

// --- lookups -------------------------------------------------------------------------------

eng::TexRef Art::photo(std::string_view type, Stage stage) const {
  if (stage != Stage::adult) {
    std::string key(type);
    key += '/';
    key += name_of(stage);
    if (auto it = photos.find(key); it != photos.end()) return it->second;
  }
  if (auto it = photos.find(std::string(type)); it != photos.end()) return it->second;
  return {};
}

eng::TexRef Art::decor_photo(std::string_view key) const {
  auto it = decor_photos.find(std::string(key));
  return it == decor_photos.end() ? eng::TexRef{} : it->second;
}

eng::TexRef Art::sticker(std::string_view type) const {
  auto it = stickers.find(std::string(type));
  return it == stickers.end() ? eng::TexRef{} : it->second;
}

eng::TexRef Art::_keep(const std::string& key, eng::Image image) {
  if (on_picture) on_picture(key, image);
  std::shared_ptr<eng::CanvasImage> pic = canvas_image(image, true);
  eng::TexRef ref = eng::TexRef::of(*pic);
  _pictures[key] = std::move(pic);
  return ref;
}

// --- waits ---------------------------------------------------------------------------------

eng::Task Art::ensure() {
  if (ready_done) co_return;
  co_await eng::signal(photos_ready);
}

eng::Task Art::await_photos(eng::Node3D* scene, bool stages) {
  if (ready_done && (stages_done || !stages)) co_return;
  eng::Weak<eng::Node3D> weak(scene);
  const bool shown = scene && scene->visible();
  if (scene) scene->set_visible(false);
  co_await ensure();
  if (stages && !stages_done) co_await eng::signal(stages_ready);
  if (eng::Node3D* s = weak.get()) s->set_visible(shown);
}

eng::Task Art::ensure_decor() {
  if (decor_done) co_return;
  if (!_decor_started) {
    _decor_started = true;
    call_deferred([this] { (void)eng::Node::start(_decor_run()); });
  }
  co_await eng::signal(decor_ready);
}

std::vector<std::string> Art::_sticker_order() const {
  std::vector<std::string> found, other;
  auto kept = [this](std::string_view type) {
    if (is_found) return is_found(type);
    GameState* gs = GameState::instance_or_null();
    return gs && gs->data.found.count(std::string(type)) > 0;
  };
  for (std::string_view t : BugDB::TYPES) (kept(t) ? found : other).emplace_back(t);
  found.insert(found.end(), other.begin(), other.end());
  return found;
}

eng::Task Art::ensure_stickers() {
  while (_sticker_busy) co_await eng::signal(_stickers_idle);
  bool missing = false;
  for (std::string_view t : BugDB::TYPES) missing = missing || !stickers.count(std::string(t));
  if (!missing) {
    // Nothing to make: the run ends at once.
    _stickers_idle.emit();
    co_return;
  }
  _sticker_busy = true;
  // The run belongs to the service, so a caller that goes away mid-run cannot leave it half
  // done; this caller waits for its end.
  (void)eng::Node::start(_sticker_run());
  if (_sticker_busy) co_await eng::signal(_stickers_idle);
}

bool Art::_low() {
  const Device* d = Device::instance_or_null();
  return d && d->low();
}

}  // namespace glim

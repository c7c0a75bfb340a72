#include "art/art.h"

#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/ui/ui_text.h"

namespace glim {

namespace {
Art*& current() {
  static Art* art = nullptr;
  return art;
}
}  // namespace

Art::Art() {
  if (!current()) current() = this;
}

Art::~Art() {
  if (current() == this) current() = nullptr;
}

Art* Art::instance() {
  return current();
}

bool Art::start(Loc* loc) {
  const std::string file = eng::resource_path(UI_FONT);
  auto regular = eng::Font::create(file, WEIGHT_REGULAR);
  auto semibold = eng::Font::create(file, WEIGHT_SEMIBOLD);
  auto bold = eng::Font::create(file, WEIGHT_BOLD);
  if (!regular || !semibold || !bold) {
    eng::log_error(std::string("[art] cannot read the interface font ") + file);
    return false;
  }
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
  if (loc) loc->apply_font();
  return true;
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

eng::TexRef Art::photo(std::string_view type, std::string_view stage) const {
  if (stage != "adult") {
    std::string key(type);
    key += '/';
    key += stage;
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

}  // namespace glim

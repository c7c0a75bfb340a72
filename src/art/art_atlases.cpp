/*
 * Keeps one shared pair of atlases behind a single _ready flag. publish() stores textures, cell
 * tables and their owner before it raises the flag and emits, so a listener can look up cells at
 * once. reset() empties everything and lets the next publish() through.
 */
#include "art/art_atlases.h"

#include <utility>

#include "engine/core/log.h"

namespace glim {

ArtAtlases& ArtAtlases::instance() {
  static ArtAtlases atlases;
  return atlases;
}

// Leaves out untouched on a miss, so callers must test the result before they use the rectangle.
bool ArtAtlases::_cell(const Rects& rects, std::string_view name, eng::Rect2& out) {
  auto it = rects.find(name);
  if (it == rects.end()) return false;
  out = it->second;
  return true;
}

bool ArtAtlases::icon_cell(std::string_view name, eng::Rect2& out) const {
  return _ready && _cell(_icon_rects, name, out);
}

bool ArtAtlases::food_cell(std::string_view kind, eng::Rect2& out) const {
  return _ready && _cell(_food_rects, kind, out);
}

bool ArtAtlases::publish(const eng::TexRef& icon_atlas, Rects icon_rects,
                         const eng::TexRef& food_atlas, Rects food_rects,
                         std::shared_ptr<const void> keep_alive) {
  // Both checks come before the first assignment: a refused call changes nothing.
  REFUSE_IF(_ready, false, "[art] the atlases were published already");
  REFUSE_IF(!icon_atlas.valid() || !food_atlas.valid(), false, "[art] an atlas texture is empty");
  _icon_atlas = icon_atlas;
  _icon_rects = std::move(icon_rects);
  _food_atlas = food_atlas;
  _food_rects = std::move(food_rects);
  _keep_alive = std::move(keep_alive);
  _ready = true;
  atlases_ready.emit();
  return true;
}

void ArtAtlases::reset() {
  _icon_atlas = eng::TexRef();
  _icon_rects.clear();
  _food_atlas = eng::TexRef();
  _food_rects.clear();
  _keep_alive.reset();
  _ready = false;
}

}  // namespace glim

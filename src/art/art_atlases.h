// Does: holds the icon atlas and the food atlas once the art studio has baked them, answers
//   which cell of an atlas shows a name, and announces the atlases once with atlases_ready.
// Does not: bake anything (the studio draws the pictures and publishes them here), make or
//   free GL objects (the publisher hands over whatever keeps the textures alive).
// Needs: the main thread. One instance, ArtAtlases::instance(); tests call reset() after use.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/geometry.h"
#include "engine/core/signal.h"

namespace glim {

class ArtAtlases {
 public:
  // Name -> the cell of the atlas that shows it, in the atlas's pixels.
  using Rects = std::map<std::string, eng::Rect2, std::less<>>;

  static ArtAtlases& instance();

  // Empty (not valid) until published.
  const eng::TexRef& icon_atlas() const { return _icon_atlas; }
  const Rects& icon_rects() const { return _icon_rects; }
  const eng::TexRef& food_atlas() const { return _food_atlas; }
  const Rects& food_rects() const { return _food_rects; }
  // Both atlases exist.
  bool ready() const { return _ready; }

  // The cell of a name, or false while the atlas does not exist or has no cell for it.
  [[nodiscard]] bool icon_cell(std::string_view name, eng::Rect2& out) const;
  [[nodiscard]] bool food_cell(std::string_view kind, eng::Rect2& out) const;

  // Sets both atlases, then emits atlases_ready. Refused when they were published already
  // or a texture is not valid. `keep_alive` owns the textures (images or GL textures).
  [[nodiscard]] bool publish(const eng::TexRef& icon_atlas, Rects icon_rects,
                             const eng::TexRef& food_atlas, Rects food_rects,
                             std::shared_ptr<const void> keep_alive = nullptr);

  // Forgets the atlases (tests, and a lost GL context before a new bake); connections stay.
  void reset();

  // Fires once, after publish() has set everything.
  eng::Signal<> atlases_ready;

 private:
  static bool _cell(const Rects& rects, std::string_view name, eng::Rect2& out);

  eng::TexRef _icon_atlas;
  Rects _icon_rects;
  eng::TexRef _food_atlas;
  Rects _food_rects;
  std::shared_ptr<const void> _keep_alive;
  bool _ready = false;
};

}  // namespace glim

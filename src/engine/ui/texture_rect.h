// A picture in a rectangle: stretched, kept whole and centred with its aspect, or
// covering the rectangle with its aspect kept (cropped at the long sides).
#pragma once

#include <memory>

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_material.h"
#include "engine/ui/control.h"

namespace eng {

class TextureRect : public Control {
 public:
  enum class Stretch { Scale, KeepCentered, KeepAspectCentered, KeepAspectCovered };

  TextureRect();

  // `keep_alive` holds whatever owns the texture (an image, a render target) as long as
  // the rectangle shows it.
  void set_texture(const TexRef& tex, std::shared_ptr<const void> keep_alive = nullptr);
  void set_image(std::shared_ptr<CanvasImage> image);
  const TexRef& texture() const { return _tex; }
  void set_stretch(Stretch s);
  Stretch stretch() const { return _stretch; }
  // With this on, the picture's own size (in units, one per pixel) is the minimum size.
  void set_use_texture_size(bool on);

  // Draws the picture through a material (a silhouette, say). The material sees the
  // picture as its TEXTURE over the destination rectangle (cover crops are not applied).
  void set_material(std::shared_ptr<CanvasMaterial> m) {
    _material = std::move(m);
    queue_redraw();
  }
  const std::shared_ptr<CanvasMaterial>& material() const { return _material; }

  // Destination and source rectangles for a picture of size `tex` drawn in `box`.
  static void fit(Stretch s, glm::vec2 tex, glm::vec2 box, Rect2& dst, Rect2& src);

 protected:
  glm::vec2 _content_minimum_size() override;
  void _draw(DrawList& dl) override;

 private:
  TexRef _tex;
  std::shared_ptr<const void> _keep;
  std::shared_ptr<CanvasMaterial> _material;
  Stretch _stretch = Stretch::KeepAspectCovered;
  bool _use_size = false;
};

}  // namespace eng

// Does: the moving picture behind the main menu: the daypart's picture covering the screen,
//   breathing in and out (scale 1 to 1.08 and back over 56 s, sine-eased, about 50 % / 42 %
//   of its size) and swaying sideways (sin(0.05 t) x 14 px), with dust motes by day and
//   blinking fireflies at dusk and night, already spread over the screen when it opens.
// Does not: take input, read the game state beyond the daypart, or follow a daypart change
//   (the picture and the particle area are fixed when it is made; only the cover fit and
//   the zoom centre follow a resize). A missing picture becomes a soft gradient of the
//   daypart's colours, logged once per daypart.
// Needs: the main thread; a parent layer at order -1 of the interface root.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/canvas/canvas_image.h"
#include "engine/ui/control.h"
#include "engine/ui/particles_2d.h"
#include "engine/ui/texture_rect.h"
#include "state/rule_kinds.h"

namespace glim {

class MenuBackdrop : public eng::Control {
 public:
  static constexpr int LAYER = -1;
  static constexpr const char* PICTURE = "assets/menu/menu_%s.jpg";
  static constexpr float ZOOM = 1.08f;
  static constexpr double ZOOM_HALF = 28.0;  // seconds from one end of the zoom to the other
  static constexpr float SWAY_PX = 14.0f;
  static constexpr float SWAY_RATE = 0.05f;  // radians per second
  static constexpr glm::vec2 PIVOT{0.5f, 0.42f};
  static constexpr float PRESIM = 10.0f;  // seconds

  // What the particles of a daypart look like.
  struct Motes {
    int count;
    float lifetime;
    glm::vec4 color;
    float speed_min, speed_max;
    float scale_min, scale_max;
    bool blink;
  };
  static Motes motes_for(Daypart part);

  // `screen`: the visible size at opening (interface units); the particle area follows it.
  MenuBackdrop(Daypart part, glm::vec2 screen);

  Daypart daypart() const { return _part; }
  // The picture's path for a daypart.
  static std::string picture_path(Daypart part);
  // Zoom and sway at a time since opening.
  static float zoom_at(double t);
  static float sway_at(double t);
  // The 32 x 32 soft dot (the colour fading to nothing at the edge).
  static std::shared_ptr<eng::CanvasImage> soft_dot(glm::vec4 color);
  // The stand-in for a missing picture: the daypart's sky-to-ground gradient.
  static std::shared_ptr<eng::CanvasImage> gradient_for(Daypart part);

  eng::TextureRect* picture() const { return _picture; }
  eng::Particles2D* particles() const { return _particles; }
  bool picture_loaded() const { return _loaded; }
  double elapsed() const { return _t; }

  // Advances the zoom and the sway (the frame step calls it; tests may too).
  void advance(double dt);

 protected:
  void _ui_process(double dt) override { advance(dt); }

 private:
  void _place_picture();

  Daypart _part;
  double _t = 0.0;
  bool _loaded = false;
  eng::TextureRect* _picture = nullptr;
  eng::Particles2D* _particles = nullptr;
  std::shared_ptr<eng::CanvasImage> _image;
};

}  // namespace glim

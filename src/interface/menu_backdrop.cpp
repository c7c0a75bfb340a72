#include "interface/menu_backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/image.h"

namespace glim {

namespace {

// Sky at the top, ground at the bottom: what the daypart's picture would roughly show.
struct Gradient {
  glm::vec4 top, middle, bottom;
};

// Day leaves the switch and shares the last return, which also covers a value outside the
// enumerators.
Gradient gradient_colours(Daypart part) {
  switch (part) {
    case Daypart::dusk:
      return {{0.42f, 0.3f, 0.46f, 1}, {0.93f, 0.58f, 0.38f, 1}, {0.16f, 0.17f, 0.1f, 1}};
    case Daypart::night:
      return {{0.04f, 0.06f, 0.14f, 1}, {0.1f, 0.15f, 0.26f, 1}, {0.03f, 0.06f, 0.05f, 1}};
    case Daypart::day:
      break;
  }
  return {{0.56f, 0.76f, 0.9f, 1}, {0.86f, 0.9f, 0.78f, 1}, {0.3f, 0.48f, 0.22f, 1}};
}

// Maps 0..1 to 0..255 with rounding, so 0.2 gives 51. The clamp comes before the narrowing cast:
// 1.2 gives 306, which is held at 255 instead of wrapping to 50.
uint8_t byte(float v) {
  return uint8_t(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

}  // namespace

// The initialisers are positional, so their order must match the fields of Motes. Dusk and night
// share one set, the only one that blinks.
MenuBackdrop::Motes MenuBackdrop::motes_for(Daypart part) {
  if (part == Daypart::day)
    return {26, 9.0f, {1.0f, 0.98f, 0.85f, 0.7f}, 6, 18, 0.15f, 0.35f, false};
  return {22, 6.0f, {0.85f, 1.0f, 0.45f, 1.0f}, 4, 14, 0.3f, 0.6f, true};
}

std::string MenuBackdrop::picture_path(Daypart part) {
  return "assets/menu/menu_" + std::string(name_of(part)) + ".jpg";
}

// At t = 0 the cosine is 1 and the scale is 1.0; at t = ZOOM_HALF it is -1 and the scale is ZOOM.
// The full cycle lasts 2 * ZOOM_HALF.
float MenuBackdrop::zoom_at(double t) {
  // Up over ZOOM_HALF seconds and down again, each half sine-eased: one cosine wave.
  const double phase = std::cos(std::numbers::pi * t / ZOOM_HALF);
  return float(1.0 + (ZOOM - 1.0) * 0.5 * (1.0 - phase));
}

float MenuBackdrop::sway_at(double t) {
  return float(std::sin(SWAY_RATE * t)) * SWAY_PX;
}

std::shared_ptr<eng::CanvasImage> MenuBackdrop::soft_dot(glm::vec4 color) {
  constexpr int N = 32;
  auto img = std::make_shared<eng::CanvasImage>(N, N, eng::CanvasImage::Format::RGBA8);
  const float c = N * 0.5f;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // From the centre (full) to the middle of the right edge (nothing).
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      // Corners lie beyond the radius: pixel (0, 0) has d of about 1.37, so the clamp is what
      // keeps its alpha from going negative.
      const float a = color.a * std::clamp(1.0f - d, 0.0f, 1.0f);
      uint8_t* p = img->data() + (size_t(y) * N + size_t(x)) * 4;
      p[0] = byte(color.r);
      p[1] = byte(color.g);
      p[2] = byte(color.b);
      p[3] = byte(a);
    }
  img->mark_changed();
  return img;
}

std::shared_ptr<eng::CanvasImage> MenuBackdrop::gradient_for(Daypart part) {
  constexpr int W = 16, H = 128;
  const Gradient g = gradient_colours(part);
  auto img = std::make_shared<eng::CanvasImage>(W, H, eng::CanvasImage::Format::RGBA8);
  // Dividing by H - 1 makes the last row exactly the bottom colour. Rows 0 to 69 blend top to
  // middle and rows 70 to 127 middle to bottom; both formulas give the middle colour at 0.55, so
  // there is no seam.
  for (int y = 0; y < H; ++y) {
    const float f = float(y) / float(H - 1);
    // The horizon sits a little below the middle, where the zoom centre is.
    const glm::vec4 c = f < 0.55f ? glm::mix(g.top, g.middle, f / 0.55f)
                                  : glm::mix(g.middle, g.bottom, (f - 0.55f) / 0.45f);
    for (int x = 0; x < W; ++x) {
      uint8_t* p = img->data() + (size_t(y) * W + size_t(x)) * 4;
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = 255;
    }
  }
  img->mark_changed();
  return img;
}

MenuBackdrop::MenuBackdrop(Daypart part, glm::vec2 screen) : _part(part) {
  set_name("MenuBackdrop");
  set_mouse_filter(eng::MouseFilter::Ignore);
  set_anchors_preset(eng::LayoutPreset::FullRect);
  // Zoom and sway push the picture past the layer's bounds, and motes are born outside them too.
  set_clip_children(true);

  // 1. The picture, or the daypart's gradient when it is missing.
  const std::string path = picture_path(part);
  eng::Image file = eng::Image::load(eng::resource_path(path));
  if (!file.empty()) {
    _image = std::make_shared<eng::CanvasImage>(file.width(), file.height(),
                                                eng::CanvasImage::Format::RGBA8);
    // The buffer is sized from width and height at four bytes a pixel, so the loaded data must be
    // RGBA8 of that same size.
    std::copy(file.data().begin(), file.data().end(), _image->data());
    _image->mark_changed();
    _loaded = true;
  } else {
    // Static, so the log line appears once per daypart for the whole process, however often the
    // backdrop is rebuilt.
    static std::set<Daypart> told;
    if (told.insert(part).second)
      eng::log_info("[interface] no menu picture " + path + ": a gradient stands in");
    _image = gradient_for(part);
  }
  _picture = add<eng::TextureRect>();
  _picture->set_name("Picture");
  _picture->set_mouse_filter(eng::MouseFilter::Ignore);
  _picture->set_stretch(eng::TextureRect::Stretch::KeepAspectCovered);
  _picture->set_image(_image);
  _picture->set_anchors_preset(eng::LayoutPreset::FullRect);
  // The zoom centre follows the picture's size.
  _picture->resized.connect(_picture, [this] { _place_picture(); });

  // 2. The particles, over a rectangle slightly larger than the screen.
  const Motes m = motes_for(part);
  _particles = add<eng::Particles2D>();
  _particles->set_name("Motes");
  _particles->set_mouse_filter(eng::MouseFilter::Ignore);
  _particles->set_anchors_preset(eng::LayoutPreset::FullRect);
  _particles->amount = m.count;
  _particles->lifetime = m.lifetime;
  // Starts 5% of the screen before the origin and ends 5% past the far side: a width of 1000 gives
  // -50 to 1050.
  _particles->emission_rect = eng::Rect2(screen * 0.5f - screen * 0.55f, screen * 1.1f);
  _particles->direction = glm::normalize(glm::vec2(0.3f, -1.0f));
  _particles->spread_degrees = 60.0f;
  _particles->gravity = glm::vec2(0.0f);
  _particles->speed_min = m.speed_min;
  _particles->speed_max = m.speed_max;
  _particles->scale_min = m.scale_min;
  _particles->scale_max = m.scale_max;
  _particles->radius = 16.0f;
  // The dot's texture already carries the mote colour, so the tint stays white.
  _particles->color = glm::vec4(1.0f);
  if (m.blink)
    _particles->alpha_curve = {{0.0f, 0.0f},  {0.25f, 1.0f}, {0.45f, 0.15f},
                               {0.55f, 0.9f}, {0.8f, 1.0f},  {1.0f, 0.0f}};
  auto dot = soft_dot(m.color);
  _particles->set_texture(eng::TexRef::of(*dot), dot);
  _particles->set_seed(uint64_t(part) * 7919u + 17u);
  // Comes after the settings and the seed, because the motes simulated ahead depend on them.
  _particles->preprocess(PRESIM);

  set_ui_processing(true);
  _place_picture();
}

void MenuBackdrop::advance(double dt) {
  _t += dt;
  _place_picture();
}

void MenuBackdrop::_place_picture() {
  if (!_picture) return;
  // The picture fills the layer by its anchors; the sway shifts both its edges.
  const float sway = sway_at(_t);
  // Both edges take the same offset, so the picture moves without changing width.
  if (_picture->offset(eng::SIDE_LEFT) != sway) {
    _picture->set_offset(eng::SIDE_LEFT, sway);
    _picture->set_offset(eng::SIDE_RIGHT, sway);
  }
  // The pivot is in pixels of the current size, so it is worked out again on each call; a stale
  // one would shift the zoom centre after a resize.
  _picture->set_pivot(_picture->size() * PIVOT);
  const float z = zoom_at(_t);
  _picture->set_scale({z, z});
}

}  // namespace glim

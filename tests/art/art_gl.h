// GL fixture for the code-drawn pictures: the canvas fixture plus grounds and inks, sheets
// saved where a person looks at them, a control recorded on its own, and an icon atlas
// baked the way the art studio lays it out.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "art/art_atlases.h"
#include "art/icon.h"
#include "engine/canvas/gl_fixture.h"
#include "engine/core/files.h"

namespace glim::test {

inline const glm::vec4 PAPER{0.97f, 0.95f, 0.89f, 1.0f};
inline const glm::vec4 INK{0.16f, 0.2f, 0.17f, 1.0f};
inline const glm::vec4 DARK{0.13f, 0.27f, 0.18f, 1.0f};

struct BakedAtlas {
  std::shared_ptr<eng::CanvasImage> image;
  ArtAtlases::Rects rects;
};

class ArtGlTest : public eng::test::GlTest {
 protected:
  void TearDown() override { ArtAtlases::instance().reset(); }

  // Sum of darkening below the paper: ink marks drawn on PAPER.
  float dark(int x0, int y0, int x1, int y1) const {
    const float ground = (PAPER.r + PAPER.g + PAPER.b) / 3.0f;
    float s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) s += std::max(ground - lum(x, y) - 0.02f, 0.0f);
    return s;
  }

  // Sum of luminance above the darkest pixel of the area: light marks on a dark ground.
  float light(int x0, int y0, int x1, int y1) const {
    float low = 1;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) low = std::min(low, lum(x, y));
    float s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) s += std::max(lum(x, y) - low - 0.1f, 0.0f);
    return s;
  }

  void save_as(const std::string& path) const { EXPECT_TRUE(image.save_png(path)) << path; }

  // A part of the picture scaled up by a whole factor (nearest pixel), under
  // build/test_pictures/art.
  void save_zoomed(int x0, int y0, int w, int h, int f, const std::string& name) const {
    eng::Image part = image.crop(x0, y0, w, h);
    eng::Image big(part.width() * f, part.height() * f);
    for (int y = 0; y < big.height(); ++y)
      for (int x = 0; x < big.width(); ++x) big.set_pixel(x, y, part.pixel(x / f, y / f));
    std::string dir = std::string(GLIM_ROOT_DIR) + "/build/test_pictures/art";
    EXPECT_TRUE(eng::make_dirs(dir)) << dir;
    EXPECT_TRUE(big.save_png(dir + "/" + name + ".png")) << name;
  }

  // Records one control (with its position) as the interface root would.
  static void record_alone(eng::Control& c, eng::DrawList& dl) { c._record(dl, glm::vec4(1.0f)); }

  // The icons drawn white into cells of `cell` px, `per_row` to a row, on a transparent
  // ground; read back with straight alpha and mipmapped, as the studio publishes them.
  BakedAtlas bake_icon_atlas(int cell = 128, int per_row = 8) {
    int rows = (Icon::COUNT + per_row - 1) / per_row;
    make_target(per_row * cell, rows * cell, glm::vec4(0.0f));
    eng::DrawList dl;
    BakedAtlas out;
    for (int i = 0; i < Icon::COUNT; ++i) {
      eng::Rect2 r(float((i % per_row) * cell), float((i / per_row) * cell), float(cell),
                   float(cell));
      auto icon = Icon::make(Icon::NAMES[size_t(i)], float(cell));
      icon->set_bake(true);
      icon->_place(r);
      record_alone(*icon, dl);
      out.rects[std::string(Icon::NAMES[size_t(i)])] = r;
    }
    draw(dl);
    out.image = std::make_shared<eng::CanvasImage>(image.width(), image.height(),
                                                   eng::CanvasImage::Format::RGBA8);
    uint8_t* dst = out.image->data();
    const std::vector<uint8_t>& src = image.data();
    for (size_t p = 0; p + 3 < src.size(); p += 4) {
      int a = src[p + 3];
      for (int c = 0; c < 3; ++c)
        dst[p + size_t(c)] = a ? uint8_t(std::min(255, (src[p + size_t(c)] * 255 + a / 2) / a)) : 0;
      dst[p + 3] = uint8_t(a);
    }
    out.image->mipmaps = true;
    out.image->mark_changed();
    return out;
  }
};

}  // namespace glim::test

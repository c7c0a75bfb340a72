// The line icons on the GPU: the sheet of all of them to look at, strokes that stay inside
// their box, and the atlas cell drawing like the lines it was baked from.
#include <cmath>
#include <string>

#include "art/art_atlases.h"
#include "art/icon.h"
#include "art_gl.h"
#include "engine/canvas/draw_list.h"

namespace glim {
namespace {

using namespace test;

using eng::DrawList;
using eng::Rect2;

struct IconGl : test::ArtGlTest {};

TEST_F(IconGl, SheetOfEveryIconAtThreeSizesInTwoColours) {
  // Left half: dark ink on paper; right half: white on a dark leaf green.
  const int sizes[3] = {24, 48, 128};
  const int cols = 10;
  int half_w = 0, height = 0;
  int block_y[3];
  for (int i = 0; i < 3; ++i) {
    int cell = sizes[i] + sizes[i] / 3;
    half_w = std::max(half_w, cols * cell);
    block_y[i] = height;
    height += ((Icon::COUNT + cols - 1) / cols) * cell + 10;
  }
  make_target(2 * half_w, height, PAPER);
  DrawList dl;
  dl.draw_rect(Rect2(float(half_w), 0, float(half_w), float(height)), DARK);
  for (int side = 0; side < 2; ++side) {
    glm::vec4 col = side == 0 ? INK : glm::vec4(1.0f);
    for (int s = 0; s < 3; ++s) {
      int cell = sizes[s] + sizes[s] / 3;
      for (int i = 0; i < Icon::COUNT; ++i) {
        float x = float(side * half_w + (i % cols) * cell + sizes[s] / 6);
        float y = float(block_y[s] + (i / cols) * cell + sizes[s] / 6);
        Icon::paint(dl, Icon::NAMES[size_t(i)], Rect2(x, y, float(sizes[s]), float(sizes[s])), col);
      }
    }
  }
  draw(dl);
  save_as(std::string(ART_OUT_DIR) + "/icons.png");
  // The 24 px block blown up, to judge the small icons pixel by pixel.
  save_zoomed(0, 0, cols * 32, block_y[1], 4, "icons_24_ink");
  save_zoomed(half_w, 0, cols * 32, block_y[1], 4, "icons_24_white");
  // Every icon left ink in its cell at the smallest size, on both grounds.
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < Icon::COUNT; ++i) {
      int x = side * half_w + (i % cols) * 32 + 4, y = (i / cols) * 32 + 4;
      float ink_sum = side == 0 ? dark(x, y, x + 24, y + 24) : light(x, y, x + 24, y + 24);
      EXPECT_GT(ink_sum, 8.0f) << Icon::NAMES[size_t(i)] << " side " << side;
    }
}

TEST_F(IconGl, StrokesStayInsideTheirBox) {
  // Each icon at 48 px in the middle of a 96 px square: no ink beyond its box (the grid's
  // outer 2 units are its margin, so even the antialiased rim stays in).
  make_target(96, 96, PAPER);
  for (std::string_view name : Icon::NAMES) {
    make_target(96, 96, PAPER);
    DrawList dl;
    Icon::paint(dl, name, Rect2(24, 24, 48, 48), INK);
    draw(dl);
    float inside = dark(24, 24, 72, 72), all = dark(0, 0, 96, 96);
    EXPECT_GT(inside, 20.0f) << name;
    EXPECT_LT(all - inside, 0.5f) << name << " draws outside its box";
  }
}

TEST_F(IconGl, AtlasCellDrawsLikeTheLines) {
  // Bake an atlas the way the studio lays it out: 8 cells of 128 px per row, white lines.
  BakedAtlas atlas = bake_icon_atlas();
  ASSERT_TRUE(atlas.image);
  ArtAtlases::Rects food{{"leaf", Rect2(0, 0, 8, 8)}};
  ASSERT_TRUE(ArtAtlases::instance().publish(eng::TexRef::of(*atlas.image), atlas.rects,
                                             eng::TexRef::of(*atlas.image), food, atlas.image));

  const glm::vec4 tint(0.2f, 0.5f, 0.25f, 1.0f);
  for (float px : {48.0f, 96.0f}) {
    for (std::string_view name : {"leaf", "gear", "camera", "star", "coin", "sparkle"}) {
      int n = int(px) + 16;
      auto vec = Icon::make(name, px, tint);
      vec->_place(Rect2(8, 8, px, px));
      vec->set_bake(true);  // draws lines whatever the atlas
      auto cell = Icon::make(name, px, tint);
      cell->_place(Rect2(8, 8, px, px));
      ASSERT_TRUE(cell->draws_from_atlas());

      make_target(n, n, PAPER);
      DrawList a;
      record_alone(*vec, a);
      draw(a);
      eng::Image lines = image;
      make_target(n, n, PAPER);
      DrawList b;
      record_alone(*cell, b);
      EXPECT_EQ(b.batch_count(), 1u);
      draw(b);
      float mean = 0, ink_a = 0, ink_b = 0;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          glm::vec4 p = lines.pixel(x, y), q = image.pixel(x, y);
          mean += (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b)) / 3.0f;
          ink_a += 1.0f - (p.r + p.g + p.b) / 3.0f;
          ink_b += 1.0f - (q.r + q.g + q.b) / 3.0f;
        }
      mean /= float(n * n);
      EXPECT_LT(mean, 0.02f) << name << " at " << px;
      EXPECT_NEAR(ink_b, ink_a, 0.12f * ink_a) << name << " at " << px;
    }
  }
  ArtAtlases::instance().reset();
}

}  // namespace
}  // namespace glim

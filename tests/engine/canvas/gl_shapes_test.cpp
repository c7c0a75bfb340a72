// Canvas shapes drawn offscreen and probed: rounded boxes with shadows, one-sided borders,
// strokes, arcs, polygons, dashes, joins and caps, gradients and textured rectangles.
// Covers: engine/canvas/canvas_renderer.cpp, draw_list.cpp.
#include <cmath>

#include "engine/canvas/draw_list.h"
#include "gl_fixture.h"

namespace eng {
namespace {

using test::GlTest;
using test::Rgba;

const glm::vec4 WHITE{1, 1, 1, 1};
const glm::vec4 BLUE{0.1f, 0.3f, 0.9f, 1};

TEST_F(GlTest, RoundedBoxHasSmoothEdgesAndASoftShadow) {
  make_target(320, 200, WHITE);
  DrawList list;
  StyleBox box;
  box.set_bg(BLUE).set_radius(24);
  box.set_shadow({0, 0, 0, 0.6f}, 14, {0, 10});
  // Left edge at x = 60.5: pixel column 60 is half covered.
  list.draw_style_box(box, Rect2(60.5f, 40, 200, 100));
  draw(list);
  save("rounded_box");

  Rgba inside = at(160, 90);
  EXPECT_NEAR(inside.b, 230, 3);
  EXPECT_NEAR(inside.r, 26, 3);
  // Anti-aliased edge: the half-covered column mixes face and background.
  Rgba edge = at(60, 90);
  EXPECT_GT(edge.r, 60);
  EXPECT_LT(edge.r, 200);
  EXPECT_NEAR(at(61, 90).r, 26, 4);  // fully inside next to it
  // The corner is cut round: its very corner pixel shows the background (or the shadow).
  EXPECT_GT(at(62, 41).r, 150);
  // The shadow falls below (offset down), fades out with distance, and is faint above.
  float below_near = lum(160, 143), below_far = lum(160, 165), above = lum(160, 36);
  EXPECT_LT(below_near, 0.85f);
  EXPECT_GT(below_far, below_near + 0.1f);
  EXPECT_GT(above, 0.93f);
  EXPECT_NEAR(lum(160, 195), 1.0f, 0.01f);  // far away: untouched
  EXPECT_NEAR(lum(5, 5), 1.0f, 0.01f);
}

TEST_F(GlTest, BorderOnOneSideOnly) {
  make_target(200, 120, WHITE);
  DrawList list;
  StyleBox tab;
  tab.set_bg({0.1f, 0.6f, 0.2f, 1});
  tab.border_color = {0.9f, 0.1f, 0.1f, 1};
  tab.border = Sides(0, 0, 0, 8);
  tab.radius = CornerRadii(14, 14, 0, 0);  // rounded top corners only
  list.draw_style_box(tab, Rect2(20, 20, 160, 80));
  draw(list);
  save("border_bottom");
  Rgba face = at(100, 50), bottom = at(100, 96), left = at(21, 60), right = at(178, 60),
       top = at(100, 21);
  EXPECT_GT(face.g, 140);
  EXPECT_LT(face.r, 40);
  EXPECT_GT(bottom.r, 210);  // the bottom strip is the border colour
  EXPECT_LT(bottom.g, 40);
  for (Rgba c : {left, right, top}) EXPECT_LT(c.r, 40);  // no border elsewhere
  EXPECT_GT(at(20, 99).r, 210);  // square bottom corners keep their border to the corner
  EXPECT_GT(at(21, 21).r, 200);  // rounded top corner shows the background
  EXPECT_GT(at(21, 21).g, 200);
}

TEST_F(GlTest, StrokesArcsPolygonsAndDashes) {
  make_target(400, 240, WHITE);
  DrawList list;
  const glm::vec4 ink{0.1f, 0.1f, 0.1f, 1};
  std::vector<glm::vec2> zig = {{20, 200}, {60, 140}, {100, 200}, {140, 140}};
  list.draw_polyline(zig, ink, 6, false, LineJoin::Miter);
  list.draw_arc({240, 120}, 50, 0.0f, 3.14159f, 0, {0.8f, 0.2f, 0.1f, 1}, 4);
  // A concave polygon with a repeated point.
  std::vector<glm::vec2> ell = {{20, 20}, {120, 20}, {120, 50}, {50, 50},
                                {50, 50}, {50, 110}, {20, 110}};
  list.draw_polygon(ell, {0.2f, 0.5f, 0.2f, 1});
  list.draw_dashed_rect(Rect2(300, 20, 80, 60), ink, 2, 6, 6);
  list.draw_disc({340, 180}, 30, BLUE);
  list.draw_circle({240, 200}, 20, ink, 1.5f);
  draw(list);
  save("strokes");
  // Polyline: on the line and off it.
  EXPECT_LT(lum(40, 170), 0.3f);
  EXPECT_GT(lum(60, 190), 0.9f);
  // Arc from 0 to pi runs through the bottom of the circle (y grows downward).
  EXPECT_LT(at(240, 170).g, 100);
  EXPECT_GT(lum(240, 70), 0.9f);
  // Polygon: filled in both arms, empty in the notch.
  EXPECT_LT(at(100, 35).r, 80);
  EXPECT_LT(at(35, 100).r, 80);
  EXPECT_GT(lum(90, 90), 0.95f);
  // Dashes: ink and gaps alternate along the top edge.
  int dark = 0, light = 0;
  for (int x = 302; x < 378; ++x) (lum(x, 21) < 0.5f ? dark : light)++;
  EXPECT_GT(dark, 20);
  EXPECT_GT(light, 20);
  EXPECT_GT(lum(340, 50), 0.95f);  // the dashed rectangle is not filled
  // Disc and ring.
  EXPECT_GT(at(340, 180).b, 200);
  EXPECT_GT(lum(340, 148), 0.9f);
  EXPECT_GT(lum(240, 200), 0.95f);
  EXPECT_LT(lum(260, 200), 0.75f);
}

TEST_F(GlTest, LineJoinsAndCapsAtASharpTurn) {
  // A sharp V drawn with each join: the miter runs out to a point above the turn (within
  // its limit), the bevel cuts it flat and the round join rounds it; translucent strokes
  // show no darker overlaps along the line.
  make_target(360, 160, {1, 1, 1, 1});
  DrawList list;
  const glm::vec4 ink{0.1f, 0.2f, 0.6f, 0.5f};
  const LineJoin joins[] = {LineJoin::Miter, LineJoin::Bevel, LineJoin::Round};
  for (int i = 0; i < 3; ++i) {
    float x = 60.0f + 120.0f * float(i);
    std::vector<glm::vec2> v = {{x - 40, 130}, {x, 50}, {x + 40, 130}};
    list.draw_polyline(v, ink, 16, false, joins[i], true, i == 2 ? LineCap::Round : LineCap::Butt);
  }
  draw(list);
  save("line_joins");
  // The miter's tip reaches well above the centre line's turn at y = 50.
  EXPECT_LT(lum(60, 36), 0.9f);
  EXPECT_GT(lum(180, 36), 0.97f);  // bevel: nothing that high
  EXPECT_LT(lum(180, 46), 0.9f);   // but the corner is filled
  EXPECT_GT(lum(300, 36), 0.97f);  // round: within the stroke's half width only
  EXPECT_LT(lum(300, 43), 0.9f);
  // Evenly translucent along a straight part and through each joint: no part covered
  // twice (darker) and no gap (lighter) down the middle of the turn.
  float a = lum(40, 90);
  EXPECT_NEAR(lum(30, 110), a, 0.03f);
  for (int x : {60, 180, 300})
    for (int y = 50; y <= 64; y += 2) EXPECT_NEAR(lum(x, y), a, 0.03f) << x << "," << y;
  // Round caps reach past the end points; butt caps do not.
  EXPECT_LT(lum(256, 136), 0.9f);
  EXPECT_GT(lum(16, 136), 0.97f);
}

TEST_F(GlTest, GradientsAndTexturedRectangles) {
  make_target(200, 100, {0, 0, 0, 1});
  DrawList list;
  GradientStop stops[] = {{0.0f, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1.0f, {0, 0, 1, 1}}};
  list.draw_gradient_rect(Rect2(0, 0, 100, 100), stops, true);
  CanvasImage img(2, 2, CanvasImage::Format::RGBA8);
  const uint8_t px[16] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
  img.write(0, 0, 2, 2, px);
  img.linear = false;
  list.draw_texture_rect(TexRef::of(img), Rect2(100, 0, 100, 100), {1, 1, 0, 1});
  draw(list);
  save("gradient_texture");
  EXPECT_GT(at(50, 1).r, 240);
  EXPECT_GT(at(50, 50).g, 240);
  EXPECT_GT(at(50, 98).b, 240);
  EXPECT_NEAR(at(50, 25).r, at(50, 25).g, 12);  // half way between red and green
  // Texture tinted yellow: white texels become yellow, black stay black; nearest filter.
  Rgba tl = at(125, 25), tr = at(175, 25);
  EXPECT_GT(tl.r, 250);
  EXPECT_GT(tl.g, 250);
  EXPECT_LT(tl.b, 5);
  EXPECT_LT(tr.r + tr.g + tr.b, 5);
  EXPECT_EQ(renderer->stats().uploads, 1);
  // Drawing again reuses the upload; changing the image uploads it again.
  renderer->render(list, target(), 1.0f);
  EXPECT_EQ(renderer->stats().uploads, 1);
  img.write(0, 0, 2, 2, px);
  renderer->render(list, target(), 1.0f);
  EXPECT_EQ(renderer->stats().uploads, 2);
  // A change to one texel uploads that texel and leaves the rest as it was.
  const uint8_t red[4] = {255, 0, 0, 255};
  img.write(1, 1, 1, 1, red);
  DrawList plain;
  plain.draw_texture_rect(TexRef::of(img), Rect2(100, 0, 100, 100));
  draw(plain);
  EXPECT_EQ(renderer->stats().uploads, 3);
  Rgba changed = at(175, 75), kept = at(125, 25), black = at(175, 25);
  EXPECT_GT(changed.r, 250);
  EXPECT_LT(changed.g, 5);
  EXPECT_GT(kept.g, 250);
  EXPECT_LT(black.r, 5);

  // After a lost context the renderer starts afresh and uploads the picture again.
  renderer->context_lost();
  EXPECT_FALSE(renderer->ready());
  ASSERT_TRUE(renderer->init());
  make_target(200, 100, {0, 0, 0, 1});
  draw(plain);
  EXPECT_EQ(renderer->stats().uploads, 4);
  EXPECT_GT(at(175, 75).r, 250);
}

}  // namespace
}  // namespace eng

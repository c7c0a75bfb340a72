// Text drawn through the canvas offscreen and probed: baselines, weights, CJK fallback faces,
// outlines and shadows, tilted text and rasterising at screen size.
// Covers: engine/canvas/canvas_renderer.cpp; engine/text/text_draw.cpp, glyph_atlas.cpp.
#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_fixture.h"
#include "engine/text/text_layout.h"
#include "gl_fixture.h"

namespace eng {
namespace {

using test::GlTest;

using test::DEJAVU;
const glm::vec4 INK{0.05f, 0.05f, 0.1f, 1};

TEST_F(GlTest, TextLandsOnItsBaselineAndStaysInItsBox) {
  make_target(300, 100, {1, 1, 1, 1});
  ASSERT_TRUE(test::have_file(DEJAVU));
  auto font = Font::create(DEJAVU);
  ASSERT_TRUE(font);
  DrawList list;
  float w = draw_text(list, *font, "Hello", {10, 50}, 32, INK);
  draw(list);
  save("text_hello");
  float asc = font->ascent(32);
  EXPECT_GT(ink(10, int(50 - asc), int(10 + w), 50), 150.0f);
  // Nothing above the ascent, below the baseline (no descenders in "Hello") or after the text.
  EXPECT_LT(ink(0, 0, 300, int(50 - asc) - 1), 1.0f);
  EXPECT_LT(ink(0, 52, 300, 100), 1.0f);
  EXPECT_LT(ink(int(10 + w) + 2, 0, 300, 100), 1.0f);
}

TEST_F(GlTest, TwoWeightsOfAVariableFont) {
  make_target(300, 120, {1, 1, 1, 1});
  ASSERT_TRUE(test::have_file(test::data_path("var_test.ttf")));
  auto face = FontFace::load(test::data_path("var_test.ttf"));
  ASSERT_TRUE(face && face->has_weight_axis());
  auto light = Font::create(face, 100), heavy = Font::create(face, 900);
  DrawList list;
  draw_text(list, *light, "HEIIH", {10, 50}, 40, INK);
  draw_text(list, *heavy, "HEIIH", {10, 105}, 40, INK);
  draw(list);
  save("text_weights");
  float ink_light = ink(0, 0, 300, 60), ink_heavy = ink(0, 60, 300, 120);
  EXPECT_GT(ink_light, 50.0f);
  EXPECT_GT(ink_heavy, ink_light * 3.0f);
  // Changing the weight of a font in place changes what it draws.
  light->set_weight(900);
  DrawList again;
  draw_text(again, *light, "HEIIH", {10, 50}, 40, INK);
  make_target(300, 120, {1, 1, 1, 1});
  draw(again);
  EXPECT_NEAR(ink(0, 0, 300, 60), ink_heavy, ink_heavy * 0.05f);
}

TEST_F(GlTest, InterfaceFontsAtTheirWeights) {
  // The game's variable fonts: the interface font at 500, 600 and 700, the handwriting at 500
  // and 700. Each heavier weight lays down more ink.
  ASSERT_TRUE(test::have_file(test::game_font("OpenSans.ttf")));
  ASSERT_TRUE(test::have_file(test::game_font("Caveat.ttf")));
  auto sans = FontFace::load(test::game_font("OpenSans.ttf"));
  auto hand = FontFace::load(test::game_font("Caveat.ttf"));
  ASSERT_TRUE(sans && hand);
  ASSERT_TRUE(sans->has_weight_axis());
  ASSERT_TRUE(hand->has_weight_axis());
  make_target(420, 260, {1, 1, 1, 1});
  DrawList list;
  const float weights[] = {500, 600, 700};
  for (int i = 0; i < 3; ++i)
    draw_text(list, *Font::create(sans, weights[i]), "Glimmerholt Ağaç",
              {10, 40 + 50.0f * float(i)}, 32, INK);
  draw_text(list, *Font::create(hand, 500), "Dear friend,", {10, 190}, 34, INK);
  draw_text(list, *Font::create(hand, 700), "Dear friend,", {10, 240}, 34, INK);
  draw(list);
  save("text_interface_weights");
  float w500 = ink(0, 0, 420, 50), w600 = ink(0, 50, 420, 100), w700 = ink(0, 100, 420, 150);
  EXPECT_GT(w600, w500 * 1.05f);
  EXPECT_GT(w700, w600 * 1.05f);
  EXPECT_GT(ink(0, 200, 420, 255), ink(0, 150, 420, 200) * 1.1f);
}

TEST_F(GlTest, RatingStarsDrawInTheInterfaceFontChain) {
  // The interface font has no stars; the CJK subsets behind it draw them. A full star is
  // inked in its middle, an empty one is an outline with paper in its middle, and neither
  // is the missing-glyph box.
  std::vector<std::string> cjk;
  for (const char* name : {"NotoSansJP-Subset.otf", "NotoSansKR-Subset.otf",
                           "NotoSansSC-Subset.otf", "NotoSansTC-Subset.otf"})
    cjk.push_back(test::game_font(name));
  for (const std::string& f : cjk) ASSERT_TRUE(test::have_file(f));
  ASSERT_TRUE(test::have_file(test::game_font("OpenSans.ttf")));
  auto ui = Font::create(test::game_font("OpenSans.ttf"), 600);
  ASSERT_TRUE(ui);
  ASSERT_EQ(ui->set_fallback_paths(cjk), 4);

  const float size = 60, base = 70;
  struct Mark {
    const char* text;
    float x;
  };
  const Mark marks[] = {{"\u2605", 10}, {"\u2606", 90}, {"\uE000", 170}};  // ★ ☆ and a box
  make_target(250, 90, {1, 1, 1, 1});
  DrawList list;
  for (const Mark& m : marks) draw_text(list, *ui, m.text, {m.x, base}, size, INK);
  draw(list);
  save("text_rating_stars");

  auto centre_lum = [&](float x) {
    const int cx = int(x + size * 0.5f), cy = int(base - size * 0.37f);
    float s = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x2 = cx - 2; x2 <= cx + 2; ++x2) s += lum(x2, y);
    return s / 25.0f;
  };
  auto cell_ink = [&](float x) { return ink(int(x), 0, int(x + 75), 90); };
  EXPECT_LT(centre_lum(marks[0].x), 0.3f);  // ★ is solid
  EXPECT_GT(centre_lum(marks[1].x), 0.9f);  // ☆ is hollow
  EXPECT_GT(cell_ink(marks[1].x), 80.0f);   // but has its outline
  EXPECT_GT(cell_ink(marks[0].x), cell_ink(marks[1].x) * 1.2f);
  // Both differ from the missing-glyph box.
  int differ_full = 0, differ_empty = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 75; ++x) {
      const float box = lum(int(marks[2].x) + x, y);
      differ_full += std::abs(lum(int(marks[0].x) + x, y) - box) > 0.3f;
      differ_empty += std::abs(lum(int(marks[1].x) + x, y) - box) > 0.3f;
    }
  EXPECT_GT(differ_full, 200);
  EXPECT_GT(differ_empty, 200);
}

TEST_F(GlTest, CjkGlyphComesFromTheFallbackFace) {
  ASSERT_TRUE(test::have_file(DEJAVU));
  ASSERT_TRUE(test::have_file(test::cjk_font()));
  auto latin = Font::create(DEJAVU);
  auto cjk_only = Font::create(test::cjk_font());
  ASSERT_TRUE(latin && cjk_only);
  // The Latin font alone shows missing-glyph boxes; with the fallback it shows the real glyph.
  make_target(200, 60, {1, 1, 1, 1});
  DrawList alone;
  draw_text(alone, *latin, "日本", {10, 45}, 36, INK);
  draw(alone);
  std::vector<uint8_t> boxes = image.data();

  latin->set_fallbacks({cjk_only});
  make_target(200, 60, {1, 1, 1, 1});
  DrawList mixed;
  draw_text(mixed, *latin, "日本", {10, 45}, 36, INK);
  draw(mixed);
  save("text_cjk_fallback");
  std::vector<uint8_t> fallback = image.data();

  make_target(200, 60, {1, 1, 1, 1});
  DrawList direct;
  draw_text(direct, *cjk_only, "日本", {10, 45}, 36, INK);
  draw(direct);
  EXPECT_GT(ink(0, 0, 200, 60), 100.0f);
  int same = 0, differ_from_boxes = 0;
  const std::vector<uint8_t>& direct_px = image.data();
  for (size_t i = 0; i < direct_px.size(); i += 4) {
    same += std::abs(int(direct_px[i]) - int(fallback[i])) <= 2;
    differ_from_boxes += std::abs(int(boxes[i]) - int(fallback[i])) > 40;
  }
  EXPECT_EQ(same, 200 * 60);          // drawn exactly like the CJK face itself
  EXPECT_GT(differ_from_boxes, 100);  // and not like the missing-glyph boxes
  latin->set_fallbacks({});
}

TEST_F(GlTest, OutlineAndShadowWidenTheInk) {
  make_target(400, 140, {1, 1, 1, 1});
  auto font = Font::create(DEJAVU);
  ASSERT_TRUE(font) << "test font missing: " << DEJAVU;
  TextLayout block = layout_text(*font, "Glimmer holt", 30);
  TextStyle plain;
  plain.color = {1, 1, 1, 1};
  TextStyle outlined = plain;
  outlined.outline_size = 6;
  outlined.outline_color = INK;
  outlined.shadow_color = {0, 0, 0, 0.5f};
  outlined.shadow_offset = {0, 4};
  DrawList list;
  list.draw_rect(Rect2(0, 0, 400, 140), {0.7f, 0.8f, 0.7f, 1});
  draw_text_layout(list, block, {10, 10}, plain);
  draw_text_layout(list, block, {10, 75}, outlined);
  draw(list);
  save("text_outline");
  // White text on the light ground barely darkens it; the outlined copy darkens far more.
  float base = ink(0, 0, 400, 70), outl = ink(0, 70, 400, 140);
  EXPECT_GT(outl, base + 300.0f);
}

TEST_F(GlTest, TiltedTextFollowsItsTransform) {
  // A stamp tilted by a quarter turn: the word runs down the picture instead of across.
  make_target(200, 200, {1, 1, 1, 1});
  auto font = Font::create(DEJAVU);
  ASSERT_TRUE(font) << "test font missing: " << DEJAVU;
  DrawList list;
  list.push_transform(Transform2D::make({100, 20}, 3.14159265f / 2, {1, 1}, {0, 0}));
  float w = draw_text(list, *font, "STAMP", {0, 0}, 28, INK);
  list.pop_transform();
  list.push_transform(Transform2D::make({20, 150}, -0.05f, {1, 1}, {0, 0}));
  draw_text(list, *font, "slightly tilted", {0, 0}, 20, INK);
  list.pop_transform();
  draw(list);
  save("text_tilted");
  // Turned clockwise about (100, 20): the baseline runs down x = 100 and the letters stand
  // on its right (their tops point along +x).
  EXPECT_GT(ink(100, 20, 130, int(20 + w)), 100.0f);
  EXPECT_LT(ink(0, 0, 98, 120), 1.0f);
  EXPECT_LT(ink(0, 0, 200, 18), 1.0f);
  EXPECT_GT(ink(15, 120, 200, 160), 60.0f);
}

TEST_F(GlTest, TextAtTheCanvasScaleIsRasterisedAtScreenSize) {
  // The same 20-unit text on a 2x canvas covers four times the pixels, drawn sharply.
  auto font = Font::create(DEJAVU);
  ASSERT_TRUE(font) << "test font missing: " << DEJAVU;
  make_target(200, 60, {1, 1, 1, 1});
  DrawList one;
  one.set_pixel_scale(1.0f);
  draw_text(one, *font, "Sharp", {5, 20}, 20, INK);
  draw(one, 1.0f);
  float ink1 = ink(0, 0, 200, 60);
  make_target(200, 60, {1, 1, 1, 1});
  DrawList two;
  two.set_pixel_scale(2.0f);
  draw_text(two, *font, "Sharp", {5, 20}, 20, INK);
  draw(two, 2.0f);
  save("text_scale2");
  EXPECT_NEAR(ink(0, 0, 200, 60) / ink1, 4.0f, 0.6f);
}

}  // namespace
}  // namespace eng

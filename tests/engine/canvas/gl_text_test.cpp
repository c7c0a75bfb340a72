#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_layout.h"
#include "gl_fixture.h"

namespace eng {
namespace {

using test::GlTest;

const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const glm::vec4 INK{0.05f, 0.05f, 0.1f, 1};

std::string var_font_path() {
  const char* root = std::getenv("GLIM_ROOT");
  return std::string(root ? root : GLIM_ROOT_DIR) + "/tests/engine/text/data/var_test.ttf";
}

TEST_F(GlTest, TextLandsOnItsBaselineAndStaysInItsBox) {
  make_target(300, 100, {1, 1, 1, 1});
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
  auto face = FontFace::load(var_font_path());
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

TEST_F(GlTest, CjkGlyphComesFromTheFallbackFace) {
  auto latin = Font::create(DEJAVU);
  auto cjk_only = Font::create(NOTO_CJK);
  ASSERT_TRUE(latin && cjk_only);
  // The Latin font alone shows missing-glyph boxes; with the fallback it shows the real glyph.
  make_target(200, 60, {1, 1, 1, 1});
  DrawList alone;
  draw_text(alone, *latin, "日本", {10, 45}, 36, INK);
  draw(alone);
  std::vector<uint8_t> boxes = pixels;

  latin->set_fallbacks({cjk_only});
  make_target(200, 60, {1, 1, 1, 1});
  DrawList mixed;
  draw_text(mixed, *latin, "日本", {10, 45}, 36, INK);
  draw(mixed);
  save("text_cjk_fallback");
  std::vector<uint8_t> fallback = pixels;

  make_target(200, 60, {1, 1, 1, 1});
  DrawList direct;
  draw_text(direct, *cjk_only, "日本", {10, 45}, 36, INK);
  draw(direct);
  EXPECT_GT(ink(0, 0, 200, 60), 100.0f);
  int same = 0, differ_from_boxes = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    same += std::abs(int(pixels[i]) - int(fallback[i])) <= 2;
    differ_from_boxes += std::abs(int(boxes[i]) - int(fallback[i])) > 40;
  }
  EXPECT_EQ(same, 200 * 60);          // drawn exactly like the CJK face itself
  EXPECT_GT(differ_from_boxes, 100);  // and not like the missing-glyph boxes
  latin->set_fallbacks({});
}

TEST_F(GlTest, OutlineAndShadowWidenTheInk) {
  make_target(400, 140, {1, 1, 1, 1});
  auto font = Font::create(DEJAVU);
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

TEST_F(GlTest, TextAtTheCanvasScaleIsRasterisedAtScreenSize) {
  // The same 20-unit text on a 2x canvas covers four times the pixels, drawn sharply.
  auto font = Font::create(DEJAVU);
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

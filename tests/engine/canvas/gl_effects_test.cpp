// Canvas effects drawn offscreen and probed: frosted glass, materials, rounded photo clips,
// offscreen atlases and texture slots shared by one draw call.
// Covers: engine/canvas/canvas_renderer.cpp, canvas.cpp, canvas_material.cpp, canvas_textures.cpp.
#include <cmath>

#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_layout.h"
#include "gl_fixture.h"

namespace eng {
namespace {

using test::GlTest;
using test::Rgba;

void stripes(DrawList& list, int w, int h, int period) {
  for (int x = 0; x < w; x += period * 2)
    list.draw_rect(Rect2(float(x), 0, float(period), float(h)), {0, 0, 0, 1});
}

TEST_F(GlTest, GlassBlursWhatLiesBehindIt) {
  make_target(320, 200, {1, 1, 1, 1});
  DrawList list;
  stripes(list, 320, 200, 4);
  // A game's own glass program can build on the canvas's by including it.
  auto glass = CanvasMaterial::from_source("glass_ui", "#include \"canvas_glass.canvas.glsl\"\n");
  glass->set_param("tint", glm::vec4(0.05f, 0.07f, 0.06f, 0.0f));
  glass->set_param("blur", 5.0f);
  StyleBox face;
  face.set_bg({1, 1, 1, 1}).set_radius(24).set_border(2, {0.5f, 0.5f, 0.5f, 1});
  list.draw_style_box(face, Rect2(60, 40, 200, 120), glass);
  auto sharp = glass->duplicate();
  sharp->set_param("blur", 0.0f);
  list.draw_style_box(face, Rect2(10, 170, 60, 25), sharp);
  draw(list);
  save("glass_stripes");
  // Inside the panel the stripes are smoothed to an even grey.
  float lo = 1, hi = 0;
  for (int x = 100; x < 220; ++x) {
    lo = std::min(lo, lum(x, 100));
    hi = std::max(hi, lum(x, 100));
  }
  EXPECT_LT(hi - lo, 0.12f);
  EXPECT_NEAR((lo + hi) / 2, 0.5f, 0.12f);
  // Outside it the stripes stay crisp, and the unblurred glass still shows them.
  EXPECT_LT(lum(1, 100), 0.05f);
  EXPECT_GT(lum(5, 100), 0.95f);
  EXPECT_LT(lum(33, 182), 0.1f);
  EXPECT_GT(lum(37, 182), 0.9f);
  // One copy per glass draw that has something new behind it; its blur passes count too.
  EXPECT_EQ(renderer->stats().backdrop_copies, 2);
  EXPECT_GT(renderer->stats().draw_calls, renderer->stats().batches);
}

TEST_F(GlTest, GlassTintDarkensFadesWithOpacityAndAMissingMaterialFallsBack) {
  make_target(300, 100, {1, 1, 1, 1});
  DrawList list;
  auto glass = std::make_shared<CanvasMaterial>("shaders/canvas_glass");
  glass->set_param("tint", glm::vec4(0.02f, 0.03f, 0.02f, 0.45f));
  glass->set_param("blur", 5.0f);
  StyleBox face;
  face.set_bg({1, 1, 1, 1});
  list.draw_style_box(face, Rect2(0, 0, 100, 100), glass);
  auto missing = std::make_shared<CanvasMaterial>("shaders/no_such_program");
  StyleBox red;
  red.set_bg({1, 0, 0, 1});
  list.draw_style_box(red, Rect2(100, 0, 100, 100), missing);
  // A dialog fading in: its glass follows the opacity.
  list.push_modulate({1, 1, 1, 0.5f});
  list.draw_style_box(face, Rect2(200, 0, 100, 100), glass);
  list.pop_modulate();
  draw(list);
  EXPECT_NEAR(lum(250, 50), 1.0f - 0.5f * (1.0f - lum(50, 50)), 0.03f);
  EXPECT_NEAR(lum(50, 50), 0.55f + 0.45f * 0.023f, 0.05f);
  Rgba c = at(150, 50);  // a program that does not exist draws the plain box
  EXPECT_GT(c.r, 250);
  EXPECT_LT(c.g, 5);
}

TEST_F(GlTest, MaterialSeesItsLocalUnrotatedFrame) {
  make_target(200, 200, {0, 0, 0, 1});
  auto m = CanvasMaterial::from_source("test_uv", R"(
    uniform vec4 u_mix;
    vec4 material() { return vec4(UV.x, UV.y, u_mix.b, 1.0); }
  )");
  m->set_param("u_mix", glm::vec4(0, 0, 1, 0));
  DrawList list;
  list.push_transform(Transform2D::make({100, 100}, 3.14159265f / 2, {1, 1}, {0, 0}));
  list.draw_material_rect(m, Rect2(-50, -50, 100, 100));
  list.pop_transform();
  draw(list);
  save("material_rotated");
  // Turned a quarter clockwise, the rectangle's local top-left corner sits at the top right.
  Rgba tr = at(145, 55), bl = at(55, 145);
  EXPECT_LT(tr.r, 30);
  EXPECT_LT(tr.g, 30);
  EXPECT_GT(bl.r, 220);
  EXPECT_GT(bl.g, 220);
  EXPECT_GT(tr.b, 250);

  // A paper-like material with its own rect_size parameter, as callers keep it in step.
  auto paper = CanvasMaterial::from_source("test_paper", R"(
    uniform vec2 rect_size;
    uniform float line_y0;
    vec4 material() {
      float ruled = step(abs(v_local.y - line_y0), 1.0);
      return vec4(mix(vec3(0.95, 0.92, 0.8), vec3(0.3, 0.4, 0.8), ruled) * (RECT_SIZE.x == rect_size.x ? 1.0 : 0.0), 1.0);
    }
  )");
  paper->set_param("rect_size", glm::vec2(100, 60));
  paper->set_param("line_y0", 30.0f);
  make_target(200, 200, {0, 0, 0, 1});
  DrawList sheet;
  sheet.draw_material_rect(paper, Rect2(50, 50, 100, 60));
  draw(sheet);
  EXPECT_GT(at(100, 60).r, 230);  // paper
  EXPECT_LT(at(100, 80).r, 100);  // the ruled line at 30 px down
}

TEST_F(GlTest, PhotoClippedToARoundedFrame) {
  make_target(260, 160, {1, 1, 1, 1});
  CanvasImage photo(64, 64, CanvasImage::Format::RGBA8);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t p[4] = {uint8_t(x * 4), uint8_t(y * 4), 160, 255};
      photo.write(x, y, 1, 1, p);
    }
  photo.mipmaps = true;
  DrawList list;
  list.push_clip_rounded(Rect2(20, 20, 120, 100), CornerRadii(28));
  list.draw_texture_rect(TexRef::of(photo),
                         Rect2(0, 0, 160, 140));  // larger than the frame: cropped
  list.pop_clip();
  // A tilted polaroid, clipped in its own turned frame.
  list.push_transform(Transform2D::make({200, 80}, -0.05f, {1, 1}, {0, 0}));
  list.push_clip_rect(Rect2(-40, -50, 80, 100));
  list.draw_texture_rect(TexRef::of(photo), Rect2(-60, -60, 120, 120));
  list.pop_clip();
  list.pop_transform();
  draw(list);
  save("clipped_photo");
  EXPECT_GT(lum(22, 22), 0.97f);   // the rounded corner is cut away
  EXPECT_GT(lum(10, 70), 0.97f);   // left of the frame
  EXPECT_GT(lum(80, 130), 0.97f);  // below the frame
  Rgba mid = at(80, 70);
  EXPECT_NEAR(mid.b, 160, 6);
  EXPECT_NEAR(mid.r, int(80.0f / 160 * 255), 12);
  // The corner arc is anti-aliased: some pixel along the diagonal is part-covered.
  bool partial = false;
  for (int d = 20; d < 40; ++d) {
    float l = lum(d, d);
    partial |= l > lum(d + 3, d + 3) + 0.03f && l < 0.97f;
  }
  EXPECT_TRUE(partial);
  // Tilted frame: inside shows the picture, just outside its turned edge is background.
  EXPECT_LT(lum(200, 80), 0.9f);
  EXPECT_GT(lum(244, 80), 0.97f);
  EXPECT_GT(lum(156, 80), 0.97f);
}

TEST_F(GlTest, OffscreenTargetServesAsAnAtlas) {
  // Draw a picture into one target, then use that target's texture on the canvas.
  RenderTarget atlas;
  ASSERT_TRUE(atlas.create(64, 64, 0, false));
  atlas.bind();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawList cell;
  cell.draw_rect(Rect2(0, 0, 32, 32), {1, 0, 0, 1});  // red top-left quarter
  cell.draw_disc({48, 48}, 12, {0, 0, 1, 0.5f});      // half-transparent blue disc
  renderer->render(cell, canvas_target(atlas), 1.0f);
  make_target(128, 128, {1, 1, 1, 1});
  DrawList list;
  list.draw_texture_rect(tex_ref(atlas), Rect2(0, 0, 64, 64));
  // The same picture read back and made a texture: top row first, colours premultiplied.
  Image back = atlas.read_pixels();
  auto tex =
      Texture::from_image(back, TextureOptions{false, TextureFilter::Linear, TextureWrap::Clamp});
  list.draw_texture_rect(tex_ref(tex, true), Rect2(64, 64, 64, 64));
  draw(list);
  save("offscreen_atlas");
  Rgba tl = at(10, 10), br = at(70, 70), tr = at(50, 10);
  EXPECT_GT(tl.r, 250);
  EXPECT_LT(tl.g, 5);                  // top stays on top
  EXPECT_GT(tr.r + tr.g + tr.b, 760);  // transparent part shows the white behind
  EXPECT_GT(br.r, 250);                // the read-back copy's red quarter, upright too
  EXPECT_LT(br.g, 5);
  Rgba disc = at(112, 112);  // half blue over white: premultiplied colour is not darkened again
  EXPECT_NEAR(disc.r, 128, 8);
  EXPECT_NEAR(disc.b, 255, 3);
}

TEST_F(GlTest, PicturesShareDrawCallsThroughTextureSlots) {
  // Twelve different pictures with captions, as on a page of stickers: each shows its own
  // colour, and they need two draw calls, not twelve.
  make_target(480, 120, {1, 1, 1, 1});
  auto font = Font::create("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  std::vector<std::unique_ptr<CanvasImage>> pics;
  DrawList list;
  for (int i = 0; i < 12; ++i) {
    auto img = std::make_unique<CanvasImage>(8, 8, CanvasImage::Format::RGBA8);
    img->fill(glm::u8vec4(uint8_t(20 * i), uint8_t(255 - 20 * i), uint8_t(i % 2 ? 255 : 0), 255));
    list.draw_texture_rect(TexRef::of(*img), Rect2(float(i) * 40.0f, 0, 36, 60));
    draw_text(list, *font, std::to_string(i), {float(i) * 40.0f + 10, 90}, 18, {0, 0, 0, 1});
    pics.push_back(std::move(img));
  }
  draw(list);
  save("texture_slots");
  for (int i = 0; i < 12; ++i) {
    Rgba c = at(i * 40 + 18, 30);
    EXPECT_NEAR(c.r, 20 * i, 2) << i;
    EXPECT_NEAR(c.g, 255 - 20 * i, 2) << i;
    EXPECT_NEAR(c.b, i % 2 ? 255 : 0, 2) << i;
    EXPECT_GT(ink(i * 40, 70, i * 40 + 40, 95), 20.0f) << i;  // its caption
  }
  EXPECT_EQ(renderer->stats().batches, 2);
}

TEST_F(GlTest, LetterOverADimmedBlurredScreen) {
  // A scene behind, a dim of tinted glass over all of it, and a tilted sheet of paper with
  // handwriting on top: the look of the game's letters.
  make_target(640, 360, {0.3f, 0.5f, 0.3f, 1});
  auto hand_face = FontFace::load(std::string(GLIM_ROOT_DIR) + "/assets/fonts/Caveat.ttf");
  auto hand = hand_face ? Font::create(hand_face, 500)
                        : Font::create("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  DrawList list;
  list.draw_gradient_rect(Rect2(0, 0, 640, 360), {0.55f, 0.75f, 0.95f, 1}, {0.25f, 0.5f, 0.2f, 1});
  for (int i = 0; i < 8; ++i)
    list.draw_disc({40.0f + 80.0f * float(i), 300}, 30, {0.9f, 0.3f, 0.2f, 1});
  auto dim = std::make_shared<CanvasMaterial>("shaders/canvas_glass");
  dim->set_param("tint", glm::vec4(0.02f, 0.03f, 0.02f, 0.45f));
  dim->set_param("blur", 1.5f);
  StyleBox flat;
  flat.set_bg({1, 1, 1, 1});
  list.draw_style_box(flat, Rect2(0, 0, 640, 360), dim);
  auto paper = CanvasMaterial::from_source("test_paper", R"(
    uniform float line_h;
    vec4 material() {
      float y = mod(v_local.y - 60.0, line_h);
      float ruled = (v_local.y > 50.0 && y < 1.2) ? 1.0 : 0.0;
      return vec4(mix(vec3(0.98, 0.95, 0.86), vec3(0.55, 0.65, 0.85), ruled), 1.0);
    }
  )");
  paper->set_param("line_h", 34.0f);
  StyleBox sheet;
  sheet.set_bg({1, 1, 1, 1}).set_radius(6).set_shadow({0, 0, 0, 0.4f}, 18, {0, 8});
  list.push_transform(Transform2D::make({320, 170}, -0.035f, {1, 1}, {0, 0}));
  list.draw_style_box(sheet, Rect2(-200, -130, 400, 260), paper);
  LayoutOptions o;
  o.max_width = 340;
  TextLayout body =
      layout_text(*hand, "Dear friend, the garden is waking up. Come and see the ladybugs!", 30, o);
  TextStyle ink;
  ink.color = {0.12f, 0.2f, 0.45f, 1};
  draw_text_layout(list, body, {-170, -110 + 60 - 30}, ink);
  list.pop_transform();
  draw(list);
  save("letter_over_dim");
  // The discs behind the dim are darkened and their edges softened.
  EXPECT_LT(at(40, 300).r, 150);
  EXPECT_LT(lum(600, 20), 0.6f);
  // Drawn sharp, 4 px inside the disc's top edge (y = 270) would be as red as its middle and
  // 4 px outside as plain as the ground further up.
  EXPECT_LT(at(40, 274).r + 5, at(40, 300).r);
  EXPECT_GT(at(40, 266).r, at(40, 245).r + 5);
  // The paper stands bright in the middle, with dark writing on it.
  EXPECT_GT(lum(320, 230), 0.85f);
  EXPECT_GT(ink_on(150, 80, 490, 230), 200.0f);
}

TEST_F(GlTest, AScreenOfControlsTakesOneDrawCall) {
  make_target(1280, 720, {0.3f, 0.4f, 0.3f, 1});
  auto font = Font::create("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  Canvas canvas;
  canvas.set_viewport({1280, 720});
  auto back = canvas.add_layer(-1);
  auto ui = canvas.add_layer(0);
  canvas.begin_frame();
  back->list.draw_gradient_rect(Rect2(0, 0, 1280, 720), {0.2f, 0.3f, 0.2f, 1},
                                {0.05f, 0.1f, 0.05f, 1});
  StyleBox pill;
  pill.set_bg({0.04f, 0.06f, 0.05f, 0.42f}).set_radius(20).set_border(2, {1, 1, 1, 0.24f});
  pill.set_shadow({0, 0, 0, 0.2f}, 8, {0, 3});
  for (int i = 0; i < 300; ++i) {
    DrawList& l = ui->list;
    l.push_translate({10.0f + float(i % 15) * 84.0f, 10.0f + float(i / 15) * 35.0f});
    l.draw_style_box(pill, Rect2(0, 0, 80, 31));
    draw_text(l, *font, "Item " + std::to_string(i), {10, 21}, 15, {1, 1, 1, 1});
    l.pop_transform();
  }
  renderer->render(canvas, target());
  read_back();
  save("screen_300");
  EXPECT_EQ(renderer->stats().draw_calls, 2);  // one per layer
  back->visible = false;
  renderer->reset_stats();
  renderer->render(canvas, target());
  EXPECT_EQ(renderer->stats().draw_calls, 1);
}

}  // namespace
}  // namespace eng

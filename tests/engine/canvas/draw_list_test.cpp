// What the draw list records and how it batches, without a GL context; canvas units and layers.
// Covers: engine/canvas/draw_list.cpp, canvas.cpp.
#include "engine/canvas/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/core/log.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"

namespace eng {
namespace {

glm::vec4 unpack(uint32_t c) {
  return glm::vec4(float(c & 255), float((c >> 8) & 255), float((c >> 16) & 255), float(c >> 24)) /
         255.0f;
}

TEST(DrawList, AScreenOfBoxesShapesAndTextIsOneBatch) {
  set_log_quiet(true);
  auto font = Font::create("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(font);
  DrawList list;
  list.set_pixel_scale(1.5f);
  StyleBox box;
  box.set_bg({0.1f, 0.1f, 0.1f, 0.8f}).set_radius(18).set_border(1, {1, 1, 1, 0.1f});
  box.set_shadow({0, 0, 0, 0.3f}, 8, {0, 3});
  for (int i = 0; i < 300; ++i) {
    list.push_translate({float(i % 20) * 60.0f, float(i / 20) * 45.0f});
    list.draw_style_box(box, Rect2(0, 0, 56, 40));
    list.draw_disc({10, 10}, 4, {1, 0.8f, 0.4f, 1});
    list.draw_line({4, 30}, {50, 30}, {1, 1, 1, 0.5f}, 2);
    draw_text(list, *font, "Label", {8, 24}, 16, {1, 1, 1, 1});
    list.pop_transform();
  }
  // Boxes, shadows, discs, strokes and glyphs of one atlas page share one draw call.
  EXPECT_EQ(list.batch_count(), 1u);
  EXPECT_EQ(list.commands()[0].index_count, list.indices().size());
}

TEST(DrawList, BatchesBreakOnlyOnMaterialClipOrANinthTexture) {
  std::vector<std::unique_ptr<CanvasImage>> images;
  for (int i = 0; i < CANVAS_TEXTURE_SLOTS + 1; ++i)
    images.push_back(std::make_unique<CanvasImage>(4, 4, CanvasImage::Format::RGBA8));
  auto mat = std::make_shared<CanvasMaterial>("shaders/paper");
  DrawList list;
  list.draw_rect(Rect2(0, 0, 10, 10), {1, 0, 0, 1});
  // Pictures, each followed by plain shapes, share one batch while they fit the slots; the
  // same picture again reuses its slot.
  for (int i = 0; i < CANVAS_TEXTURE_SLOTS; ++i) {
    list.draw_texture_rect(TexRef::of(*images[size_t(i)]), Rect2(0, 0, 10, 10));
    list.draw_rect(Rect2(0, 0, 10, 10), {0, 1, 0, 1});
    list.draw_texture_rect(TexRef::of(*images[0]), Rect2(0, 0, 10, 10));
  }
  EXPECT_EQ(list.batch_count(), 1u);
  EXPECT_EQ(list.commands()[0].texture_count, CANVAS_TEXTURE_SLOTS);
  // The slot travels with each vertex (shade + 8 * slot).
  EXPECT_EQ(int(list.vertices().back().shape_values().w), int(CanvasShade::Texture));
  EXPECT_EQ(int(list.vertices()[list.vertices().size() - 12].shape_values().w),
            int(CanvasShade::Texture) + 8 * (CANVAS_TEXTURE_SLOTS - 1));
  list.draw_texture_rect(TexRef::of(*images.back()), Rect2(0, 0, 10, 10));  // a ninth texture
  EXPECT_EQ(list.batch_count(), 2u);
  // The same picture drawn premultiplied is another texture as far as shading goes.
  TexRef pre = TexRef::of(*images.back());
  pre.premultiplied = true;
  list.draw_texture_rect(pre, Rect2(0, 0, 10, 10));
  EXPECT_EQ(list.commands().back().texture_count, 2);
  list.draw_material_rect(mat, Rect2(0, 0, 10, 10));
  list.draw_material_rect(mat, Rect2(20, 0, 10, 10));  // same material: same batch
  EXPECT_EQ(list.batch_count(), 3u);
  list.draw_rect(Rect2(0, 0, 5, 5), {1, 1, 1, 1});  // back to the canvas's own shader
  EXPECT_EQ(list.batch_count(), 4u);

  list.push_clip_rect(Rect2(0, 0, 50, 50));
  list.draw_rect(Rect2(0, 0, 5, 5), {1, 1, 1, 1});
  list.pop_clip();
  list.push_clip_rect(Rect2(0, 0, 50, 50));  // the same clip again: still one batch
  list.draw_rect(Rect2(0, 0, 5, 5), {1, 1, 1, 1});
  EXPECT_EQ(list.batch_count(), 5u);
  list.push_clip_rect(Rect2(10, 10, 20, 20));
  list.draw_rect(Rect2(0, 0, 5, 5), {1, 1, 1, 1});
  EXPECT_EQ(list.batch_count(), 6u);
  // Nested clips intersect.
  EXPECT_EQ(list.clips()[size_t(list.commands().back().clip)].rect, Rect2(10, 10, 20, 20));
  list.pop_clip();
  list.pop_clip();
  list.pop_clip();  // one pop too many is ignored
  list.draw_rect(Rect2(0, 0, 5, 5), {1, 1, 1, 1});
  EXPECT_EQ(list.batch_count(), 7u);
  EXPECT_FALSE(list.clips()[size_t(list.commands().back().clip)].rounded);

  // Nothing drawn adds nothing.
  size_t v = list.vertices().size();
  list.draw_rect(Rect2(0, 0, 0, 10), {1, 1, 1, 1});
  list.draw_rect(Rect2(0, 0, 10, 10), {1, 1, 1, 0});
  list.draw_polygon(std::vector<glm::vec2>{{0, 0}, {1, 1}}, {1, 1, 1, 1});
  list.draw_polyline(std::vector<glm::vec2>{{3, 3}, {3, 3}}, {1, 1, 1, 1}, 2);
  EXPECT_EQ(list.vertices().size(), v);
}

TEST(DrawList, TransformModulateAndRotatedClips) {
  DrawList list;
  list.push_transform(Transform2D::make({100, 50}, 0.0f, {2, 2}, {0, 0}));
  list.push_modulate({1, 1, 1, 0.5f});
  list.draw_texture_rect(TexRef::gl(7, 10, 10), Rect2(0, 0, 10, 10), {1, 0, 0, 1});
  ASSERT_EQ(list.vertices().size(), 4u);
  EXPECT_EQ(list.vertices()[0].pos, glm::vec2(100, 50));
  EXPECT_EQ(list.vertices()[2].pos, glm::vec2(120, 70));
  glm::vec4 c = unpack(list.vertices()[0].color);
  EXPECT_NEAR(c.r, 1.0f, 1e-2);
  EXPECT_NEAR(c.a, 0.5f, 1e-2);
  list.pop_modulate();
  // A clip under a rotation becomes a rounded-rectangle test in the rotated frame.
  list.push_transform(Transform2D::rotation(0.3f));
  list.push_clip_rect(Rect2(0, 0, 10, 10));
  list.draw_rect(Rect2(0, 0, 10, 10), {1, 1, 1, 1});
  const CanvasClip& clip = list.clips()[size_t(list.commands().back().clip)];
  EXPECT_TRUE(clip.rounded);
  glm::vec2 local = clip.to_local.apply(list.transform().apply({3, 4}));
  EXPECT_NEAR(local.x, 3.0f, 1e-4);
  EXPECT_NEAR(local.y, 4.0f, 1e-4);
  list.pop_clip();
  list.pop_transform();
  list.pop_transform();
  list.pop_transform();  // extra pops leave the identity
  EXPECT_TRUE(list.transform().is_identity());
}

TEST(DrawList, StyleBoxGeometry) {
  DrawList list;
  StyleBox s;
  s.set_radius(100).set_border(2, {1, 1, 1, 1});
  s.expand = Sides(4, 0, 4, 0);
  s.anti_aliased = false;
  list.draw_style_box(s, Rect2(10, 10, 40, 20));
  ASSERT_EQ(list.vertices().size(), 4u);
  const CanvasVertex& v = list.vertices()[0];
  // Expand margins widen the drawn box; radii are limited to half the shorter side.
  EXPECT_EQ(v.pos, glm::vec2(6, 10));
  EXPECT_EQ(v.shape_values().x, 24.0f);
  EXPECT_EQ(v.radii_values(), glm::vec4(10.0f));
  EXPECT_EQ(v.borders_values(), glm::vec4(2.0f));
  // With a shadow, the shadow's quad comes first (drawn under the box) and reaches out by its size.
  list.clear();
  s.anti_aliased = true;
  s.expand = Sides();
  s.set_shadow({0, 0, 0, 0.5f}, 12, {0, 6});
  list.draw_style_box(s, Rect2(0, 0, 40, 20));
  ASSERT_EQ(list.vertices().size(), 8u);
  EXPECT_EQ(int(list.vertices()[0].shape_values().w), int(CanvasShade::Shadow));
  EXPECT_NEAR(list.vertices()[0].pos.x, -13.0f, 1e-4);  // size + one pixel of fringe
  EXPECT_NEAR(list.vertices()[2].pos.y, 20.0f + 6 + 13, 1e-4);
  EXPECT_EQ(int(list.vertices()[4].shape_values().w), int(CanvasShade::Box));
}

TEST(Canvas, UnitsFollowTheWindowHeightAndLayersSortByOrder) {
  Canvas canvas;
  canvas.set_viewport({1920, 1080});
  EXPECT_FLOAT_EQ(canvas.pixel_scale(), 1.5f);
  EXPECT_FLOAT_EQ(canvas.size().x, 1280.0f);
  EXPECT_FLOAT_EQ(canvas.size().y, 720.0f);
  canvas.set_viewport({1170, 2532});  // a phone held upright
  EXPECT_NEAR(canvas.size().x, 720.0f * 1170.0f / 2532.0f, 1e-3);
  EXPECT_EQ(canvas.to_pixels({10, 10}), glm::vec2(10 * 2532.0f / 720.0f));

  auto ui = canvas.add_layer(0);
  auto back = canvas.add_layer(-1);
  auto top = canvas.add_layer(0);
  auto layers = canvas.layers();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0], back.get());
  EXPECT_EQ(layers[1], ui.get());
  EXPECT_EQ(layers[2], top.get());
  top.reset();  // a layer nobody holds is gone
  EXPECT_EQ(canvas.layers().size(), 2u);
  ui->list.draw_rect(Rect2(0, 0, 5, 5), {1, 1, 1, 1});
  canvas.begin_frame();
  EXPECT_TRUE(ui->list.empty());
  EXPECT_FLOAT_EQ(ui->list.pixel_scale(), canvas.pixel_scale());
}

}  // namespace
}  // namespace eng

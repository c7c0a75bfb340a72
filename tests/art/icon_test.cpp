// Line icons without a display: the drawings themselves, placement in the element, the
// atlas path and its tint, the fallback for unknown names and the redraw when the atlas comes.
#include "art/icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "art/art_atlases.h"
#include "art_record.h"
#include "engine/ui/ui_root.h"

namespace glim {
namespace {

using eng::Rect2;
using test::bounds;
using test::LogRecorder;
using test::record;

struct IconTest : test::AtlasReset {
  // Every icon's cell as the studio lays them out: 8 cells of 128 px per row.
  static ArtAtlases::Rects cells() {
    ArtAtlases::Rects r;
    for (int i = 0; i < Icon::COUNT; ++i)
      r[std::string(Icon::NAMES[size_t(i)])] =
          Rect2(float((i % 8) * 128), float((i / 8) * 128), 128, 128);
    return r;
  }
  static std::unique_ptr<Icon> placed(std::string_view name, Rect2 r,
                                      glm::vec4 col = glm::vec4(1.0f)) {
    auto icon = Icon::make(name, 32, col);
    icon->_place(r);
    return icon;
  }
};

TEST_F(IconTest, EveryNameHasADrawingThatStaysOnTheGrid) {
  std::set<std::string_view> unique(Icon::NAMES.begin(), Icon::NAMES.end());
  EXPECT_EQ(unique.size(), size_t(Icon::COUNT));
  EXPECT_EQ(Icon::NAMES[0], "back");
  EXPECT_EQ(Icon::NAMES[48], "bait");
  for (std::string_view name : Icon::NAMES) {
    const IconShape* s = Icon::shape(name);
    ASSERT_NE(s, nullptr) << name;
    ASSERT_FALSE(s->empty()) << name;
    for (const IconPart& p : *s) {
      // Half the stroke beyond the outermost point still lies inside the 24 grid.
      float half = (p.width > 0 ? p.width : Icon::DEFAULT_STROKE) / 2.0f;
      for (glm::vec2 q : p.points) {
        EXPECT_GE(std::min(q.x, q.y) - half, 0.5f) << name;
        EXPECT_LE(std::max(q.x, q.y) + half, 23.5f) << name;
      }
      if (p.kind == IconPart::Kind::Dot) {
        EXPECT_GE(std::min(p.center.x, p.center.y) - p.radius, 1.0f) << name;
        EXPECT_LE(std::max(p.center.x, p.center.y) + p.radius, 23.0f) << name;
      }
    }
  }
  EXPECT_EQ(Icon::shape("no_such_icon"), nullptr);
}

TEST_F(IconTest, DrawingsGivenPointByPoint) {
  // back and next are single chevrons.
  const IconShape& back = *Icon::shape("back");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].points, (std::vector<glm::vec2>{{15, 5}, {8, 12}, {15, 19}}));
  EXPECT_EQ(Icon::shape("next")->at(0).points, (std::vector<glm::vec2>{{9, 5}, {16, 12}, {9, 19}}));

  // leaf: 27 outline points whose two tips coincide, then the stem from (3, 21) to (15, 9).
  const IconShape& leaf = *Icon::shape("leaf");
  ASSERT_EQ(leaf.size(), 2u);
  ASSERT_EQ(leaf[0].points.size(), 27u);
  EXPECT_NEAR(glm::distance(leaf[0].points[0], glm::vec2(5, 19)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(leaf[0].points[12], glm::vec2(19.5f, 4.5f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(leaf[0].points[13], glm::vec2(19.5f, 4.5f)), 0.0f, 1e-4f);
  // Midway the outline is 5 units off the midline on each side.
  glm::vec2 mid = glm::vec2(5, 19) + 0.5f * glm::vec2(14.5f, -14.5f);
  EXPECT_NEAR(glm::distance(leaf[0].points[6], mid), 5.0f, 1e-4f);
  EXPECT_EQ(leaf[1].points, (std::vector<glm::vec2>{{3, 21}, {15, 9}}));

  // gear: hub of radius 3, then 8 teeth of 4 points and the first point again.
  const IconShape& gear = *Icon::shape("gear");
  ASSERT_EQ(gear.size(), 2u);
  ASSERT_EQ(gear[1].points.size(), 33u);
  EXPECT_EQ(gear[1].points.front(), gear[1].points.back());
  EXPECT_NEAR(glm::distance(gear[1].points[1], glm::vec2(12, 12)), 9.6f, 1e-4f);
  EXPECT_NEAR(glm::distance(gear[0].points[0], glm::vec2(12, 12)), 3.0f, 1e-4f);

  // star: 11 points alternating 9 and 4 about (12, 12.5), from the top.
  const IconShape& star = *Icon::shape("star");
  ASSERT_EQ(star[0].points.size(), 11u);
  EXPECT_NEAR(glm::distance(star[0].points[0], glm::vec2(12, 3.5f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(star[0].points[1], glm::vec2(12, 12.5f)), 4.0f, 1e-4f);

  // play is the one filled triangle.
  const IconShape& play = *Icon::shape("play");
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].kind, IconPart::Kind::Fill);
  EXPECT_EQ(play[0].points, (std::vector<glm::vec2>{{8, 5}, {19, 12}, {8, 19}}));
}

TEST_F(IconTest, GridIsTheLargestCentredSquare) {
  struct Case {
    glm::vec2 size, origin;
    float k;
  } cases[] = {{{40, 20}, {10, 0}, 20.0f / 24.0f},
               {{24, 24}, {0, 0}, 1.0f},
               {{48, 96}, {0, 24}, 2.0f},
               {{0, 30}, {0, 15}, 0.0f}};
  for (const Case& c : cases) {
    glm::vec2 o;
    float k;
    Icon::placement(c.size, o, k);
    EXPECT_NEAR(k, c.k, 1e-5f);
    EXPECT_NEAR(o.x, c.origin.x, 1e-4f);
    EXPECT_NEAR(o.y, c.origin.y, 1e-4f);
  }
  // A 40 x 20 element: the fallback-free "plus" spans x 5..19, y 5..19 of a 20 px grid
  // centred horizontally, plus the half stroke.
  auto icon = placed("plus", Rect2(0, 0, 40, 20));
  Rect2 b = bounds(record(*icon));
  float k = 20.0f / 24.0f, half = 1.0f * k;
  EXPECT_NEAR(b.left(), 10 + 5 * k - half, 0.6f);
  EXPECT_NEAR(b.right(), 10 + 19 * k + half, 0.6f);
  EXPECT_NEAR(b.top(), 5 * k - half, 0.6f);
  EXPECT_NEAR(b.bottom(), 19 * k + half, 0.6f);
}

TEST_F(IconTest, UnknownNameDrawsTheCircleBeforeAndAfterTheAtlasAndLogsOnce) {
  LogRecorder log;
  auto icon = placed("mystery_glyph", Rect2(0, 0, 48, 48));
  Rect2 before = bounds(record(*icon));
  // The circle of radius 8 about the centre: 16 units across at k = 2, plus the stroke
  // and the one-pixel antialiased rim.
  EXPECT_NEAR(before.size.x, 16 * 2 + 4 + 1, 0.5f);
  EXPECT_NEAR(before.center().x, 24, 0.5f);
  test::publish_fake_atlases(cells(), {});
  EXPECT_FALSE(icon->draws_from_atlas());
  eng::DrawList after = record(*icon);
  EXPECT_EQ(bounds(after), before);
  for (const auto& cmd : after.commands()) EXPECT_FALSE(cmd.texture.valid());
  (void)record(*icon);
  EXPECT_EQ(log.count("mystery_glyph"), 1);
  auto other = placed("another_glyph", Rect2(0, 0, 48, 48));
  (void)record(*other);
  EXPECT_EQ(log.count("another_glyph"), 1);
}

TEST_F(IconTest, AtlasCellIsOneTintedRectangle) {
  test::publish_fake_atlases(cells(), {});
  const glm::vec4 green(0.2f, 0.6f, 0.3f, 1.0f);
  auto icon = placed("gear", Rect2(0, 0, 40, 20), green);
  ASSERT_TRUE(icon->draws_from_atlas());
  eng::DrawList dl = record(*icon);
  ASSERT_EQ(dl.commands().size(), 1u);
  EXPECT_EQ(dl.commands()[0].texture.gl_id, 7u);
  ASSERT_EQ(dl.vertices().size(), 4u);
  EXPECT_EQ(bounds(dl), Rect2(10, 0, 20, 20));
  glm::vec4 c = test::unpack(dl.vertices()[0].color);
  EXPECT_NEAR(c.g, 0.6f, 0.01f);
  // gear is cell 30: column 6, row 3.
  glm::vec2 uv0 = dl.vertices()[0].uv;
  EXPECT_NEAR(uv0.x, 6 * 128 / 1024.0f, 1e-4f);
  EXPECT_NEAR(uv0.y, 3 * 128 / 896.0f, 1e-4f);

  // Recoloured after the atlas: the new colour, still from the atlas.
  icon->set_color({0.9f, 0.1f, 0.1f, 1.0f});
  c = test::unpack(record(*icon).vertices()[0].color);
  EXPECT_NEAR(c.r, 0.9f, 0.01f);
  EXPECT_NEAR(c.g, 0.1f, 0.01f);
}

TEST_F(IconTest, LinesInsteadOfTheAtlasForBakeElementsAndOtherStrokes) {
  test::publish_fake_atlases(cells(), {});
  auto baking = placed("leaf", Rect2(0, 0, 48, 48));
  baking->set_bake(true);
  auto thin = placed("leaf", Rect2(0, 0, 48, 48));
  thin->set_stroke(1.5f);
  for (Icon* icon : {baking.get(), thin.get()}) {
    EXPECT_FALSE(icon->draws_from_atlas());
    eng::DrawList dl = record(*icon);
    EXPECT_GT(dl.vertices().size(), 20u);
    for (const auto& cmd : dl.commands()) EXPECT_FALSE(cmd.texture.valid());
  }
  // A stroke that is not positive is a caller's mistake and keeps the old one.
  LogRecorder log;
  thin->set_stroke(0.0f);
  EXPECT_EQ(thin->stroke(), 1.5f);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(IconTest, CoinKeepsItsGoldAndFollowsOnlyTheAlpha) {
  auto coin = placed("coin", Rect2(0, 0, 48, 48), {0.1f, 0.2f, 0.9f, 1.0f});
  std::set<uint32_t> colours;
  for (const auto& v : record(*coin).vertices())
    if ((v.color >> 24) == 255) colours.insert(v.color & 0xffffff);
  // Opaque vertices are the two golds and the dark ring and mark; no trace of the blue.
  for (uint32_t c : colours) {
    glm::vec4 rgb = test::unpack(c | 0xff000000u);
    EXPECT_GT(rgb.r, 0.75f);
    EXPECT_LT(rgb.b, 0.5f);
  }
  EXPECT_GE(colours.size(), 3u);

  test::publish_fake_atlases(cells(), {});
  coin->set_color({0.1f, 0.2f, 0.9f, 0.5f});
  glm::vec4 tint = test::unpack(record(*coin).vertices()[0].color);
  EXPECT_NEAR(tint.r, 1.0f, 0.01f);
  EXPECT_NEAR(tint.b, 1.0f, 0.01f);
  EXPECT_NEAR(tint.a, 0.5f, 0.01f);
}

TEST_F(IconTest, RedrawsWhenTheAtlasArrivesAndOnlyWhenAFieldChanges) {
  eng::UiRoot root;
  root.set_window_size({1280, 720});
  eng::Control* layer = root.add_layer("ui");
  Icon* icon = layer->add_child(Icon::make("sun", 32));
  Icon* baking = layer->add_child(Icon::make("sun", 32));
  baking->set_bake(true);
  eng::DrawList dl;
  root.record(dl);
  EXPECT_FALSE(root.needs_redraw());
  // Setting a field to what it already holds asks for nothing.
  icon->set_icon("sun");
  icon->set_color(glm::vec4(1.0f));
  EXPECT_FALSE(root.needs_redraw());
  icon->set_icon("moon_not_drawn");
  EXPECT_TRUE(root.needs_redraw());
  icon->set_icon("sun");
  root.record(dl);
  EXPECT_FALSE(root.needs_redraw());

  test::publish_fake_atlases(cells(), {});
  EXPECT_TRUE(root.needs_redraw());
  dl.clear();
  root.record(dl);
  EXPECT_TRUE(icon->draws_from_atlas());
  // The icon is one textured quad; the baking one still draws its lines.
  size_t textured = 0;
  for (const auto& cmd : dl.commands()) textured += cmd.texture.valid();
  EXPECT_EQ(textured, 1u);
  // The one-shot connection is gone: nothing is left listening.
  EXPECT_EQ(ArtAtlases::instance().atlases_ready.connection_count(), 0u);
}

TEST_F(IconTest, MadeWithSizeColourAndInputPassingThrough) {
  auto icon = Icon::make("star", 40, {1, 0, 0, 1});
  EXPECT_EQ(icon->icon(), "star");
  EXPECT_EQ(icon->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(icon->custom_minimum_size(), glm::vec2(40));
  EXPECT_EQ(icon->mouse_filter(), eng::MouseFilter::Ignore);
  EXPECT_EQ(icon->stroke(), 2.0f);
  EXPECT_FALSE(icon->bake());
  EXPECT_EQ(Icon().icon(), "leaf");
}

}  // namespace
}  // namespace glim

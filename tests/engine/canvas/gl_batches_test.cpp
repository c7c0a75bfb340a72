// Joining commands across the list: the picture drawn with joined batches equals the one
// drawn command by command, in fewer draw calls where nothing in between is in the way.
// Covers: engine/canvas/canvas_batches.cpp, canvas_renderer.cpp.
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/canvas/draw_list.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"
#include "gl_fixture.h"

namespace eng {
namespace {

using test::GlTest;

struct Drawn {
  Image image;
  CanvasStats stats;
};

class Batches : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    font = Font::create("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  }
  void TearDown() override {
    if (renderer) renderer->set_batching(true);
  }

  Drawn render(const DrawList& list, bool batching) {
    make_target(480, 240, {1, 1, 1, 1});
    // Something to look through: stripes of colour under everything.
    DrawList ground;
    for (int x = 0; x < 480; x += 12)
      ground.draw_rect(Rect2(float(x), 0, 6, 240), {0.1f, 0.3f, 0.7f, 1});
    renderer->set_batching(false);
    renderer->render(ground, target(), 1.0f);
    renderer->set_batching(batching);
    renderer->reset_stats();
    draw(list);
    return {image, renderer->stats()};
  }

  // Largest difference of any channel between the two pictures.
  static int worst(const Image& a, const Image& b) {
    int w = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width() * 4; ++x)
        w = std::max(w, std::abs(int(a.row(y)[x]) - int(b.row(y)[x])));
    return w;
  }

  Drawn compare(const DrawList& list, const std::string& name) {
    Drawn one_by_one = render(list, false);
    Drawn joined = render(list, true);
    save(name);
    EXPECT_LE(worst(one_by_one.image, joined.image), 2) << name;
    EXPECT_LE(joined.stats.draw_calls, one_by_one.stats.draw_calls) << name;
    return joined;
  }

  // A small picture of one colour.
  static std::unique_ptr<CanvasImage> solid(glm::u8vec4 rgba) {
    auto img = std::make_unique<CanvasImage>(4, 4, CanvasImage::Format::RGBA8);
    img->fill(rgba);
    return img;
  }

  decltype(Font::create(std::string())) font;
};

std::shared_ptr<CanvasMaterial> glass() {
  auto m = CanvasMaterial::from_source("glass_ui", "#include \"canvas_glass.canvas.glsl\"\n");
  m->set_param("tint", glm::vec4(0.05f, 0.07f, 0.06f, 0.5f));
  m->set_param("blur", 3.0f);
  return m;
}

// A row of shop cards: a glass face of its own material, a picture, a caption and a button.
void cards(DrawList& list, Font& font, const std::vector<const CanvasImage*>& pictures, float gap) {
  StyleBox face;
  face.set_bg({1, 1, 1, 1}).set_radius(16).set_border(2, {0.5f, 0.5f, 0.5f, 1});
  StyleBox button;
  button.set_bg({0.3f, 0.5f, 0.2f, 1}).set_radius(12);
  const float w = (440.0f - 2.0f * gap) / 3.0f;
  for (size_t i = 0; i < pictures.size(); ++i) {
    list.push_translate({20.0f + float(i) * (w + gap), 20});
    list.draw_style_box(face, Rect2(0, 0, w, 200), glass());
    list.draw_texture_rect(TexRef::of(*pictures[i]), Rect2(24, 24, 40, 40));
    draw_text(list, font, "Card " + std::to_string(i), {24, 100}, 18, {1, 1, 1, 1});
    list.draw_style_box(button, Rect2(24, 140, w - 48, 36));
    list.pop_transform();
  }
}

TEST_F(Batches, CardsOfOneRowShareTheirDrawsAndOneBlurredBackdrop) {
  ASSERT_TRUE(font);
  // Each card shows its own picture, so joined contents sample other texture slots than they
  // were recorded with.
  std::vector<std::unique_ptr<CanvasImage>> owned;
  std::vector<const CanvasImage*> pics;
  const glm::u8vec4 colours[3] = {{230, 40, 40, 255}, {40, 200, 60, 255}, {240, 200, 30, 255}};
  for (const auto& c : colours) {
    owned.push_back(solid(c));
    pics.push_back(owned.back().get());
  }
  DrawList list;
  cards(list, *font, pics, 40.0f);
  Drawn one_by_one = render(list, false);
  Drawn joined = compare(list, "batches_cards");
  EXPECT_EQ(joined.stats.batches, 2);  // every face, then every content
  EXPECT_EQ(joined.stats.backdrop_copies, 1);
  EXPECT_GT(one_by_one.stats.backdrop_copies, 1);
  EXPECT_LT(joined.stats.draw_calls, one_by_one.stats.draw_calls);
}

TEST_F(Batches, PanesSideBySideShareOneBackdropAndLookTheSame) {
  // Cards a narrow gap apart, as in the shop: the rim of each would blur a little of its
  // neighbour's glass; sharing one backdrop must not show.
  ASSERT_TRUE(font);
  auto pic = solid({230, 40, 40, 255});
  DrawList list;
  cards(list, *font, {pic.get(), pic.get(), pic.get()}, 12.0f);
  Drawn joined = compare(list, "batches_cards_close");
  EXPECT_EQ(joined.stats.backdrop_copies, 1);
}

TEST_F(Batches, ClipsThatCutNothingOffDoNotSplitDraws) {
  // A strip of tiles as in an editor: each tile clips its children (its caption fits inside,
  // so the clip cuts nothing) and shows a photo in a rounded frame (which does cut).
  ASSERT_TRUE(font);
  auto pic = solid({200, 120, 40, 255});
  StyleBox tile;
  tile.set_bg({0.2f, 0.2f, 0.2f, 1}).set_radius(10).set_border(2, {0.6f, 0.6f, 0.6f, 1});
  DrawList list;
  list.push_clip_rect(Rect2(10, 10, 460, 220));  // the scrolling strip
  for (int i = 0; i < 6; ++i) {
    list.push_translate({20.0f + float(i % 3) * 150.0f, 20.0f + float(i / 3) * 105.0f});
    list.draw_style_box(tile, Rect2(0, 0, 140, 100));
    list.push_clip_rounded(Rect2(8, 8, 124, 56), CornerRadii(12));
    list.draw_texture_rect(TexRef::of(*pic), Rect2(8, 8, 124, 56));
    list.pop_clip();
    list.push_clip_rect(Rect2(0, 0, 140, 100));
    draw_text(list, *font, "Tile " + std::to_string(i), {30, 88}, 16, {1, 1, 1, 1});
    list.pop_clip();
    list.pop_transform();
  }
  // A tile scrolled out of the strip: its clip keeps no pixel, so it costs no draw.
  list.push_clip_rounded(Rect2(20, 230, 124, 0), CornerRadii(12));
  list.draw_texture_rect(TexRef::of(*pic), Rect2(20, 230, 124, 56));
  list.pop_clip();
  list.pop_clip();
  Drawn one_by_one = render(list, false);
  Drawn joined = compare(list, "batches_clips");
  // Tiles and captions share one draw; each photo keeps its own rounded clip.
  EXPECT_EQ(joined.stats.batches, 7);
  EXPECT_GT(one_by_one.stats.batches, 12);
}

TEST_F(Batches, OrderHoldsWhereShapesOverlapOrGlassWouldSeeADifferentBackdrop) {
  ASSERT_TRUE(font);
  const std::vector<std::pair<const char*, std::function<void(DrawList&)>>> cases = {
      {"batches_overlap",
       [](DrawList& l) {
         // Red, blue (clipped, so drawn apart) over it, red again over the blue: the second
         // red stays on top; the green far away may join the first.
         l.draw_rect(Rect2(20, 20, 100, 100), {1, 0, 0, 1});
         l.push_clip_rect(Rect2(0, 0, 470, 230));
         l.draw_style_box(StyleBox().set_bg({0, 0, 1, 0.7f}).set_radius(10),
                          Rect2(60, 60, 100, 100));
         l.pop_clip();
         l.draw_rect(Rect2(100, 100, 100, 100), {1, 0, 0, 0.6f});
         l.draw_rect(Rect2(300, 20, 100, 100), {0, 1, 0, 0.6f});
       }},
      {"batches_glass_close",
       [this](DrawList& l) {
         // Cards so close that each one's blur gathers the text of the one before.
         StyleBox face;
         face.set_bg({1, 1, 1, 1}).set_radius(8);
         for (int i = 0; i < 3; ++i) {
           l.draw_style_box(face, Rect2(20.0f + float(i) * 146.0f, 20, 144, 200), glass());
           draw_text(l, *font, "WWWWWWW", {24.0f + float(i) * 146.0f, 120}, 28, {1, 0.2f, 0.2f, 1});
         }
       }},
      {"batches_glass_stack",
       [](DrawList& l) {
         // Glass over glass: the upper pane blurs the lower one, and the box drawn between
         // them belongs under the upper pane.
         StyleBox face;
         face.set_bg({1, 1, 1, 1}).set_radius(12);
         l.draw_style_box(face, Rect2(20, 20, 200, 180), glass());
         l.draw_rect(Rect2(150, 60, 120, 40), {0.9f, 0.1f, 0.1f, 1});
         l.draw_style_box(face, Rect2(180, 40, 200, 180), glass());
       }},
  };
  for (const auto& [name, build] : cases) {
    DrawList list;
    build(list);
    compare(list, name);
  }
}

}  // namespace
}  // namespace eng

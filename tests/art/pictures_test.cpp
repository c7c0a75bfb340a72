// Food and shop-item pictures without a display: placement in the control, unknown kinds,
// the food atlas path, bake controls and redraws; and the atlas holder itself.
#include <gtest/gtest.h>

#include "art/art_atlases.h"
#include "art/food_art.h"
#include "art/tool_art.h"
#include "art_record.h"
#include "engine/ui/ui_root.h"

namespace glim {
namespace {

using eng::Rect2;
using test::bounds;
using test::LogRecorder;
using test::record;

struct PicturesTest : test::AtlasReset {
  // Gives each kind a 256 px cell in rows of four, in the order of KINDS. Index 2 lands at (512,
  // 0) and index 7 at (768, 256). The tests below rely on both positions, for "nectar" and for
  // "mealworms".
  static ArtAtlases::Rects food_cells() {
    ArtAtlases::Rects r;
    for (size_t i = 0; i < FoodArt::KINDS.size(); ++i)
      r[std::string(FoodArt::KINDS[i])] =
          Rect2(float((i % 4) * 256), float((i / 4) * 256), 256, 256);
    return r;
  }
  // Calls _place directly, so a control gets its rectangle without a parent or a layout pass. The
  // caller owns the result. Used inline as *placed<T>(...), the control lives only to the end of
  // that statement, so only values may be kept from it.
  template <class T>
  static std::unique_ptr<T> placed(std::string_view kind, Rect2 r) {
    auto art = T::make(kind);
    art->_place(r);
    return art;
  }
};

TEST_F(PicturesTest, EveryPictureStaysInTheCentredSquareOfAWideControl) {
  // 200 x 100: k = 1 and the grid square is (50, 0) to (150, 100).
  for (std::string_view kind : FoodArt::KINDS) {
    // One unit of slack is allowed on each side of the square. The minimum width of 40 keeps a
    // kind that draws next to nothing from passing just because it stays inside.
    Rect2 b = bounds(record(*placed<FoodArt>(kind, Rect2(0, 0, 200, 100))));
    EXPECT_GT(b.size.x, 40.0f) << kind;
    EXPECT_GE(b.left(), 49.0f) << kind;
    EXPECT_LE(b.right(), 151.0f) << kind;
    EXPECT_GE(b.top(), -1.0f) << kind;
    EXPECT_LE(b.bottom(), 101.0f) << kind;
  }
  for (std::string_view kind : ToolArt::KINDS) {
    Rect2 b = bounds(record(*placed<ToolArt>(kind, Rect2(0, 0, 200, 100))));
    EXPECT_GT(b.size.x, 40.0f) << kind;
    EXPECT_GE(b.left(), 49.0f) << kind;
    EXPECT_LE(b.right(), 151.0f) << kind;
    EXPECT_GE(b.top(), -1.0f) << kind;
    EXPECT_LE(b.bottom(), 101.0f) << kind;
  }
}

TEST_F(PicturesTest, ResizingDrawsAtTheNewScale) {
  // The same control is recorded at both sizes, so geometry kept from the 54 px drawing would fail
  // the doubled bounds at 108 px. The shop item goes the other way, from 96 to 48, so shrinking is
  // covered too.
  auto apple = placed<FoodArt>("fruit", Rect2(0, 0, 54, 54));
  Rect2 small = bounds(record(*apple));
  apple->_place(Rect2(0, 0, 108, 108));
  Rect2 big = bounds(record(*apple));
  EXPECT_NEAR(big.size.x, 2 * small.size.x, 2.0f);
  EXPECT_NEAR(big.size.y, 2 * small.size.y, 2.0f);
  auto log = placed<ToolArt>("lure_log", Rect2(0, 0, 96, 96));
  Rect2 before = bounds(record(*log));
  log->_place(Rect2(0, 0, 48, 48));
  EXPECT_NEAR(bounds(record(*log)).size.x, before.size.x / 2, 1.5f);
}

TEST_F(PicturesTest, UnknownKindsDrawNothingAndLogOncePerName) {
  // The recorder is in place before the controls are made, so a message logged as early as make()
  // is counted as well.
  LogRecorder log;
  auto food = placed<FoodArt>("pizza", Rect2(0, 0, 84, 84));
  auto tool = placed<ToolArt>("jetpack", Rect2(0, 0, 96, 96));
  EXPECT_TRUE(record(*food).empty());
  EXPECT_TRUE(record(*tool).empty());
  EXPECT_EQ(tool->size(), glm::vec2(96));  // the control keeps its size
  // These cells cover only the names in KINDS. The atlas now exists but has no "pizza" in it, and
  // the control must neither switch to the atlas nor log again when it is recorded a second time.
  test::publish_fake_atlases({}, food_cells());
  EXPECT_FALSE(food->draws_from_atlas());
  EXPECT_TRUE(record(*food).empty());
  EXPECT_TRUE(record(*tool).empty());
  EXPECT_EQ(log.count("pizza"), 1);
  EXPECT_EQ(log.count("jetpack"), 1);
}

TEST_F(PicturesTest, FoodDrawsItsAtlasCellOnceTheAtlasExists) {
  auto nectar = placed<FoodArt>("nectar", Rect2(0, 0, 200, 100));
  EXPECT_FALSE(nectar->draws_from_atlas());
  // Kept for the end of the test, where the bake control must give exactly this many vertices
  // again although the atlas is there by then.
  size_t vector_vertices = record(*nectar).vertices().size();
  EXPECT_GT(vector_vertices, 100u);
  test::publish_fake_atlases({}, food_cells());
  ASSERT_TRUE(nectar->draws_from_atlas());
  eng::DrawList dl = record(*nectar);
  // One command with four vertices is a single textured quad. Its side is the shorter side of the
  // control, 100, and it starts at x = (200 - 100) / 2 = 50.
  ASSERT_EQ(dl.commands().size(), 1u);
  EXPECT_EQ(dl.commands()[0].texture.gl_id, 8u);
  EXPECT_EQ(dl.vertices().size(), 4u);
  EXPECT_EQ(bounds(dl), Rect2(50, 0, 100, 100));
  // nectar is cell 2 of the top row.
  EXPECT_NEAR(dl.vertices()[0].uv.x, 512 / 1024.0f, 1e-4f);
  EXPECT_NEAR(dl.vertices()[0].uv.y, 0.0f, 1e-4f);
  // A control drawn into the atlas always draws its vectors.
  nectar->set_bake(true);
  EXPECT_FALSE(nectar->draws_from_atlas());
  EXPECT_EQ(record(*nectar).vertices().size(), vector_vertices);
  // Shop items never use an atlas.
  auto bowl = placed<ToolArt>("lure_fruit", Rect2(0, 0, 96, 96));
  EXPECT_GT(record(*bowl).vertices().size(), 50u);
}

TEST_F(PicturesTest, FoodRedrawsWhenTheAtlasArrivesButBakeControlsDoNotWait) {
  eng::UiRoot root;
  root.set_window_size({1280, 720});
  eng::Control* layer = root.add_layer("ui");
  // The slot and the baking control have the same kind and differ only in size and the bake flag,
  // so a difference in who waits for the atlas comes from the flag.
  FoodArt* slot = layer->add_child(FoodArt::make("aphids", 54));
  FoodArt* baking = layer->add_child(FoodArt::make("aphids", 256));
  baking->set_bake(true);
  ToolArt* card = layer->add_child(ToolArt::make("dip_net", 104));
  eng::DrawList dl;
  // Recording settles the tree. Without it the redraw flag could still be set from adding the
  // controls, and the checks below would prove nothing.
  root.record(dl);
  EXPECT_FALSE(root.needs_redraw());
  EXPECT_EQ(ArtAtlases::instance().atlases_ready.connection_count(), 1u);  // the slot only
  // Setting the kind a control already has is no change and must not ask for a redraw. A different
  // kind must.
  slot->set_kind("aphids");
  card->set_kind("dip_net");
  EXPECT_FALSE(root.needs_redraw());
  card->set_kind("trap_cup");
  EXPECT_TRUE(root.needs_redraw());
  // Clears the request made by the card, so that the next one can only come from publishing the
  // atlas.
  root.record(dl);

  test::publish_fake_atlases({}, food_cells());
  EXPECT_TRUE(root.needs_redraw());
  // The slot lets go of the signal once it has been served, since atlases are published only once.
  EXPECT_EQ(ArtAtlases::instance().atlases_ready.connection_count(), 0u);
  EXPECT_TRUE(slot->draws_from_atlas());
  // A control made after the atlas draws from it at once and waits for nothing.
  FoodArt* late = layer->add_child(FoodArt::make("crickets", 76));
  root.record(dl);
  EXPECT_TRUE(late->draws_from_atlas());
  EXPECT_EQ(ArtAtlases::instance().atlases_ready.connection_count(), 0u);
}

TEST_F(PicturesTest, MadeWithKindSizeAndTouchesPassingThrough) {
  auto food = FoodArt::make("mealworms", 84);
  EXPECT_EQ(food->kind(), "mealworms");
  EXPECT_EQ(food->custom_minimum_size(), glm::vec2(84));
  // Ignore lets a touch reach the control behind the picture, such as the button or card it
  // decorates.
  EXPECT_EQ(food->mouse_filter(), eng::MouseFilter::Ignore);
  EXPECT_FALSE(food->bake());
  EXPECT_EQ(FoodArt::make("leaf")->custom_minimum_size(), glm::vec2(96));
  auto tool = ToolArt::make("incubator", 104);
  EXPECT_EQ(tool->kind(), "incubator");
  EXPECT_EQ(tool->custom_minimum_size(), glm::vec2(104));
  EXPECT_EQ(tool->mouse_filter(), eng::MouseFilter::Ignore);
  // A control built without make() still has a valid kind, so it does not count as unknown.
  EXPECT_EQ(FoodArt().kind(), "leaf");
  EXPECT_EQ(ToolArt().kind(), "lure_fruit");
}

TEST_F(PicturesTest, AtlasesArePublishedOnceAndWhole) {
  LogRecorder log;
  ArtAtlases& a = ArtAtlases::instance();
  int fired = 0;
  // The handler holds a reference to the local counter, while the signal belongs to the shared
  // instance. It must therefore be disconnected before the test returns.
  a.atlases_ready.connect(nullptr, [&] { ++fired; });
  eng::Rect2 cell;
  EXPECT_FALSE(a.ready());
  EXPECT_FALSE(a.food_cell("leaf", cell));
  // An empty texture is refused and leaves nothing behind.
  EXPECT_FALSE(a.publish(eng::TexRef(), {}, eng::TexRef::gl(8, 1024, 512), food_cells()));
  EXPECT_FALSE(a.ready());
  EXPECT_FALSE(a.food_cell("leaf", cell));
  EXPECT_EQ(fired, 0);
  test::publish_fake_atlases({{"back", Rect2(0, 0, 128, 128)}}, food_cells());
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(a.food_cell("mealworms", cell));
  EXPECT_EQ(cell, Rect2(768, 256, 256, 256));
  EXPECT_TRUE(a.icon_cell("back", cell));
  EXPECT_FALSE(a.icon_cell("next", cell));
  // A second publish is refused: the first atlases stay and the signal does not fire again.
  EXPECT_FALSE(a.publish(eng::TexRef::gl(9, 8, 8), {}, eng::TexRef::gl(9, 8, 8), {}));
  EXPECT_EQ(a.food_atlas().gl_id, 8u);
  EXPECT_EQ(fired, 1);
  // Two publishes were refused and two lines are expected in total, so the successful one between
  // them must log nothing.
  EXPECT_EQ(log.lines.size(), 2u);
  a.atlases_ready.disconnect_all();
}

}  // namespace
}  // namespace glim

// The test card: one picture of a lit garden with sky, fog, sun shadows, glass and 8,000
// instanced grass clumps, written to build/testcard.png for a look.
// Covers: engine/render/renderer.cpp, renderer_sky.cpp, multimesh.cpp, view.cpp.
#include "engine/render/render_stats.h"
#include "engine/scene/scene_tree.h"
#include "gl_fixture.h"
#include "test_scenes.h"

using namespace eng;

TEST(TestCard, WritesAPictureOfALitGarden) {
  REQUIRE_GL();
  SceneTree tree;
  auto* view = tree.root()->make_child<SubView>(glm::ivec2(960, 540));
  view->settings.msaa = 4;
  view->mipmaps = false;
  scenes::build_garden(view, 8000);
  frame_stats().clear();
  view->draw(0.0);
  Image img = view->image();
  ASSERT_EQ(img.width(), 960);
  EXPECT_TRUE(img.save_png(std::string(GLIM_ROOT_DIR) + "/build/testcard.png"));

  // Sky at the top (blue above green), grass and ground below, never a flat picture.
  glm::vec4 sky = img.pixel(480, 10), low = img.pixel(480, 520);
  EXPECT_GT(sky.b, sky.g);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(low.g, low.b);
  PassStats main = frame_stats().main();
  PassStats shadow = frame_stats().shadow();
  EXPECT_GT(main.triangles, 8000 * 16);
  EXPECT_GT(shadow.draw_calls, 0);
  EXPECT_LT(main.draw_calls, 30);  // the grass is one call
}

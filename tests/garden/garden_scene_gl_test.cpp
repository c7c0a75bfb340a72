// The whole garden scene drawn from its two arrival poses at the game's window shape: coming in
// from the menu (build/garden/scene_arrival.png) and back from the room through the house door
// (build/garden/scene_from_door.png), with the net held in the lower right of the view.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "garden/garden_open_fixture.h"
#include "garden/garden_scene.h"

namespace glim {
namespace {

constexpr int W = 1280, H = 720;

class GardenScenePicture : public garden_test::GardenTree {
 protected:
  GardenScene& open(const std::string& arrive) {
    gs->arrive = arrive;
    return open_in_view({W, H});
  }
  eng::Image shoot(const std::string& name) {
    view->draw(0.0);
    eng::Image img = view->image();
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/build/garden";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png(dir + "/" + name + ".png")) << name;
    return img;
  }
  glm::vec4 at(const eng::Image& img, glm::vec3 world) const {
    const glm::vec2 p = scene->cam()->unproject_position(world);
    return img.pixel(int(p.x), int(p.y));
  }
};

TEST_F(GardenScenePicture, ArrivingShowsSkyLawnGrassAndTheNet) {
  REQUIRE_GL();
  GardenScene& g = open("");
  frames(40);
  const eng::Image img = shoot("scene_arrival");
  ASSERT_EQ(img.width(), W);
  // Blue sky shows above the fence beside the house.
  int blue = 0;
  for (int y = 0; y < H / 5; y += 4)
    for (int x = 0; x < W; x += 8) {
      const glm::vec4 c = img.pixel(x, y);
      blue += c.b > c.r + 0.1f && c.b > c.g;
    }
  EXPECT_GT(blue, 20);
  // The lawn a few metres ahead is green.
  const glm::vec2 ahead = g.walker.pos + g.walker.forward() * 4.0f;
  const glm::vec4 lawn = at(img, {ahead.x, 0.0f, ahead.y});
  EXPECT_GT(lawn.g, lawn.b);
  EXPECT_GT(lawn.g, lawn.r * 0.9f);
  // The net's bag and handle sit low on the right: that corner is not the lawn's colour.
  const glm::vec4 net = at(img, g._net_ring->global_position());
  EXPECT_GT(glt::channel_diff(net, lawn), 0.03f);
}

TEST_F(GardenScenePicture, BackFromTheRoomFacesTheGarden) {
  REQUIRE_GL();
  GardenScene& g = open("door");
  frames(60);
  shoot("scene_from_door");
  EXPECT_EQ(gs->arrive, "");
  EXPECT_GT(g.walker.forward().y, 0.5f);  // looking away from the house, toward the gate
}

}  // namespace
}  // namespace glim

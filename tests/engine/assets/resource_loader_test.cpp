// The resource cache, "exists", and background loads with their status.
// Covers: engine/assets/resource_loader.cpp.
#include "engine/assets/resource_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/res_path.h"
#include "engine/render/nodes.h"
#include "temp_folder.h"

using namespace eng;
using assets_test::TempFolder;

namespace {

// A game folder of its own holding copies of the test model (and a broken one).
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    set_resource_root(game.path());
    for (const char* name : {"pot_a", "pot_b", "pot_c"})
      copy_model(std::string("assets/models/") + name);
    game.write("assets/models/broken/broken.gltf",
               "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [");
    Image img(4, 2, glm::vec4(0, 0, 1, 1));
    std::filesystem::create_directories(game.file("assets/textures"));
    ASSERT_TRUE(img.save_png(game.file("assets/textures/blue.png")));
  }
  void TearDown() override { set_resource_root(""); }

  void copy_model(const std::string& folder) {
    std::filesystem::create_directories(game.file(folder));
    std::string name = folder.substr(folder.find_last_of('/') + 1);
    std::filesystem::copy_file(assets_test::fixture("garden_pot.gltf"),
                               game.file(folder + "/" + name + ".gltf"));
    std::filesystem::copy_file(assets_test::fixture("garden_pot.bin"),
                               game.file(folder + "/garden_pot.bin"));
  }

  // Polls as a frame loop would until nothing is loading (bounded, so a fault cannot hang).
  static int poll_until_settled(ResourceLoader& l, const std::vector<std::string>& paths) {
    for (int frame = 1; frame <= 2000; ++frame) {
      l.poll();
      bool busy = false;
      for (const auto& p : paths) busy = busy || l.status(p) == LoadStatus::Loading;
      if (!busy) return frame;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  }

  TempFolder game;
};

const std::string kPotA = "assets/models/pot_a/pot_a.gltf";
const std::string kPotB = "assets/models/pot_b/pot_b.gltf";
const std::string kPotC = "assets/models/pot_c/pot_c.gltf";
const std::string kBroken = "assets/models/broken/broken.gltf";

}  // namespace

TEST_F(Loader, ModelsAreParsedOnceAndSharedByEveryCaller) {
  ResourceLoader l;
  EXPECT_FALSE(l.is_cached(kPotA));
  ModelPtr a = l.model(kPotA);
  ASSERT_TRUE(a);
  EXPECT_TRUE(l.is_cached(kPotA));
  EXPECT_EQ(l.status(kPotA), LoadStatus::Loaded);
  // Other spellings of the same path find the same entry.
  EXPECT_EQ(l.model("./assets/models/pot_a//pot_a.gltf"), a);
  EXPECT_EQ(l.model("res://" + kPotA), a);
  // Two instances share the parsed meshes.
  auto x = a->instantiate(), y = a->instantiate();
  EXPECT_EQ(x->find_child_as<MeshInstance3D>("pot")->mesh,
            y->find_child_as<MeshInstance3D>("pot")->mesh);

  TexturePtr t = l.texture("assets/textures/blue.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(l.texture("assets/textures/blue.png"), t);
  // Asking for a model as a picture (or the other way round) gives nothing.
  EXPECT_EQ(l.texture(kPotA), nullptr);
  EXPECT_EQ(l.model("assets/textures/blue.png"), nullptr);
}

TEST_F(Loader, PicturesAndPanoramasByPath) {
  // A 2 x 1 Radiance picture, flat scanlines: RGBE (128, 64, 32, 129) is (1, 0.5, 0.25).
  std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n";
  hdr += std::string("\x80\x40\x20\x81\x80\x40\x20\x81", 8);
  game.write("assets/sky/studio.hdr", hdr);
  ResourceLoader l;
  auto pano = l.panorama("assets/sky/studio.hdr");
  ASSERT_TRUE(pano);
  ASSERT_EQ(pano->width, 2);
  EXPECT_NEAR(pano->rgb[0], 1.0f, 0.01f);
  EXPECT_NEAR(pano->rgb[2], 0.25f, 0.01f);
  EXPECT_EQ(l.panorama("assets/sky/studio.hdr"), pano);
  EXPECT_EQ(l.panorama("assets/sky/none.hdr"), nullptr);

  // The options of the call that loads a picture stay with it; later callers share it.
  TextureOptions crisp;
  crisp.filter = TextureFilter::Nearest;
  crisp.mipmaps = false;
  TexturePtr t = l.texture("assets/textures/blue.png", crisp);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->options().filter, TextureFilter::Nearest);
  EXPECT_EQ(l.texture("assets/textures/blue.png"), t);

  // In the background too.
  game.write("assets/sky/second.hdr", hdr);
  ASSERT_TRUE(l.request("assets/sky/second.hdr"));
  l.wait_idle();
  EXPECT_TRUE(l.is_cached("assets/sky/second.hdr"));
  EXPECT_TRUE(l.panorama("assets/sky/second.hdr"));
}

TEST_F(Loader, ExistsMeansCachedOrOnDisk) {
  ResourceLoader l;
  EXPECT_TRUE(l.exists(kPotA));
  EXPECT_FALSE(l.exists("assets/models/none/none.gltf"));
  EXPECT_FALSE(l.exists("assets/models"));  // a folder is not a resource
  // Refused paths never exist, even when the file is really there.
  game.write("outside.gltf", "{}");
  set_resource_root(game.file("assets"));
  EXPECT_FALSE(l.exists("../outside.gltf"));
  EXPECT_FALSE(l.exists(game.file("outside.gltf")));
  set_resource_root(game.path());
  // Once cached, a model exists even after its file is gone.
  ASSERT_TRUE(l.model(kPotB));
  std::filesystem::remove_all(game.file("assets/models/pot_b"));
  EXPECT_TRUE(l.exists(kPotB));
  EXPECT_FALSE(l.exists(kPotC + "x"));
}

TEST_F(Loader, BackgroundLoadsGoFromLoadingToLoadedThroughPoll) {
  ResourceLoader l;
  const std::vector<std::string> paths = {kPotA, kPotB, kPotC, "assets/textures/blue.png"};
  EXPECT_EQ(l.status(kPotA), LoadStatus::NotRequested);
  for (const auto& p : paths) {
    ASSERT_TRUE(l.request(p)) << p;
    EXPECT_EQ(l.status(p), LoadStatus::Loading) << p;
    EXPECT_FALSE(l.is_cached(p));
  }
  EXPECT_TRUE(l.request(kPotA));  // asking again while loading is accepted, nothing doubles
  ASSERT_GT(poll_until_settled(l, paths), 0);
  for (const auto& p : paths) {
    EXPECT_EQ(l.status(p), LoadStatus::Loaded) << p;
    EXPECT_TRUE(l.is_cached(p)) << p;
  }
  // Served from the cache, one model per path.
  ModelPtr a = l.model(kPotA);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->nodes.size(), 4u);
  EXPECT_NE(a, l.model(kPotB));
  EXPECT_TRUE(l.request(kPotA));  // already loaded: accepted, stays loaded
  EXPECT_EQ(l.status(kPotA), LoadStatus::Loaded);
}

TEST_F(Loader, RefusedRequestsLeaveNothingQueuedAndFailuresAreFinal) {
  ResourceLoader l;
  struct Case {
    std::string path;
    const char* why;
  };
  game.write("assets/readme.txt", "hello");
  const Case refused[] = {
      {"assets/models/none/none.gltf", "no such file"},
      {"../escape.gltf", "leaves the game folder"},
      {"/etc/hostname.gltf", "absolute"},
      {"assets/readme.txt", "neither a model nor a picture"},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(l.request(c.path)) << c.why;
    EXPECT_EQ(l.status(c.path), LoadStatus::NotRequested) << c.why;
  }

  // A file that is there but broken: Loading, then Failed; not tried again.
  ASSERT_TRUE(l.request(kBroken));
  ASSERT_GT(poll_until_settled(l, {kBroken}), 0);
  EXPECT_EQ(l.status(kBroken), LoadStatus::Failed);
  EXPECT_FALSE(l.is_cached(kBroken));
  EXPECT_TRUE(l.exists(kBroken));  // the file is there all the same
  EXPECT_FALSE(l.request(kBroken));
  EXPECT_EQ(l.model(kBroken), nullptr);
  // Fixing the file does not help until the cache is cleared.
  std::filesystem::copy_file(assets_test::fixture("garden_pot.gltf"), game.file(kBroken),
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(assets_test::fixture("garden_pot.bin"),
                             game.file("assets/models/broken/garden_pot.bin"));
  EXPECT_EQ(l.model(kBroken), nullptr);
  l.clear();
  EXPECT_EQ(l.status(kBroken), LoadStatus::NotRequested);
  EXPECT_TRUE(l.model(kBroken));
}

TEST_F(Loader, AskingForAModelWhileItLoadsTakesTheLoadOver) {
  // One loader thread and many queued loads: the last one is still queued or running when the
  // main thread asks for it, whichever stage it is in the answer is one model, cached once.
  ResourceLoader l(1);
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    std::string folder = "assets/models/copy" + std::to_string(i);
    copy_model(folder);
    paths.push_back(folder + "/copy" + std::to_string(i) + ".gltf");
    ASSERT_TRUE(l.request(paths.back()));
  }
  ModelPtr first = l.model(paths.front());
  ModelPtr last = l.model(paths.back());
  ASSERT_TRUE(first && last);
  EXPECT_EQ(l.status(paths.back()), LoadStatus::Loaded);
  l.wait_idle();
  for (const auto& p : paths) EXPECT_EQ(l.status(p), LoadStatus::Loaded) << p;
  // Finishing the background loads did not replace what the callers already hold.
  EXPECT_EQ(l.model(paths.front()), first);
  EXPECT_EQ(l.model(paths.back()), last);
}

TEST_F(Loader, ClearDropsLoadsStillRunning) {
  ResourceLoader l(1);
  ASSERT_TRUE(l.request(kPotA));
  ASSERT_TRUE(l.request(kPotB));
  l.clear();
  EXPECT_EQ(l.status(kPotA), LoadStatus::NotRequested);
  l.wait_idle();
  EXPECT_FALSE(l.is_cached(kPotA));
  EXPECT_FALSE(l.is_cached(kPotB));
  // And loads again afterwards.
  ASSERT_TRUE(l.request(kPotA));
  l.wait_idle();
  EXPECT_TRUE(l.is_cached(kPotA));
}

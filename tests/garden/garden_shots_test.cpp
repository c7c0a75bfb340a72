// Covers the garden's screenshot staging (garden/garden_shots.cpp) under a scripted harness:
// the catch poses and their timing bar, the tracking shot's straight trail with its beetle
// hidden, the fallback for names not listed, and that a staged catch repeats exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/creature.h"
#include "garden/garden_catch.h"
#include "garden/garden_rares.h"
#include "garden/garden_ui_fixture.h"
#include "garden/shot_args_host.h"
#include "services/shot.h"
#include "state/bug_db.h"
#include "state/weather.h"

namespace garden_test {
namespace {

class GardenShotsTest : public GardenUiTest {
 protected:
  ~GardenShotsTest() override {
    if (scene) scene->queue_free();
    frames(1);
    _shot.reset();
    BugDB::forced_daypart.reset();
    Weather::forced.clear();
    Weather::forced_season.clear();
  }

  // The harness's fixed state for the name, the garden opened on it and staged; the staging
  // runs to its end (a bounded number of frames).
  // room: one place left in the jar whatever the harness staged.
  // prepare false: only opened, not staged.
  void stage(const std::string& name, int warm = 20, double dt = 1.0 / 60.0, bool room = false,
             bool prepare = true) {
    _shot.reset();  // one harness at a time: the new one becomes the instance
    _host = std::make_unique<ArgsHost>(name);
    _shot = std::make_unique<Shot>(*_host, gs.get(), &loc);
    ASSERT_TRUE(_shot->begin());
    while (room && !gs->keep_problem("ladybug").empty() && !gs->data.bugs.empty())
      gs->data.bugs.pop_back();
    auto s = std::make_unique<GardenScene>(gs.get());
    scene = s.get();
    tree.root()->add_child(std::move(s));
    scene->cam()->view_size = glm::vec2(size);
    frames(warm, dt);
    if (!prepare) return;
    eng::TaskRef task = scene->start(scene->shot_prepare(name));
    for (int i = 0; i < 600 && task->active(); ++i) frames(1, dt);
    ASSERT_TRUE(task->done()) << name << " did not finish";
  }
  Bug3D* caught_bug() const { return scene->_catch_bug.get(); }

  std::unique_ptr<ArgsHost> _host;
  std::unique_ptr<Shot> _shot;
};

TEST_F(GardenShotsTest, CatchPosesAStoppedBarAndOtherNamesARunningOne) {
  struct Case {
    const char* name;
    const char* type;
    bool running;
  };
  for (const Case c : {Case{"catch", "butterfly", false}, Case{"some_new_shot", "ladybug", true}}) {
    SCOPED_TRACE(c.name);
    // Slow software frames, as under the harness; the harness keeps a place in the jar for its
    // own catch names only, so the unlisted one gets one here.
    stage(c.name, 20, 0.6, true);
    EXPECT_NEAR(scene->walker.pos.x, GardenScene::SHOT_AT.x, 1e-4);
    EXPECT_NEAR(scene->walker.pos.y, GardenScene::SHOT_AT.y, 1e-4);
    ASSERT_TRUE(scene->catch_on);
    ASSERT_NE(caught_bug(), nullptr);
    EXPECT_EQ(caught_bug()->type, c.type);
    const glm::vec3 p = caught_bug()->global_position();
    EXPECT_NEAR(p.x, GardenScene::SHOT_AT.x + 0.15f, 0.05f);
    EXPECT_NEAR(p.z, GardenScene::SHOT_AT.y - 0.95f, 0.05f);
    const CatchBar& bar = *scene->catch_bar;
    EXPECT_EQ(bar.running, c.running);
    if (!c.running) {
      EXPECT_NEAR(bar.marker, bar.zone_center - 0.3f * bar.zone_width, 1e-5);
      EXPECT_TRUE(bar.in_zone());
    }
    scene->queue_free();
    scene = nullptr;
    frames(1);
  }
}

TEST_F(GardenShotsTest, TheCatchZoneIsTheSameOnEveryStaging) {
  std::optional<float> first;
  // Two stagings with different frames before them, and two plain catches after different
  // amounts of the garden's own draws: under the harness each gets the same zone.
  for (int run = 0; run < 2; ++run) {
    stage("catch", run == 0 ? 20 : 47, run == 0 ? 1.0 / 60.0 : 0.6);
    ASSERT_NE(scene->catch_bar, nullptr);
    if (first)
      EXPECT_EQ(scene->catch_bar->zone_center, *first);
    else
      first = scene->catch_bar->zone_center;
    scene->queue_free();
    scene = nullptr;
    frames(1);
  }
  first.reset();
  for (int draws : {0, 9}) {
    stage("catch_plain", 1, 1.0 / 60.0, true, false);
    for (int i = 0; i < draws; ++i) (void)scene->rng.next_u32();
    scene->start_catch(put(scene->walker.pos.x, scene->walker.pos.y - 0.8f));
    ASSERT_TRUE(scene->catch_on);
    if (first)
      EXPECT_EQ(scene->catch_bar->zone_center, *first) << draws;
    else
      first = scene->catch_bar->zone_center;
    scene->queue_free();
    scene = nullptr;
    frames(1);
  }
}

TEST_F(GardenShotsTest, TheCatchShotsKeepAPlaceFreeWhileTheLifeSimulationRuns) {
  for (const char* name : {"catch", "caught", "catch_snake", "catch_lizard"}) {
    SCOPED_TRACE(name);
    _shot.reset();
    ArgsHost host(name);
    Shot shot(host, gs.get(), &loc);
    ASSERT_TRUE(shot.begin());
    // Ten minutes of play in one-second steps, longer than any shot runs in software.
    for (int s = 0; s < 600; ++s) gs->simulate(1.0);
    EXPECT_EQ(gs->keep_problem("butterfly"), "");
  }
}

TEST_F(GardenShotsTest, TheTrackingShotLaysAStraightTrailTowardThePlayer) {
  stage("garden_track");
  Bug3D* beetle = nullptr;
  for (Bug3D* b : scene->bugs())
    if (b->type == "stag_beetle") beetle = b;
  ASSERT_NE(beetle, nullptr);
  EXPECT_TRUE(GardenRares::is_hidden(*beetle));
  EXPECT_FALSE(beetle->is_visible_in_tree());
  const glm::vec3 at = beetle->global_position();
  const glm::vec2 from{at.x, at.z};
  const glm::vec2 dir = glm::normalize(scene->walker.pos - from);
  const GardenRares::Signs signs = GardenRares::signs_of(*beetle);
  ASSERT_EQ(signs.size(), 3u);
  for (size_t i = 0; i < signs.size(); ++i) {
    ASSERT_NE(signs[i].get(), nullptr);
    const glm::vec3 s = signs[i]->global_position();
    const glm::vec2 off = glm::vec2(s.x, s.z) - from;
    EXPECT_NEAR(glm::dot(off, dir), GardenRares::SIGN_DIST[i], 1e-3) << i;
    EXPECT_NEAR(off.x * dir.y - off.y * dir.x, 0.0f, 1e-3) << "off the line, sign " << i;
    EXPECT_NEAR(signs[i]->rotation().y, std::atan2(dir.x, dir.y), 1e-4);
  }
}

}  // namespace
}  // namespace garden_test

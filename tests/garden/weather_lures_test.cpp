// The weather looks over the daypart, where lures are laid (kept off and inside walls), the two
// creatures a lure calls, its markers across visits, and the lures panel's buttons
// (garden_weather*).
#include <gtest/gtest.h>

#include <cmath>

#include "art/creature.h"
#include "engine/render/environment.h"
#include "engine/render/nodes.h"
#include "engine/render/particles.h"
#include "engine/ui/button.h"
#include "garden/garden_weather.h"
#include "garden/methods_fixture.h"

namespace glim::methods_test {
namespace {

// Finds the markers by their "lure" meta among the garden's direct children only, so a marker
// nested deeper would not be counted. The cast is unchecked, so that meta may sit on nothing but a
// Node3D. The pointers don't own their nodes and are good only until the garden closes.
std::vector<eng::Node3D*> lure_markers(GardenScene& g) {
  std::vector<eng::Node3D*> out;
  for (const auto& c : g.children())
    if (c->has_meta("lure")) out.push_back(static_cast<eng::Node3D*>(c.get()));
  return out;
}

// Walks the tree depth first, parent before children, and hands one list through the recursion by
// moving it in and out. It returns every match, not just the first, so a caller can tell a
// duplicate card from a single one.
std::vector<eng::Button*> item_buttons(eng::Node* n, const std::string& id,
                                       std::vector<eng::Button*> out = {}) {
  if (auto* b = dynamic_cast<eng::Button*>(n); b && b->meta_or<std::string>("item", "") == id)
    out.push_back(b);
  for (const auto& c : n->children()) out = item_buttons(c.get(), id, std::move(out));
  return out;
}

TEST_F(MethodsTest, EachWeatherLooksItsOwnOverTheDaypart) {
  struct Case {
    const char* kind;
    Daypart dp;
    float sun;
    float wind;
    bool grey;
    float ambient;
    bool rain;
  };
  // The products show the weather's factor on the daypart's own value: cloudy day sun is 1.35 *
  // 0.65 = 0.8775, rainy night ambient 0.5 * 0.8 = 0.4. The hail row repeats the clear row's
  // numbers.
  const Case cases[] = {{"clear", Daypart::day, 1.35f, 0.06f, false, 1.0f, false},
                        {"cloudy", Daypart::day, 1.35f * 0.65f, 0.06f, true, 1.0f, false},
                        {"wind", Daypart::day, 1.35f * 0.9f, 0.17f, false, 1.0f, false},
                        {"rain", Daypart::night, 0.144f, 0.09f, true, 0.5f * 0.8f, true},
                        {"hail", Daypart::day, 1.35f, 0.06f, false, 1.0f, false}};
  for (const Case& c : cases) {
    // Weather and daypart are forced before open(), so the garden is built under them.
    Weather::forced = c.kind;
    BugDB::forced_daypart = c.dp;
    GardenScene& g = open();
    const DaypartLook& base = GardenScene::look(std::string(name_of(c.dp)));
    EXPECT_NEAR(g._sun->light.energy, c.sun, 1e-4f) << c.kind;
    EXPECT_NEAR(g._env->ambient_energy, c.ambient, 1e-4f) << c.kind;
    const auto* wind = std::get_if<float>(&g._grass_mat->params().at("wind"));
    // get_if gives null if the parameter holds another type than float, so this must stop the test
    // before the value is read.
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(*wind, c.wind) << c.kind;
    EXPECT_EQ(g._env->sky.top_color != base.sky_top, c.grey) << c.kind;
    if (std::string(c.kind) == "cloudy") {
      // At 0.7 the result is 30 % of the daypart's horizon and 70 % grey, so the daypart still
      // shows through the clouds.
      const glm::vec3 want = glm::mix(base.sky_horizon, glm::vec3(0.64f, 0.664f, 0.696f), 0.7f);
      EXPECT_NEAR(glm::length(g._env->sky.horizon_color - want), 0.0f, 1e-4f);
    }
    ASSERT_EQ(g._rain != nullptr, c.rain) << c.kind;
    if (c.rain) {
      auto* rain = dynamic_cast<eng::CpuParticles3D*>(g._rain);
      ASSERT_NE(rain, nullptr);
      EXPECT_EQ(rain->amount, 700);
      EXPECT_EQ(rain->parent(), g.player());  // it goes where the player goes
    }
    close();
  }
}

TEST_F(MethodsTest, LuresAndTrapsAreLaidAheadButNeverPastAWall) {
  GardenScene& g = open();
  struct Case {
    glm::vec2 at, facing;
    float min_x, max_x, min_z, max_z;
  };
  // Each row bounds x and z of the laid point. From x = 8.5 a full 1.4 m would end at 9.9, beyond
  // the fence at 9, so the point must stay at or below 8.7 plus slack. Through the gate the same
  // 9.9 in z is allowed.
  const Case cases[] = {
      {{0.0f, 2.0f}, {0.0f, 1.0f}, -0.01f, 0.01f, 3.39f, 3.41f},  // open lawn: 1.4 m ahead
      {{8.5f, 2.0f}, {1.0f, 0.0f}, 8.0f, 8.71f, 1.9f, 2.1f},      // the side fence at x = 9
      {{-8.5f, 2.0f}, {-1.0f, 0.0f}, -8.71f, -8.0f, 1.9f, 2.1f},  // the other side fence
      {{5.0f, 8.5f}, {0.0f, 1.0f}, 4.9f, 5.1f, 8.0f, 8.71f},      // the back fence at z = 9
      {{0.0f, 8.5f}, {0.0f, 1.0f}, -0.1f, 0.1f, 9.8f, 10.0f},     // through the open gate
  };
  for (const Case& c : cases) {
    stand(c.at, c.facing);
    const glm::vec3 p = g._lay_point(1.4f);
    EXPECT_GE(p.x, c.min_x) << c.at.x << "," << c.at.y;
    EXPECT_LE(p.x, c.max_x) << c.at.x << "," << c.at.y;
    EXPECT_GE(p.z, c.min_z) << c.at.x << "," << c.at.y;
    EXPECT_LE(p.z, c.max_z) << c.at.x << "," << c.at.y;
    EXPECT_FLOAT_EQ(p.y, 0.0f);
  }
  // Facing the house from 0.5 m: on the walk area's edge in front of it.
  stand({2.0f, -6.2f}, {0.0f, -1.0f});
  // Unhindered the point would be at z = -6.2 - 1.4 = -7.6, so this holds only if it is clamped.
  EXPECT_GE(g._lay_point(1.4f).z, -6.7f - 1e-4f);
}

TEST_F(MethodsTest, ALureCallsTwoCreaturesToItAndItsMarkerOutlivesNothingButItsRecord) {
  gs->data.items["lure_fruit"] = 1;
  gs->data.items["lure_light"] = 1;
  GardenScene& g = open();
  stand({0.0f, 2.0f}, {0.0f, 1.0f});
  // A refused lure must stay in the bag, hence the count of 1 after the toast.
  g._use_lure("lure_light");  // by day
  EXPECT_EQ(toast(), "lure_night_only");
  EXPECT_EQ(gs->item_count("lure_light"), 1);
  g._use_lure("lure_log");
  EXPECT_EQ(toast(), "lure_none");
  EXPECT_TRUE(lure_markers(g).empty());

  // New creatures are appended to the list, so those from this index on are the lure's own.
  const size_t before = g.bugs().size();
  g._use_lure("lure_fruit");
  EXPECT_EQ(toast(), "laid it_lure_fruit");
  ASSERT_EQ(g.bugs().size(), before + 2);
  // The player stands at z = 2 and lays 1.4 m ahead. The 1.6 m limit below is checked on each
  // axis, so it allows a square around this point, not a circle.
  const glm::vec3 at{0.0f, 0.0f, 3.4f};
  for (size_t i = before; i < g.bugs().size(); ++i) {
    Bug3D* b = g.bugs()[i];
    EXPECT_LE(std::abs(b->position().x - at.x), 1.6f + 1e-3f) << b->type;
    EXPECT_LE(std::abs(b->position().z - at.z), 1.6f + 1e-3f) << b->type;
    EXPECT_FLOAT_EQ(b->position().y, GardenScene::_ground_y(b->type));
  }
  ASSERT_EQ(lure_markers(g).size(), size_t(1));
  EXPECT_NEAR(lure_markers(g)[0]->position().z, 3.4f, 1e-3f);
  ASSERT_EQ(gs->active_lures().size(), size_t(1));

  // The markers go with the scene while the record stays in gs, so a reopened garden has to put
  // the marker back from the record.
  close();
  GardenScene& again = open();
  EXPECT_EQ(lure_markers(again).size(), size_t(1));  // still working
  close();
  // The clock moves while the garden is closed, so expiry has to be noticed on opening.
  clock.t += 24 * 3600.0;
  GardenScene& later = open();
  EXPECT_TRUE(lure_markers(later).empty());  // expired meanwhile
}

TEST_F(MethodsTest, TheLuresPanelOffersBuyingUsingAndSettingAsTheBagAndCoinsAllow) {
  GardenScene& g = open(true);
  gs->data.coins = 250;  // the dip net's price exactly; the log costs 300
  gs->data.items["lure_light"] = 1;
  g._open_lures();
  eng::Control* host = m().popup_host();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->child_count(), size_t(1));
  // Looks the button up afresh on each call, because buying rebuilds the panel and a kept pointer
  // could refer to a button that is gone. A missing card gives null, a duplicate fails the count.
  auto only = [&](const std::string& id) {
    std::vector<eng::Button*> b = item_buttons(host, id);
    EXPECT_EQ(b.size(), size_t(1)) << id;
    return b.empty() ? nullptr : b[0];
  };
  ASSERT_NE(only("dip_net"), nullptr);
  EXPECT_FALSE(only("dip_net")->is_disabled());
  EXPECT_TRUE(only("lure_log")->is_disabled());
  EXPECT_TRUE(only("lure_light")->is_disabled());  // by day
  EXPECT_EQ(only("lure_light")->text(), "lure_night_only");

  only("dip_net")->pressed.emit();
  // One frame lets the old panel go; the count below would catch it lingering beside the new one.
  frames(1);
  EXPECT_EQ(gs->item_count("dip_net"), 1);
  EXPECT_EQ(gs->data.coins, 0);
  ASSERT_EQ(host->child_count(), size_t(1));  // the panel, built anew
  EXPECT_TRUE(only("dip_net")->is_disabled());
  EXPECT_EQ(only("dip_net")->text(), "dip_owned");
  EXPECT_TRUE(only("trap_cup")->is_disabled());  // 60 coins short now

  // A trap cup in the bag: its card sets one ahead, closing the panel.
  gs->data.items["trap_cup"] = 1;
  // queue_free is deferred, so the frame after it has to run before the panel is opened again, or
  // only() could find two cards for an item.
  host->child(0)->queue_free();
  frames(1);
  g._open_lures();
  EXPECT_EQ(only("trap_cup")->text(), "set 1");
  stand({0.0f, 2.0f}, {0.0f, 1.0f});
  only("trap_cup")->pressed.emit();
  frames(1);
  EXPECT_EQ(host->child_count(), size_t(0));
  EXPECT_EQ(gs->traps().size(), size_t(1));

  // At dusk the light trap can be laid.
  BugDB::forced_daypart = Daypart::dusk;
  // The daypart is changed before the panel is opened, so the card is built for dusk and the lure
  // that was refused by day is now on offer.
  g._open_lures();
  EXPECT_FALSE(only("lure_light")->is_disabled());
  EXPECT_EQ(only("lure_light")->text(), "use 1");
}

}  // namespace
}  // namespace glim::methods_test

// The net catch on a garden with its interface: the timing bar's zone and marker, the bar's
// numbers under the tutorial, wind and a stone's surprise, the home check and its toasts, both
// outcomes of a swing with coins, the bug_caught report, the caught popup and the yard respawn,
// a creature that finds no room by the time the net lands, and trap and dip catches.
#include <gtest/gtest.h>

#include <cmath>

#include "garden/garden_ui_fixture.h"
#include "state/bug_db.h"
#include "state/weather.h"

namespace garden_test {
namespace {

TEST(CatchBar, TheZoneLiesInTheMiddleHalfAndItsEdgesCount) {
  eng::Rng rng(3);
  CatchBar bar;
  for (float w : {0.13f, 0.2f, 0.32f, 0.48f}) {
    for (int i = 0; i < 200; ++i) {
      bar.start(w, 1.0f, rng);
      ASSERT_GE(bar.zone_center, 0.25f + w / 2.0f - 1e-6f) << w;
      ASSERT_LE(bar.zone_center, 0.75f - w / 2.0f + 1e-6f) << w;
    }
    EXPECT_EQ(bar.marker, 0.0f);
    EXPECT_TRUE(bar.running);
  }
  for (float w : {0.5f, 0.512f, 0.9f}) {
    bar.start(w, 1.0f, rng);
    EXPECT_EQ(bar.zone_center, 0.5f) << w;
  }
  // Edges are inside; a hair beyond is not.
  bar.zone_center = 0.5f;
  bar.zone_width = 0.25f;
  const std::pair<float, bool> at[] = {{0.375f, true},   {0.625f, true},   {0.5f, true},
                                       {0.3749f, false}, {0.6251f, false}, {0.0f, false}};
  for (const auto& [m, in] : at) {
    bar.marker = m;
    EXPECT_EQ(bar.in_zone(), in) << m;
  }
}

TEST(CatchBar, TheMarkerRunsToAnEndAndBackAndStopsWhenStopped) {
  eng::Rng rng(1);
  CatchBar bar;
  bar.start(0.2f, 1.25f, rng);
  bar.advance(0.4);
  EXPECT_NEAR(bar.marker, 0.5f, 1e-5f);
  bar.advance(0.6);  // overshoots the right end: held there, turning back
  EXPECT_EQ(bar.marker, 1.0f);
  EXPECT_EQ(bar._dir, -1.0f);
  bar.advance(0.2);
  EXPECT_NEAR(bar.marker, 0.75f, 1e-5f);
  bar.advance(1.0);  // past the left end
  EXPECT_EQ(bar.marker, 0.0f);
  EXPECT_EQ(bar._dir, 1.0f);
  bar.running = false;
  bar.advance(0.3);
  EXPECT_EQ(bar.marker, 0.0f);
}

class CatchTest : public GardenUiTest {
 protected:
  CatchTest() { open(); }
  // Starts a catch on a fresh creature 1 m ahead and returns it.
  Bug3D* begin(const std::string& type = "ladybug") {
    Bug3D* b = put(0.1f, -1.0f, type);
    scene->start_catch(b);
    return b;
  }
  // Puts the marker in or out of the zone and swings, letting the outcome play out.
  void swing(bool inside) {
    CatchBar* bar = scene->catch_bar;
    bar->marker = inside ? bar->zone_center : (bar->zone_center < 0.5f ? 1.0f : 0.0f);
    tap({640.0f, 400.0f});
    seconds(1.0);
  }
  void reset_catch() {
    scene->_end_catch();
    scene->catch_layer->hide();
  }
};

TEST_F(CatchTest, TheBarsNumbersComeFromTheSpeciesTheTutorialWindAndASurprise) {
  // Homes for everyone, so no catch is refused.
  add_tank("vivarium");
  add_tank("paludarium");
  struct Case {
    const char* type;
    const char* tutorial;  // the tutorial step when the catch starts
    const char* weather;
    bool surprised;
    float width, speed;
  };
  const Case cases[] = {
      {"ladybug", "", "clear", false, 0.26f, 1.0f},
      {"ladybug", "find", "wind", true, 0.34f, 0.6f},  // the tutorial ignores weather and stones
      {"snail", "net", "clear", false, 0.34f, 0.6f},
      {"butterfly", "", "wind", false, 0.128f, 1.875f},
      {"ant", "", "wind", false, 0.2f, 1.3f},  // wind only troubles flyers
      {"butterfly", "", "rain", false, 0.16f, 1.5f},
      {"woodlouse", "", "clear", true, 0.48f, 0.72f},
      {"snail", "", "clear", true, 0.512f, 0.56f},
      {"stag_beetle", "", "clear", false, 0.14f, 1.55f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.tutorial + " " + c.weather);
    gs->set_tutorial_step(c.tutorial);
    scene->weather_now = c.weather;
    Bug3D* b = put(0.1f, -1.0f, c.type);
    const int64_t now = gs->clock().monotonic_ms();
    b->set_meta("surprised", c.surprised ? now + 3000 : now - 1);
    scene->start_catch(b);
    ASSERT_EQ(scene->_catch_bug.get(), b);
    EXPECT_NEAR(scene->catch_bar->zone_width, c.width, 1e-5f);
    EXPECT_NEAR(scene->catch_bar->speed, c.speed, 1e-5f);
    if (c.width >= 0.5f) EXPECT_EQ(scene->catch_bar->zone_center, 0.5f);
    EXPECT_EQ(gs->tutorial_step(), *c.tutorial ? "catch" : "");
    EXPECT_TRUE(scene->catch_layer->is_visible());
    EXPECT_EQ(b->state, Bug3D::State::FROZEN);
    reset_catch();
  }
}

TEST_F(CatchTest, StartingAimsTheViewDownAndEndingGivesTheOldPitchBack) {
  scene->walker._pitch = -14.0f;
  Bug3D* b = begin();
  const float d = GardenScene::_hdist(b->global_position(), scene->player()->global_position());
  const float dy = GardenScene::_bug_point(*b).y - 1.15f;
  const float want = std::clamp(std::atan2(dy, d) * 57.2957795f + 8.0f, -70.0f, -10.0f);
  EXPECT_NEAR(scene->walker._pitch, want, 1e-3f);
  EXPECT_LT(scene->walker._pitch, -30.0f);  // about a metre ahead, on the ground
  // A second start while one is on changes nothing.
  Bug3D* other = put(-0.2f, -0.8f);
  scene->start_catch(other);
  EXPECT_EQ(scene->_catch_bug.get(), b);
  EXPECT_NE(other->state, Bug3D::State::FROZEN);
  scene->_end_catch();
  EXPECT_EQ(scene->walker._pitch, -14.0f);
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
}

TEST_F(CatchTest, ACreatureWithNoRoomOrNoHomeIsRefusedWithAToastAndLeftAlone) {
  fill_insect_homes();
  Bug3D* ladybug = begin("ladybug");
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
  EXPECT_FALSE(scene->catch_layer->is_visible());
  EXPECT_NE(ladybug->state, Bug3D::State::FROZEN);
  EXPECT_EQ(scene->_toast_text, "Terrariums are full! Buy a new one at the desk.");
  EXPECT_FLOAT_EQ(scene->_toast_hold, 1.2f);

  Bug3D* lizard = begin("lizard");
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
  EXPECT_NE(lizard->state, Bug3D::State::FROZEN);
  EXPECT_NE(scene->_toast_text.find(loc.lower(t("kind_vivarium"))), std::string::npos)
      << scene->_toast_text;
  EXPECT_NE(scene->_toast_text.find(t("lizard")), std::string::npos) << scene->_toast_text;
  EXPECT_FLOAT_EQ(scene->_toast_hold, 2.6f);

  // A full vivarium names its kind.
  const int64_t viv = add_tank("vivarium");
  for (int i = 0; i < 100 && gs->keep_problem("lizard").empty(); ++i)
    (void)gs->add_bug("lizard", viv);
  ASSERT_EQ(gs->keep_problem("lizard"), "full");
  begin("lizard");
  EXPECT_EQ(scene->_toast_text, Loc::format(t("home_full"), {loc.lower(t("kind_vivarium"))}));
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
}

TEST_F(CatchTest, ASwingInTheZoneKeepsPaysReportsAndShowsTheCaughtPopup) {
  gs->data.coins = 5;
  const size_t kept_before = gs->data.bugs.size();
  begin("ladybug");
  swing(true);
  ASSERT_EQ(gs->data.bugs.size(), kept_before + 1);
  const Bug& rec = gs->data.bugs.back();
  EXPECT_EQ(rec.type, "ladybug");
  EXPECT_EQ(gs->data.coins, 5 + 15);
  const Json* ev = usage.last("bug_caught");
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ((*ev)["type"], "ladybug");
  EXPECT_EQ((*ev)["rarity"], "common");
  EXPECT_EQ((*ev)["new_species"], true);
  EXPECT_EQ((*ev)["total"], gs->data.total_caught);
  EXPECT_EQ((*ev)["kept"], true);
  EXPECT_FALSE(ev->contains("how"));

  // The popup: card, title, the new-species tag, the reward and the home; the catch stays on.
  ASSERT_TRUE(scene->popup_open());
  EXPECT_NE(scene->popup->find_child("Card"), nullptr);
  EXPECT_EQ(text_of(scene->popup, "Title"), "Caught!");
  EXPECT_NE(scene->popup->find_child("NewSpecies"), nullptr);
  EXPECT_EQ(scene->popup->find_child_as<eng::Control>("Reward") != nullptr, true);
  EXPECT_NE(scene->popup->find_child("Home"), nullptr);
  EXPECT_EQ(scene->popup->find_child("NoRoom"), nullptr);
  EXPECT_TRUE(scene->catch_on);
  EXPECT_FALSE(scene->catch_layer->is_visible());
  EXPECT_TRUE(scene->busy());

  // A touch while the popup shows does not swing again; OK ends the catch.
  tap({640.0f, 400.0f});
  seconds(1.0);
  EXPECT_EQ(usage.count("bug_caught"), 1);
  auto* ok = scene->popup->find_child_as<eng::Button>("Ok");
  ASSERT_NE(ok, nullptr);
  tap(centre(ok));
  EXPECT_FALSE(scene->popup_open());
  EXPECT_FALSE(scene->catch_on);
  EXPECT_EQ(scene->walker._pitch, -20.0f);
  EXPECT_EQ(text_of(scene->jar_btn, "Count"),
            Loc::format("%d/%d", {int64_t(gs->data.bugs.size()), gs->capacity()}));
}

TEST_F(CatchTest, ASecondCatchOfTheSameSpeciesIsNoNewSpeciesAndAPredatorIsNamed) {
  add("mantis", Stage::adult);
  begin("ladybug");
  swing(true);
  ASSERT_TRUE(scene->popup_open());
  const auto* warn = scene->popup->find_child_as<eng::Label>("PreyWarning");
  ASSERT_NE(warn, nullptr) << "a mantis shares the terrarium";
  EXPECT_NE(warn->text().find(loc.lower(t("mantis"))), std::string::npos) << warn->text();
  tap(centre(scene->popup->find_child_as<eng::Control>("Ok")));

  begin("ladybug");
  swing(true);
  EXPECT_EQ(scene->popup->find_child("NewSpecies"), nullptr);
  EXPECT_EQ((*usage.last("bug_caught"))["new_species"], false);
}

TEST_F(CatchTest, ACatchThatFindsNoRoomWhenTheNetLandsStillPaysButSaysItCouldNotBeKept) {
  gs->data.coins = 0;
  begin("ladybug");
  // The last place goes while the bar runs; the earlier catch left the new-species flag on.
  fill_insect_homes();
  gs->last_new_species = true;
  const int64_t total = gs->data.total_caught;
  swing(true);
  EXPECT_EQ(gs->data.coins, 15);
  const Json* ev = usage.last("bug_caught");
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ((*ev)["kept"], false);
  EXPECT_EQ((*ev)["new_species"], false);
  EXPECT_EQ((*ev)["total"], total);
  ASSERT_TRUE(scene->popup_open());
  EXPECT_EQ(scene->popup->find_child("Home"), nullptr);
  EXPECT_EQ(scene->popup->find_child("NewSpecies"), nullptr);
  EXPECT_EQ(scene->popup->find_child("PreyWarning"), nullptr);
  EXPECT_EQ(text_of(scene->popup, "NoRoom"), t("jar_full"));
  EXPECT_NE(scene->popup->find_child("Reward"), nullptr);
}

TEST_F(CatchTest, AMissLetsTheCreatureEscapeAndOnlyAYardCreatureIsReplaced) {
  Bug3D* b = begin("ladybug");
  eng::Weak<Bug3D> gone(b);
  const int before = yard_creatures();
  swing(false);
  EXPECT_EQ(scene->_toast_text, "It got away!");
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
  EXPECT_FALSE(scene->catch_layer->is_visible());
  EXPECT_EQ(usage.count("bug_caught"), 0);
  EXPECT_TRUE(gs->data.bugs.empty() || gs->data.bugs.back().type != "ladybug");
  seconds(2.0);
  EXPECT_EQ(gone.get(), nullptr) << "it ran off and freed itself";
  EXPECT_EQ(yard_creatures(), before - 1);
  seconds(1.5);  // 4 s after the escape
  EXPECT_EQ(yard_creatures(), before);

  // A cell creature that escapes brings none.
  const GroundRect area{-5.0f, -5.0f, 10.0f, 10.0f};
  Bug3D* cell = scene->spawn_creature("ant", {0.0f, 0.0f, -1.0f}, area,
                                      std::make_shared<ObstacleCircles>(), CellId{0, 0});
  cell->set_position({0.1f, cell->position().y, -1.0f});
  scene->start_catch(cell);
  ASSERT_EQ(scene->_catch_bug.get(), cell);
  const int yard = yard_creatures();
  swing(false);
  seconds(5.0);
  EXPECT_EQ(yard_creatures(), yard);
}

TEST_F(CatchTest, ATutorialMissSendsThePlayerBackToFinding) {
  gs->set_tutorial_step("net");
  begin("ladybug");
  EXPECT_EQ(gs->tutorial_step(), "catch");
  swing(false);
  EXPECT_EQ(gs->tutorial_step(), "find");
  EXPECT_EQ(scene->_toast_text, t("tut_missed"));
  begin("ladybug");
  swing(true);
  EXPECT_EQ(gs->tutorial_step(), "desk");
}

TEST_F(CatchTest, ACreatureThatVanishesBeforeTheNetLandsIsAMissWithoutARespawn) {
  Bug3D* b = begin("ladybug");
  scene->catch_bar->marker = scene->catch_bar->zone_center;
  tap({640.0f, 400.0f});
  b->queue_free();
  const int before = yard_creatures();
  seconds(6.0);
  EXPECT_EQ(scene->_toast_text, "It got away!");
  EXPECT_EQ(usage.count("bug_caught"), 0);
  EXPECT_FALSE(scene->popup_open());
  EXPECT_EQ(yard_creatures(), before - 1);
}

TEST_F(CatchTest, ASuccessBringsANewYardCreatureFourSecondsAfterThePopupOpens) {
  begin("ladybug");
  scene->catch_bar->marker = scene->catch_bar->zone_center;
  tap({640.0f, 400.0f});
  // 0.26 s swing and 0.5 s flight: the popup is up by 0.8 s.
  seconds(0.8);
  ASSERT_TRUE(scene->popup_open());
  seconds(0.5);
  const int after_flight = yard_creatures();
  seconds(3.3);
  EXPECT_EQ(yard_creatures(), after_flight);
  seconds(0.4);
  EXPECT_EQ(yard_creatures(), after_flight + 1);
  // None comes once the garden has closed.
  begin("ant");
  scene->catch_bar->marker = scene->catch_bar->zone_center;
  tap({640.0f, 400.0f});
  seconds(1.0);
  scene->queue_free();
  frames(1);
  scene = nullptr;
  seconds(5.0);  // nothing left to run; no crash
}

TEST_F(CatchTest, TrapAndDipCatchesAreKeptAtTheirStageAndReportHow) {
  gs->data.coins = 0;
  scene->_give("diving_beetle", "dip", Stage::larva);
  ASSERT_FALSE(gs->data.bugs.empty());
  EXPECT_EQ(gs->data.bugs.back().type, "diving_beetle");
  EXPECT_EQ(gs->data.bugs.back().stage, Stage::larva);
  EXPECT_GE(gs->data.coins, 40);
  const Json* ev = usage.last("bug_caught");
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ((*ev)["how"], "dip");
  EXPECT_EQ((*ev)["stage"], "larva");
  EXPECT_EQ((*ev)["kept"], true);
  EXPECT_TRUE(scene->popup_open());
  const int yard = yard_creatures();
  frames(1);
  tap(centre(scene->popup->find_child_as<eng::Control>("Ok")));
  EXPECT_FALSE(scene->popup_open());
  seconds(5.0);
  EXPECT_EQ(yard_creatures(), yard);  // no creature node, no respawn

  scene->_give("ant", "trap");
  EXPECT_EQ(gs->data.bugs.back().stage, Stage::adult);
  EXPECT_EQ((*usage.last("bug_caught"))["how"], "trap");
}

}  // namespace
}  // namespace garden_test

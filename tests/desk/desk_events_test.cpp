// Life events at the desk (desk_events.cpp): new stages, eggs and hunts in the terrarium on
// show, the moment banner with the camera, the delayed reward toast, events elsewhere, and the
// summary of the time away.
#include "desk/desk_events.h"

#include <gtest/gtest.h>

#include "desk/desk_card_fixture.h"
#include "state/bug_db.h"

using namespace desk_test;

namespace {

// If a key is given twice, the later value replaces the earlier one. An empty list gives an empty
// object, not null.
Json info(std::initializer_list<std::pair<const char*, Json>> kv) {
  Json j = Json::object();
  for (const auto& [k, v] : kv) j[k] = v;
  return j;
}

}  // namespace

// Plays the part of the game rules: a test changes the model first and then emits the life event,
// and the checks read what the desk made of it in its toast, banner, camera focus and selection.
class DeskEventsTest : public DeskCardTest {
 protected:
  // Moves a creature on to a stage in the model and tells the desk, as the rules do.
  void grow(int64_t id, Stage stage, const std::string& from, int64_t reward = 0) {
    // The record must change before the signal goes out, since the event carries the creature as
    // get_bug returns it, already at its new stage. The old stage travels only as "from".
    for (Bug& b : gs->data.bugs)
      if (b.id == id) b.stage = stage;
    gs->life_event.emit("stage", gs->get_bug(id), info({{"from", from}, {"reward", reward}}));
  }
  // Gives an empty text both without a banner and for a banner without its label, so a match with
  // a real sentence also proves that the banner is up.
  std::string banner_text() const {
    eng::Control* b = scene->_moment_banner.get();
    auto* l = b ? b->find_child_as<eng::Label>("Text") : nullptr;
    return l ? l->text() : "";
  }
  int64_t moments(const std::string& type) const { return gs->moments_of(type); }
};

TEST_F(DeskEventsTest, AHatchingShowsTheLarvaInPlaceUnderABannerAndTheCameraLooks) {
  const int64_t egg = add("ladybug", Stage::egg);
  add("ant", Stage::adult);
  open_ui();
  // The egg is put at a known spot so that the larva can be checked to appear there, within 0.02
  // on each floor axis.
  place(egg, 0.05f, -0.04f);
  const glm::vec3 was = scene->bug(egg)->position();
  grow(egg, Stage::larva, "egg");
  Bug3D* larva = scene->bug(egg);
  ASSERT_NE(larva, nullptr);
  EXPECT_EQ(larva->stage, Stage::larva);
  EXPECT_NEAR(larva->position().x, was.x, 0.02f);
  EXPECT_NEAR(larva->position().z, was.z, 0.02f);
  EXPECT_EQ(scene->_toast_text, en("life_hatch", {"Ladybug"}));
  EXPECT_EQ(banner_text(), en("moment_hatched", {"Ladybug"}));
  EXPECT_EQ(scene->_focus, egg);
  EXPECT_EQ(scene->_selected, egg);
  EXPECT_EQ(moments("ladybug"), 1);

  // At 60 frames a second this is frame 198, just short of 3.4 s. Twelve more frames make 3.5 s,
  // when the camera has let go, and another twelve make 3.7 s, when the banner has gone too.
  frames(int(3.3 * 60));
  EXPECT_EQ(scene->_focus, egg) << "still looking";
  frames(int(0.2 * 60));
  EXPECT_EQ(scene->_focus, -1) << "back to the view pose after 3.4 s";
  frames(int(0.2 * 60));
  EXPECT_EQ(scene->_moment_banner.get(), nullptr) << "the banner is gone after 3.65 s";
}

TEST_F(DeskEventsTest, APlayerAlreadyFollowingKeepsFollowing) {
  const int64_t egg = add("ladybug", Stage::egg);
  open_ui();
  // The focus is set before the event, so it belongs to the player and not to the moment. The 4 s
  // that follow outlast the 3.4 s after which a moment's own focus ends.
  scene->set_focus(egg);
  grow(egg, Stage::larva, "egg");
  frames(int(4.0 * 60));
  EXPECT_EQ(scene->_focus, egg);
}

TEST_F(DeskEventsTest, InEditModeOrUnderTheShopTheModelChangesButNoBannerShows) {
  const int64_t egg = add("ladybug", Stage::egg);
  const int64_t pupa = add("ladybug", Stage::pupa);
  open_ui();
  // The mode is written directly instead of through set_mode, so nothing but its value differs
  // when the event arrives.
  scene->_mode = "edit";
  grow(egg, Stage::larva, "egg");
  EXPECT_EQ(scene->bug(egg)->stage, Stage::larva);
  EXPECT_EQ(scene->_toast_text, en("life_hatch", {"Ladybug"}));
  EXPECT_EQ(scene->_moment_banner.get(), nullptr);
  EXPECT_EQ(scene->_focus, -1);
  EXPECT_EQ(moments("ladybug"), 1) << "witnessed all the same";

  // Back in view mode, the open modal layer is the one thing left to hold the banner back. The
  // witnessed count still goes from 1 to 2.
  scene->_mode = "view";
  scene->_modal->show();
  grow(pupa, Stage::adult, "pupa");
  EXPECT_EQ(scene->_moment_banner.get(), nullptr);
  EXPECT_EQ(scene->_focus, -1);
  EXPECT_EQ(moments("ladybug"), 2);
}

TEST_F(DeskEventsTest, ARebuiltInterfaceDropsTheBanner) {
  const int64_t egg = add("ladybug", Stage::egg);
  open_ui();
  grow(egg, Stage::larva, "egg");
  ASSERT_NE(scene->_moment_banner.get(), nullptr);
  scene->_build_ui();
  frames(1);
  EXPECT_EQ(scene->_moment_banner.get(), nullptr);
}

TEST_F(DeskEventsTest, AHuntTakesThePreyAndHandsTheSelectionToTheHunter) {
  const int64_t prey = add("ladybug", Stage::adult);
  const int64_t mantis = add("mantis", Stage::adult);
  open_ui();
  // The prey has to be the selected creature beforehand, or the handover to the mantis would prove
  // nothing.
  ASSERT_EQ(scene->_selected, prey);
  // A copy is taken because the event needs the prey's record after it has been erased from the
  // model.
  const Bug record = gs->get_bug(prey);
  std::erase_if(gs->data.bugs, [&](const Bug& b) { return b.id == prey; });
  gs->life_event.emit("eaten", record, info({{"predator", mantis}, {"ptype", "mantis"}}));
  EXPECT_EQ(scene->bug(prey), nullptr);
  EXPECT_FALSE(scene->_sparkles.empty());
  EXPECT_EQ(scene->_toast_text, en("was_eaten", {"Mantis", "ladybug"}));
  EXPECT_FLOAT_EQ(scene->_toast_hold, 2.6f);
  EXPECT_EQ(scene->_selected, mantis);
  EXPECT_EQ(banner_text(), en("moment_hunt", {"Mantis"}));
  EXPECT_EQ(scene->_focus, mantis);
  EXPECT_EQ(moments("mantis"), 1);
}

TEST_F(DeskEventsTest, AnEggIsLaidBesideItsParentAndSelected) {
  const int64_t mum = add("ladybug", Stage::adult);
  open_ui();
  place(mum, -0.1f, 0.02f);
  // The egg joins the model while the desk is already open, and the "laid" event with its parent's
  // id tells the desk where to put it.
  const int64_t egg = add("ladybug", Stage::egg);
  gs->life_event.emit("laid", gs->get_bug(egg), info({{"parent", mum}, {"reward", 0}}));
  ASSERT_NE(scene->bug(egg), nullptr);
  const glm::vec3 e = scene->bug(egg)->position(), m = scene->bug(mum)->position();
  EXPECT_LT(glm::length(glm::vec2(e.x - m.x, e.z - m.z)), 0.12f);
  EXPECT_EQ(scene->_selected, egg);
  EXPECT_EQ(scene->_toast_text, en("life_laid", {"Ladybug"}));
  EXPECT_EQ(scene->_moment_banner.get(), nullptr) << "laying is no big moment";
}

TEST_F(DeskEventsTest, AFirstSightingsRewardIsToldAMomentLater) {
  const int64_t larva = add("butterfly", Stage::larva);
  open_ui();
  grow(larva, Stage::pupa, "larva", 15);
  const std::string pupa =
      loc.t(BugDB::stage_key("butterfly", Stage::pupa, &texts));  // "Chrysalis"
  EXPECT_EQ(scene->_toast_text, en("life_stage", {"Butterfly", pupa}));
  // The stage toast still stands after 90 frames (1.5 s). Twelve frames later, at 1.7 s, the
  // reward of 15 has replaced it, so the two messages don't hide each other.
  frames(int(1.5 * 60));
  EXPECT_EQ(scene->_toast_text, en("life_stage", {"Butterfly", pupa}));
  frames(int(0.2 * 60));
  EXPECT_EQ(scene->_toast_text, en("stage_new", {pupa, 15}));
}

TEST_F(DeskEventsTest, ANewerMomentTakesTheCameraAndTheBanner) {
  const int64_t a = add("ladybug", Stage::pupa);
  const int64_t b = add("butterfly", Stage::pupa);
  open_ui();
  grow(a, Stage::adult, "pupa");
  eng::Control* first = scene->_moment_banner.get();
  ASSERT_NE(first, nullptr);
  frames(60);
  grow(b, Stage::adult, "pupa");
  EXPECT_EQ(banner_text(), en("moment_emerged", {"Butterfly"}));
  EXPECT_EQ(scene->_focus, b);
  // The first moment's 3.4 s ran out during this wait, while the second has 0.4 s left. The 36
  // frames after it bring the second to 3.6 s, and only then is the focus dropped.
  frames(int(3.0 * 60));  // 4 s after the first, 3 s after the second
  EXPECT_EQ(scene->_focus, b) << "the first moment's unfollow does nothing";
  frames(int(0.6 * 60));
  EXPECT_EQ(scene->_focus, -1);
}

TEST_F(DeskEventsTest, EventsOfAnotherTerrariumAreIgnored) {
  const int64_t here = add("ant", Stage::adult);
  const int64_t other = add_tank("insect");
  const int64_t egg = add("ladybug", Stage::egg, other);
  open_ui();
  // Emptied first, so that a toast left from the opening can't be mistaken for an answer to the
  // event.
  scene->_toast_text.clear();
  grow(egg, Stage::larva, "egg");
  EXPECT_TRUE(scene->_toast_text.empty());
  EXPECT_EQ(scene->bug(egg), nullptr);
  EXPECT_EQ(scene->_selected, here);
  // Unlike a change seen in edit mode, one in a tank that is not on show doesn't count as
  // witnessed.
  EXPECT_EQ(moments("ladybug"), 0);
}

TEST_F(DeskEventsTest, TheTimeAwayIsSummedUpOnceInOneToast) {
  const auto ev = [](const char* kind, int64_t reward) {
    return LifeEvent{kind, Bug{.id = 1, .type = "ant"}, info({{"reward", reward}})};
  };
  // Events are counted by kind even when they come mixed: the second case has three "laid" and two
  // "stage", with rewards 10 + 10 + 20 = 40 shown as "+40". A total of zero adds no number, and an
  // empty list gives an empty text.
  struct Case {
    std::vector<LifeEvent> events;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{ev("laid", 10), ev("laid", 10), ev("stage", 0), ev("laid", 20), ev("stage", 0)},
       en("while_away") + " " + en("away_laid", {3}) + ", " + en("away_grew", {2}) + "  +40"},
      {{ev("eaten", 0)}, en("while_away") + " " + en("away_eaten", {1})},
      {{ev("stage", 0), ev("eaten", 0)},
       en("while_away") + " " + en("away_grew", {1}) + ", " + en("away_eaten", {1})},
  };
  for (const Case& c : cases) EXPECT_EQ(DeskEvents::offline_summary(c.events, texts), c.text);

  add("ant", Stage::adult);
  // The events must be waiting before the desk opens, because the opening is what takes them and
  // shows the summary.
  gs->pending_life = cases[1].events;
  open_ui();
  frames(2);
  EXPECT_EQ(scene->_toast_text, cases[1].text);
  EXPECT_FLOAT_EQ(scene->_toast_hold, 3.0f);
  EXPECT_TRUE(gs->pending_life.empty()) << "taken, so the next opening does not repeat it";
}

// The garden's interface without a display: the toast's hold and fade, touches reaching the
// joystick, the buttons, the catch layer and the walker's taps, the top bar's coin, mail and
// kept counts, and the collection popup.
#include <gtest/gtest.h>

#include "engine/ui/grid_container.h"
#include "garden/garden_ui_fixture.h"
#include "garden/joystick.h"
#include "interface/bug_card.h"

namespace garden_test {
namespace {

// The constructor calls open(), so a test body finds scene and gs ready and sets up only what
// differs, directly on the live scene or the saved data.
class GardenUi : public GardenUiTest {
 protected:
  GardenUi() { open(); }
  float toast_alpha() const { return scene->toast->modulate().a; }
};

TEST_F(GardenUi, AToastHoldsFadesAndANewOneGetsItsWholeHold) {
  scene->_toast("First", 2.6);
  EXPECT_EQ(scene->toast->text(), "First");
  EXPECT_EQ(toast_alpha(), 1.0f);
  // Stops 0.2 s short of the first hold, so the second toast replaces one that is still opaque.
  // The next check comes at 3.3 s, past the whole of the first fade, when the second toast is only
  // 0.9 s old.
  seconds(2.4);
  scene->_toast("Second");  // the garden's default hold: 1.2 s
  EXPECT_FLOAT_EQ(scene->_toast_hold, 1.2f);
  // Where the first toast would have faded the second (2.6 s to 3.1 s), it still shows.
  seconds(0.9);
  EXPECT_EQ(scene->toast->text(), "Second");
  EXPECT_EQ(toast_alpha(), 1.0f);
  // Its own fade: from 1.2 s to 1.7 s after it came.
  seconds(0.55);
  // The second toast is now 1.45 s old, about halfway through its fade. The last step brings it to
  // 1.75 s, just past the end, so an exact zero can be expected.
  EXPECT_GT(toast_alpha(), 0.0f);
  EXPECT_LT(toast_alpha(), 1.0f);
  seconds(0.3);
  EXPECT_EQ(toast_alpha(), 0.0f);
}

TEST_F(GardenUi, ATapNearACreatureCatchesItAndAFarOneIsWalkedUpTo) {
  Bug3D* near = put(-0.3f, -1.0f);
  Bug3D* far = put(0.8f, -3.5f);
  // The far creature has to be tapped first: the near one starts a catch at once, and from then on
  // the catch layer takes the taps.
  tap(screen(far));
  EXPECT_EQ(scene->walker._pending_bug.get(), far);
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
  tap(screen(near));
  EXPECT_EQ(scene->_catch_bug.get(), near);
  EXPECT_TRUE(scene->catch_layer->is_visible());
  // While the catch is on, taps on the view go to the catch layer, never to the walker.
  scene->catch_bar->marker = scene->catch_bar->zone_center;
  // The marker was put on the zone's centre by hand, so the outcome of this swing does not depend
  // on how far the bar had moved.
  tap(screen(far));
  EXPECT_FALSE(scene->catch_bar->running) << "the tap swung";
  EXPECT_FALSE(scene->walker._move_target.has_value());
}

TEST_F(GardenUi, ATapOnOpenGroundWalksThereAndADragLooksAround) {
  tap({800.0f, 430.0f});
  EXPECT_TRUE(scene->walker._move_target.has_value());
  const float yaw = scene->walker.yaw;
  const glm::vec2 a{900.0f, 300.0f}, b{700.0f, 300.0f};
  touch(eng::UiTouch::press(0, a));
  // The last argument is the movement since the press, here (-200, 0). It has no vertical part, so
  // yaw is the angle to compare.
  touch(eng::UiTouch::drag(0, b, b - a));
  touch(eng::UiTouch::release(0, b));
  EXPECT_NE(scene->walker.yaw, yaw);
}

TEST_F(GardenUi, TheJoystickWalksThePlayer) {
  const glm::vec2 start = scene->walker.pos;
  const eng::Rect2 r = scene->joystick->global_rect();
  // rest_origin() is local to the joystick, while touches use interface coordinates, so the rect's
  // position is added.
  const glm::vec2 p = r.pos + scene->joystick->rest_origin();
  ASSERT_TRUE(touch(eng::UiTouch::press(0, p)));
  // Negative y is up on the stick, which means forward. 100 units stay inside the ring, where 55
  // units give a deflection of 0.5, so this is about 0.91.
  touch(eng::UiTouch::drag(0, p + glm::vec2(0.0f, -100.0f), {0.0f, -100.0f}));
  frames(30);
  EXPECT_GT(glm::length(scene->walker.pos - start), 0.3f);
  touch(eng::UiTouch::release(0, p));
  // Sampled after the release, so that any coasting in the next ten frames would show.
  const glm::vec2 stop = scene->walker.pos;
  frames(10);
  EXPECT_LT(glm::length(scene->walker.pos - stop), 1e-4f);
}

TEST_F(GardenUi, TheNetButtonCatchesTheNearestCreatureAndIsOffWithNoneInReach) {
  // The button's state is read only after a frame has run, here and after each later change.
  frames(1);
  EXPECT_TRUE(scene->net_btn->is_disabled());
  tap(centre(scene->net_btn));
  EXPECT_EQ(scene->_catch_bug.get(), nullptr);
  Bug3D* b = put(0.2f, -0.9f);
  frames(1);
  EXPECT_FALSE(scene->net_btn->is_disabled());
  EXPECT_TRUE(scene->marker->is_visible());
  EXPECT_TRUE(scene->net_btn->has_meta("silent"));
  tap(centre(scene->net_btn));
  EXPECT_EQ(scene->_catch_bug.get(), b);
  frames(1);
  EXPECT_TRUE(scene->net_btn->is_disabled()) << "off while a catch is on";
}

TEST_F(GardenUi, CoinsFollowAtOnceAndTheKeptCountFollowsTheEndOfACatch) {
  gs->earn(40);
  const auto* amount = scene->coin_pill->meta_control_as<eng::Label>("label");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->text(), std::to_string(gs->data.coins));
  const std::string cap = std::to_string(gs->capacity());
  EXPECT_EQ(text_of(scene->jar_btn, "Count"), "0/" + cap);
  EXPECT_GE(scene->jar_btn->custom_minimum_size().x, 120.0f);
  (void)gs->add_bug("ant");
  EXPECT_EQ(text_of(scene->jar_btn, "Count"), "0/" + cap) << "only a catch's end refreshes it";
  // Called with no catch under way, because only its refresh of the count matters here.
  scene->_end_catch();
  EXPECT_EQ(text_of(scene->jar_btn, "Count"), "1/" + cap);
}

TEST_F(GardenUi, TheMailButtonShowsOnlyWhileALetterWaits) {
  EXPECT_FALSE(scene->_mail_btn->is_visible());
  gs->data.events["pending"] = "loan";
  gs->events_changed.emit();
  EXPECT_TRUE(scene->_mail_btn->is_visible());
  EXPECT_EQ(scene->_toast_text, "A letter arrived!");
  EXPECT_FLOAT_EQ(scene->_toast_hold, 1.8f);
  gs->data.events["pending"] = "";
  // Clearing the entry in the data emits no signal, so the refresh is called by hand.
  scene->_refresh_mail();
  EXPECT_FALSE(scene->_mail_btn->is_visible());
}

TEST_F(GardenUi, TheCollectionShowsEveryKeptCreatureWithItsHomeOnlyWhenThereAreSeveral) {
  scene->_open_inventory();
  ASSERT_TRUE(scene->popup_open());
  auto* grid = scene->popup->find_child_as<eng::GridContainer>("Grid");
  ASSERT_NE(grid, nullptr);
  // The placeholder is itself a child of the grid, so an empty collection counts one child, not
  // zero.
  ASSERT_EQ(grid->child_control_count(), 1u);
  EXPECT_EQ(text_of(grid, "Empty"), "No bugs yet. Head to the garden!");
  const auto* count = scene->popup->find_child("Count")->meta_control_as<eng::Label>("label");
  EXPECT_EQ(count->text(), "0/" + std::to_string(gs->capacity()));

  add("ladybug", Stage::adult);
  add("ant", Stage::larva);
  scene->_open_inventory();
  frames(1);
  // Opening again fills the popup anew, so the grid is looked up again instead of reusing the
  // earlier pointer.
  grid = scene->popup->find_child_as<eng::GridContainer>("Grid");
  ASSERT_EQ(grid->child_control_count(), 2u);
  EXPECT_EQ(scene->popup->find_child("Empty"), nullptr);
  // Searches the whole subtree with an explicit stack, since a card's labels may be nested. The
  // text must match in full, so "T1" would not be found in "T10".
  auto has_text = [](const eng::Node* n, const std::string& want) {
    std::vector<const eng::Node*> stack{n};
    while (!stack.empty()) {
      const eng::Node* c = stack.back();
      stack.pop_back();
      if (const auto* l = dynamic_cast<const eng::Label*>(c); l && l->text() == want) return true;
      for (const auto& k : c->children()) stack.push_back(k.get());
    }
    return false;
  };
  EXPECT_FALSE(has_text(grid, "T1")) << "one terrarium: no footnote";

  const int64_t second = add_tank("insect");
  add("snail", Stage::adult, second);
  scene->_open_inventory();
  frames(1);
  grid = scene->popup->find_child_as<eng::GridContainer>("Grid");
  ASSERT_EQ(grid->child_control_count(), 3u);
  EXPECT_TRUE(has_text(grid->child_control(0), "T1"));
  // The cards follow the order of keeping: the snail was added third, into the second terrarium,
  // so it is child 2.
  EXPECT_TRUE(has_text(grid->child_control(2), "T2"));

  // While it is open the view takes no touches; its close button hides it.
  tap({640.0f, 700.0f});
  EXPECT_FALSE(scene->walker._move_target.has_value());
  tap(centre(scene->popup->find_child_as<eng::Control>("Close")));
  EXPECT_FALSE(scene->popup_open());
}

TEST_F(GardenUi, ARebuildDropsAnOpenPopupAndKeepsOneRouteForTouches) {
  scene->_open_inventory();
  // Compared as a difference, because opening the garden may already have counted builds.
  const int builds = scene->ui_builds;
  scene->_rebuild_ui();
  frames(1);
  EXPECT_EQ(scene->ui_builds, builds + 1);
  EXPECT_FALSE(scene->popup_open());
  EXPECT_FALSE(scene->catch_layer->is_visible());
  // Touches still reach the view once: the routing is not doubled.
  tap({800.0f, 430.0f});
  EXPECT_TRUE(scene->walker._move_target.has_value());
}

}  // namespace
}  // namespace garden_test

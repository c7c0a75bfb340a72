// The desk's part of the first-play tutorial (its lessons, panel, gold ring, ending and the
// reminder ask after it) and the drawing over the 3D view (hearts, drops, sparkles, hunger
// markers, brackets, the drop ring and the sponge), read from what the overlay records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "desk/desk_card_fixture.h"
#include "engine/canvas/draw_list.h"
#include "interface/ui.h"
#include "services/notify.h"

using namespace desk_test;

namespace {

constexpr int BOX_SHADE = 3;  // the canvas's rounded-box shade

// Red sits in the lowest byte and opacity in the highest, so 0xFF0000FF unpacks to red 1, green 0,
// blue 0, alpha 1.
glm::vec4 unpack(uint32_t c) {
  return glm::vec4(float(c & 255u), float((c >> 8) & 255u), float((c >> 16) & 255u),
                   float((c >> 24) & 255u)) /
         255.0f;
}

// The tolerance is a little more than one 8-bit step (1/255 is about 0.0039), so a colour rounded
// when packed still matches, while one that is two steps off (0.0078) does not. Opacity is ignored
// here.
bool same_rgb(glm::vec4 a, glm::vec4 b) {
  return std::abs(a.r - b.r) < 0.006f && std::abs(a.g - b.g) < 0.006f &&
         std::abs(a.b - b.b) < 0.006f;
}

// The points drawn filled in one colour (any opacity above zero; discs are rounded boxes):
// where they lie and how opaque the strongest is.
struct Ink {
  std::vector<glm::vec2> pts;
  float alpha = 0.0f;
  [[nodiscard]] bool any() const { return !pts.empty(); }
  [[nodiscard]] eng::Rect2 bounds() const {
    // The corners start inside out so that the first point sets both. With no points the size
    // comes out negative, so the result means something only while any() is true.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return {lo, hi - lo};
  }
};

// Marks are told apart by their fill colour alone. A fading mark therefore keeps matching, and its
// fading shows only in the returned alpha.
Ink ink(const eng::DrawList& dl, glm::vec4 rgb) {
  Ink out;
  for (const eng::CanvasVertex& v : dl.vertices()) {
    const glm::vec4 c = unpack(v.color);
    // A mark recorded at zero opacity counts as not drawn.
    if (c.a <= 0.0f || !same_rgb(c, rgb)) continue;
    out.pts.push_back(v.pos);
    out.alpha = std::max(out.alpha, c.a);
  }
  return out;
}

// The rounded outlines drawn with a border of this colour: the drawn rectangle, the corner
// radius and the border width.
struct Outline {
  eng::Rect2 rect;
  float radius = 0.0f, width = 0.0f;
};

std::vector<Outline> outlines(const eng::DrawList& dl, glm::vec4 col) {
  std::vector<Outline> out;
  for (const eng::CanvasVertex& v : dl.vertices()) {
    const glm::vec4 shape = v.shape_values();
    if (int(shape.w) != BOX_SHADE) continue;
    const glm::vec4 c = unpack(v.color2);
    // Unlike ink(), this compares opacity too, so a border of the right hue but another strength
    // is left out.
    if (!same_rgb(c, col) || std::abs(c.a - col.a) > 0.006f) continue;
    const glm::vec2 centre = v.pos - v.uv, half(shape.x, shape.y);
    // The vertices of one box share its centre, so only the first of them adds an entry. Two
    // outlines around the same centre would count as one.
    const bool seen = std::any_of(out.begin(), out.end(), [&](const Outline& o) {
      return glm::length(o.rect.center() - centre) < 0.01f;
    });
    if (!seen)
      out.push_back({{centre - half, half * 2.0f}, v.radii_values().x, v.borders_values().x});
  }
  return out;
}

// The outline sits around `target`, grown by at least `lo` and at most `hi` on every side.
void expect_around(const Outline& o, const eng::Rect2& target, float lo, float hi) {
  // A side that lies outside the target grows by a positive amount: target left 100 and outline
  // left 90 give 10. An outline that cuts into the target gives a negative value and fails the
  // lower limit.
  for (float grow : {target.left() - o.rect.left(), target.top() - o.rect.top(),
                     o.rect.right() - target.right(), o.rect.bottom() - target.bottom()}) {
    EXPECT_GE(grow, lo - 0.01f);
    EXPECT_LE(grow, hi + 0.01f);
  }
}

// These must stay within same_rgb's tolerance of what the overlay draws. If a drawn colour changes
// and its copy here does not, the checks that expect ink fail, but those that expect none would
// pass without testing anything.
constexpr glm::vec4 HEART_RGB{1.0f, 0.45f, 0.55f, 1.0f};
constexpr glm::vec4 DROP_RGB{0.8f, 0.92f, 1.0f, 1.0f};
constexpr glm::vec4 HUNGER_RGB{1.0f, 0.75f, 0.45f, 1.0f};
constexpr glm::vec4 SPONGE_PORE_RGB{0.75f, 0.6f, 0.2f, 1.0f};
constexpr glm::vec4 DROP_RING_RGB = UI::LEAF;

}  // namespace

class DeskTutorial : public DeskCardTest {
 protected:
  // The tutorial must be open before the scene is built, so it is reset here. The tests of the
  // overlay marks set it back to done first, which keeps the lessons out of them.
  DeskTutorial() { gs->data.tutorial_done = false; }

  // What the desk draws over its 3D view: the overlay, then the tutorial's ring.
  eng::DrawList draw() {
    // The rings surround controls, so the layout has to settle before they are recorded; the tests
    // compare them with the same global rectangles.
    ui->layout();
    eng::DrawList dl;
    scene->_draw_overlay(dl);
    scene->_draw_tut_ring(dl);
    return dl;
  }
  // Records afresh on each call, so a test can change the scene and ask again.
  std::vector<Outline> gold() { return outlines(draw(), DeskScene::TUT_GOLD); }
  std::string panel_text() const { return text_of(scene->tut_panel, "text"); }
  // The button is stored under "skip" in every lesson, even in the last one, where its text is
  // that of "ok". The result is null without a panel.
  eng::Button* panel_button() const {
    return scene->tut_panel ? scene->tut_panel->meta_control_as<eng::Button>("skip") : nullptr;
  }
  bool panel_shown() const { return scene->tut_panel && scene->tut_panel->is_visible(); }

  // The first meal, as a creature that reaches a food piece on the soil takes it.
  void first_meal(int64_t id) {
    // The position is set before the model is handed to the contents node, because the move leaves
    // p empty. After that the piece is reached through the pointer add_child returns.
    auto p = scene->_food_model("leaf");
    p->set_position({0.0f, DeskScene::_soil_top(), 0.0f});
    eng::Node3D* piece = scene->contents->add_child(std::move(p));
    scene->_assign_food(piece);
    // Creature and food share the floor's origin, so no walking is needed and a step of zero
    // seconds completes the meal.
    place(id, 0.0f, 0.0f);
    scene->_life_step(0.0f);
  }
};

// ==== lessons ====

TEST_F(DeskTutorial, WithNoCreatureAnywhereThePanelSendsThePlayerToCatchOneAndRingsTheExit) {
  // The step is stored before the scene opens, and no creature is added. What the panel says then
  // differs from the stored step, which must survive the visit.
  gs->set_tutorial_step("desk");
  open_ui();
  ASSERT_NE(scene->tut_panel, nullptr);
  EXPECT_TRUE(panel_shown());
  EXPECT_EQ(panel_text(), en("tut_go_catch"));
  EXPECT_EQ(panel_button()->text(), en("skip"));
  EXPECT_EQ(gs->tutorial_step(), "desk") << "the stored step stays for the garden";
  const auto rings = gold();
  ASSERT_EQ(rings.size(), 1u);
  expect_around(rings[0], scene->garden_btn->global_rect(), 8.0f, 14.0f);
  EXPECT_FLOAT_EQ(rings[0].radius, 22.0f);
  EXPECT_FLOAT_EQ(rings[0].width, 5.0f);
}

TEST_F(DeskTutorial, ACreatureAtTheDeskTurnsAnyEarlierLessonIntoFeedingAndKeepsLaterOnes) {
  add("ant", Stage::adult);
  struct Case {
    const char* stored;
    const char* step;
    const char* text;
    const char* button;
  } cases[] = {{"", "feed", "tut_feed", "skip"},
               {"desk", "feed", "tut_feed", "skip"},
               {"find", "feed", "tut_feed", "skip"},
               {"clean", "clean", "tut_clean", "skip"},
               {"grow", "grow", "tut_grow", "ok"}};
  // The creature stays the same throughout and only the stored step changes. Steps up to "find",
  // and an empty one, are rewritten to "feed" in the game state itself, while "clean" and "grow"
  // are kept.
  for (const Case& c : cases) {
    gs->set_tutorial_step(c.stored);
    // The scene opens in the first pass only, after its step is stored. Later passes rely on
    // _build_ui() to read the new step.
    if (!scene) open_ui();
    scene->_build_ui();
    ui->layout();
    EXPECT_EQ(gs->tutorial_step(), c.step) << c.stored;
    EXPECT_TRUE(panel_shown()) << c.stored;
    EXPECT_EQ(panel_text(), en(c.text)) << c.stored;
    EXPECT_EQ(panel_button()->text(), en(c.button)) << c.stored;
  }
  // Pins the English word itself, since the table above compares the button only with whatever
  // en() returns.
  EXPECT_EQ(en("ok"), "Great");
}

TEST_F(DeskTutorial, TheFeedRingHugsTheTrayAndGoesWhileAFoodIsDragged) {
  add("ant", Stage::adult);
  open_ui();
  ASSERT_EQ(gs->tutorial_step(), "feed");
  auto rings = gold();
  ASSERT_EQ(rings.size(), 1u);
  expect_around(rings[0], scene->food_tray->global_rect(), 8.0f, 14.0f);
  EXPECT_FLOAT_EQ(rings[0].radius, 24.0f);
  EXPECT_FLOAT_EQ(rings[0].width, 5.0f);

  ASSERT_TRUE(touch(eng::UiTouch::press(0, centre(scene->food_slots.at("leaf")))));
  // Stops here if the press started no drag; otherwise the missing ring below could not be put
  // down to dragging.
  ASSERT_FALSE(scene->_drag_food.empty());
  EXPECT_TRUE(gold().empty());
  // Over the terrarium floor the drop ring shows where the food lands.
  const glm::vec2 floor = floor_px(0.0f, 0.0f);
  // The second argument is where the finger is now and the third how far it moved, measured here
  // from the slot's centre.
  touch(eng::UiTouch::drag(0, floor, floor - centre(scene->food_slots.at("leaf"))));
  EXPECT_TRUE(ink(draw(), DROP_RING_RGB).any());
}

TEST_F(DeskTutorial, TheFirstMealDirtiesTheTankAndTheRingMovesToTheSpongeUntilItIsOn) {
  const int64_t id = add("ladybug", Stage::adult, 1, 40.0);
  // Both values start well above the limits checked below (95 against 70, 90 against 55), so
  // passing shows that the meal lowered them.
  tank().clean = 95;
  ASSERT_TRUE(gs->set_glass(1, 90.0));
  open_ui();
  first_meal(id);
  EXPECT_EQ(gs->tutorial_step(), "clean");
  EXPECT_LE(tank().clean, 70.0);
  EXPECT_LE(tank().glass, 55.0 + 1e-9);
  EXPECT_EQ(panel_text(), en("tut_clean"));
  auto rings = gold();
  ASSERT_EQ(rings.size(), 1u);
  expect_around(rings[0], scene->sponge_btn->global_rect(), 8.0f, 14.0f);
  EXPECT_FLOAT_EQ(rings[0].radius, 22.0f);

  // The sponge button is a toggle. Switching it on hides panel and ring, and switching it off
  // without wiping brings both back, as the lesson has not moved on.
  press(scene->sponge_btn);
  EXPECT_TRUE(scene->_clean_mode);
  EXPECT_FALSE(panel_shown()) << "the panel makes way for wiping";
  EXPECT_TRUE(gold().empty());
  press(scene->sponge_btn);
  EXPECT_TRUE(panel_shown());
  EXPECT_EQ(gold().size(), 1u);
}

TEST_F(DeskTutorial, WipingSpotlessMovesToGrowingWithTheGaugeRingedAndGreatEndsIt) {
  add("ant", Stage::adult);
  tank().clean = 100;
  ASSERT_TRUE(gs->set_glass(1, 100.0));
  open_ui();
  gs->set_tutorial_step("clean");
  // The step was changed behind the open scene's back, so the panel is refreshed by hand before
  // the wipe.
  scene->_refresh_tutorial();
  scene->set_clean_mode(true);
  tap(scene->_terr_screen_rect().center());
  ASSERT_EQ(gs->tutorial_step(), "grow");
  EXPECT_TRUE(panel_shown());
  EXPECT_EQ(panel_text(), en("tut_grow"));
  EXPECT_EQ(panel_button()->text(), "Great");
  auto rings = gold();
  ASSERT_EQ(rings.size(), 1u);
  expect_around(rings[0], scene->stats.at("growth")->global_rect(), 8.0f, 12.0f);
  // The gauge is slim: the corners round off at most to half the outline's height.
  EXPECT_NEAR(rings[0].radius, std::min(18.0f, rings[0].rect.size.y / 2.0f), 0.05f);
  EXPECT_FLOAT_EQ(rings[0].width, 4.0f);

  // Forgets what was logged on the way here, so the count of 1 belongs to this button press.
  usage.events.clear();
  press(panel_button());
  EXPECT_FALSE(gs->tutorial_active());
  EXPECT_TRUE(gs->tutorial_step().empty());
  EXPECT_EQ(usage.count("tutorial_done"), 1);
  EXPECT_TRUE(saved());
  EXPECT_EQ(scene->_toast_text, en("tut_done"));
  EXPECT_FALSE(panel_shown());
  EXPECT_TRUE(gold().empty());
}

TEST_F(DeskTutorial, ThePanelStandsRightOfCentreUnderTheTopAndHidesInEditMode) {
  add("ant", Stage::adult);
  open_ui();
  const eng::Rect2 r = scene->tut_panel->global_rect();
  EXPECT_FLOAT_EQ(r.size.x, 640.0f);
  // The centre lies at 780 + 270 = 1050, so the 640 px wide panel reaches from 730 to 1370.
  EXPECT_FLOAT_EQ(r.center().x, W / 2.0f + 270.0f);
  EXPECT_FLOAT_EQ(r.top(), 112.0f);
  // Touches pass through the panel, except on its button.
  EXPECT_FALSE(touch(eng::UiTouch::press(0, r.pos + glm::vec2(30.0f, r.size.y / 2.0f))));
  // Lifts the finger again so that no touch is left down for the mode changes that follow.
  touch(eng::UiTouch::release(0, r.pos + glm::vec2(30.0f, r.size.y / 2.0f)));

  scene->set_mode("edit");
  ui->layout();
  EXPECT_FALSE(panel_shown());
  EXPECT_TRUE(gold().empty());
  scene->set_mode("view");
  ui->layout();
  EXPECT_TRUE(panel_shown());
}

// ==== the reminder ask ====

class DeskAsk : public DeskTutorial {
 protected:
  DeskAsk() {
    gs->data.total_caught = 1;
    notify = std::make_unique<Notify>(*gs, "", true);
  }
  // Any control under the modal root counts as the ask, so these tests must not open another
  // dialog.
  bool asking() const {
    return scene->_modal_root && scene->_modal_root->child_control_count() > 0;
  }
  std::unique_ptr<Notify> notify;
};

TEST_F(DeskAsk, EndingTheTutorialAsksTwoSecondsLaterOnlyWhenSavingAndTheServiceAllow) {
  struct Case {
    const char* what;
    bool saving, asked_before, asks;
  } cases[] = {{"allowed", true, false, true},
               {"harness running", false, false, false},
               {"already asked", true, true, false}};
  for (const Case& c : cases) {
    // The previous pass ended the tutorial and may have recorded the ask, so each pass sets all
    // three conditions again before the desk opens.
    gs->data.tutorial_done = false;
    gs->save_enabled = c.saving;
    gs->data.notify_asked = c.asked_before;
    add("ant", Stage::adult);
    open_ui();
    EXPECT_FALSE(asking()) << c.what << ": not while the tutorial runs";
    press(panel_button());
    // At 60 frames a second, 110 frames are about 1.83 s, just short of the wait. The 15 after
    // them bring it to about 2.08 s, just past it.
    frames(110);
    EXPECT_FALSE(asking()) << c.what;
    frames(15);
    EXPECT_EQ(asking(), c.asks) << c.what;
    // The scene is released and one frame run so that the next pass opens a new desk with no
    // dialog left over.
    scene->queue_free();
    frames(1);
  }
}

TEST_F(DeskAsk, ADeskClosedBeforeTheWaitAsksNothingAndADoneTutorialAsksAtOnce) {
  add("ant", Stage::adult);
  open_ui();
  press(panel_button());
  scene->queue_free();
  frames(1);
  scene = nullptr;
  // 150 frames are 2.5 s, longer than the wait, so an ask that outlived its desk would have come
  // by now.
  frames(150);
  // The flag is optional; unset counts as not asked.
  EXPECT_FALSE(gs->data.notify_asked.value_or(false));

  // The tutorial already over: the desk asks as it opens.
  open_ui();
  EXPECT_TRUE(asking());
}

// ==== overlay marks ====

TEST_F(DeskTutorial, HeartsAppearInTurnRiseFadeAndGoAtTheirLifetime) {
  gs->data.tutorial_done = true;
  const int64_t id = add("ant", Stage::egg);
  open_ui();
  const glm::vec3 at = scene->bug(id)->global_position() + glm::vec3(0.0f, 0.05f, 0.0f);
  // Starts from an empty list, so only the two hearts added here are counted.
  scene->_hearts.clear();
  scene->_add_heart(at, 0.0f);
  // A negative age is a delay: -0.5 becomes 0.1 after the 0.6 s step below, and the heart shows.
  scene->_add_heart(at + glm::vec3(0.05f, 0.0f, 0.0f), -0.5f);
  const auto heart_count = [&] {
    // Hearts lie apart: count the clusters of heart ink by x.
    const Ink h = ink(draw(), HEART_RGB);
    std::vector<float> xs;
    for (glm::vec2 p : h.pts)
      if (std::none_of(xs.begin(), xs.end(), [&](float x) { return std::abs(x - p.x) < 30.0f; }))
        xs.push_back(p.x);
    return xs.size();
  };
  EXPECT_EQ(heart_count(), 1u) << "the later heart waits";
  const eng::Rect2 first = ink(draw(), HEART_RGB).bounds();
  EXPECT_NEAR(ink(draw(), HEART_RGB).alpha, 1.0f, 0.01f);

  scene->_life_step(0.6f);
  EXPECT_EQ(heart_count(), 2u);
  // Removes the later heart so that the bounds below belong to the first one alone.
  scene->_hearts.pop_back();
  const Ink risen = ink(draw(), HEART_RGB);
  EXPECT_NEAR(first.top() - risen.bounds().top(), 30.0f, 0.5f) << "50 px a second";
  // A heart lives 1.6 s and fades evenly, so 0.6 s leaves 0.625 of its opacity.
  EXPECT_NEAR(risen.alpha, 1.0f - 0.6f / 1.6f, 0.01f);
  // The age is now 1.59, just under the lifetime; the next 0.01 reaches 1.6 and removes the heart.
  scene->_life_step(0.99f);
  EXPECT_EQ(scene->_hearts.size(), 1u);
  scene->_life_step(0.01f);
  EXPECT_TRUE(scene->_hearts.empty());
}

TEST_F(DeskTutorial, DropsSinkAndFadeAndSparklesGrowAndShrinkWithinASecond) {
  gs->data.tutorial_done = true;
  open_ui();
  scene->_drops = {{{900.0f, 300.0f}, 0.0f, 6.0f}};
  const Ink fresh = ink(draw(), DROP_RGB);
  ASSERT_TRUE(fresh.any());
  EXPECT_NEAR(fresh.alpha, 0.75f, 0.01f);
  scene->_life_step(1.1f);
  const Ink later = ink(draw(), DROP_RGB);
  // The drop sinks 6 px a second, which makes 6.6 px in 1.1 s.
  EXPECT_NEAR(later.bounds().center().y - fresh.bounds().center().y, 6.6f, 0.3f);
  // Half the opacity is gone after 1.1 s, so the lifetime is 2.2 s; the second step of 1.1 s
  // reaches it and clears the list.
  EXPECT_NEAR(later.alpha, 0.75f * 0.5f, 0.01f);
  scene->_life_step(1.1f);
  EXPECT_TRUE(scene->_drops.empty());
  scene->_drops = {{{900.0f, 300.0f}, -0.2f, 6.0f}};
  EXPECT_FALSE(ink(draw(), DROP_RGB).any()) << "not shown before its age reaches 0";

  const glm::vec3 at = scene->terr_root->global_position() + glm::vec3(0.0f, 0.1f, 0.0f);
  scene->_drops.clear();
  scene->_sparkles = {{at, 0.5f}};
  const Ink mid = ink(draw(), glm::vec4(1.0f));
  ASSERT_TRUE(mid.any());
  EXPECT_NEAR(mid.bounds().size.x, 28.0f, 2.5f) << "arms of 14 px at the middle of its life";
  // Close to the end of its one second the sparkle has almost shrunk away. The 0.05 s step below
  // completes the second.
  scene->_sparkles = {{at, 0.95f}};
  EXPECT_LT(ink(draw(), glm::vec4(1.0f)).bounds().size.x, 6.0f);
  scene->_life_step(0.05f);
  EXPECT_TRUE(scene->_sparkles.empty());
}

TEST_F(DeskTutorial, HungerMarkersShowOverHungryCreaturesThatAreNotDormantInViewModeOnly) {
  gs->data.tutorial_done = true;
  const int64_t hungry = add("ant", Stage::adult, 1, 20.0);
  const int64_t fed = add("snail", Stage::adult, 1, 60.0);
  // The egg has the lowest value of the three, so only its dormant stage can keep the marker away.
  const int64_t egg = add("ladybug", Stage::egg, 1, 10.0);
  open_ui();
  place(hungry, -0.15f, 0.0f);
  place(fed, 0.0f, 0.0f);
  place(egg, 0.15f, 0.0f);
  const Ink marks = ink(draw(), HUNGER_RGB);
  ASSERT_TRUE(marks.any());
  const glm::vec2 body = bug_px(hungry);
  // The other two stand to the right of the hungry one, so a marker over either would pull the
  // centre of the ink away from it.
  EXPECT_NEAR(marks.bounds().center().x, body.x, 1.0f) << "only over the hungry one";
  EXPECT_NEAR(marks.bounds().center().y, body.y - 42.0f, 1.0f);
  scene->set_mode("edit");
  EXPECT_FALSE(ink(draw(), HUNGER_RGB).any());
}

TEST_F(DeskTutorial, AnOpenShopHidesTheRingsAndTheSpongeButNotTheMarks) {
  const int64_t id = add("ant", Stage::adult, 1, 20.0);
  tank().glass = 40;
  open_ui();
  gs->set_tutorial_step("clean");
  scene->set_clean_mode(true);
  const glm::vec2 c = scene->_terr_screen_rect().center();
  touch(eng::UiTouch::press(0, c));
  // Set after the press, replacing any drops it made. The ages of drop and heart are above zero,
  // so both show at once.
  scene->_drops = {{{900.0f, 300.0f}, 0.1f, 6.0f}};
  scene->_add_heart(scene->bug(id)->global_position(), 0.1f);
  const eng::DrawList before = draw();
  EXPECT_TRUE(ink(before, SPONGE_PORE_RGB).any()) << "the sponge follows the finger";
  EXPECT_NEAR(ink(before, SPONGE_PORE_RGB).bounds().center().x, c.x, 2.0f);
  EXPECT_TRUE(gold().empty()) << "no sponge ring while the sponge is on";

  touch(eng::UiTouch::release(0, c));
  scene->set_clean_mode(false);
  // The ring is back before the shop opens, so its absence afterwards is the shop's doing.
  EXPECT_EQ(gold().size(), 1u);
  scene->_modal->show();
  const eng::DrawList shop = draw();
  EXPECT_TRUE(outlines(shop, DeskScene::TUT_GOLD).empty());
  EXPECT_TRUE(ink(shop, HEART_RGB).any());
  EXPECT_TRUE(ink(shop, DROP_RGB).any());
  EXPECT_TRUE(ink(shop, HUNGER_RGB).any());
  // A finger still down on the glass as the shop opens.
  scene->set_clean_mode(true);
  // The wipe state is written directly, without sending a touch through the interface while the
  // shop is open.
  scene->_wipe_index = 0;
  scene->_wipe_pos = c;
  EXPECT_FALSE(ink(draw(), SPONGE_PORE_RGB).any());
}

TEST_F(DeskTutorial, TheSelectedCreatureAndTheEditSelectionGetBracketsTheRestDots) {
  gs->data.tutorial_done = true;
  // A value of 90 keeps the hunger marker away, and the decor gets no dots in view mode, so the
  // white ink belongs to the selection.
  const int64_t id = add("ant", Stage::adult, 1, 90.0);
  decor("moss_rock", -0.1, 0.0);
  decor("fern", 0.1, 0.0);
  open_ui();
  scene->_selected = id;
  const Ink white = ink(draw(), glm::vec4(1.0f));
  ASSERT_TRUE(white.any());
  const glm::vec2 body = bug_px(id);
  EXPECT_NEAR(white.bounds().center().x, body.x, 2.0f);
  // The limit is 2 × 37 × 0.7 = 51.8 px, below the full width of 80 because the arcs need not
  // reach the circle's outermost points.
  EXPECT_GE(white.bounds().size.x, 2.0f * 37.0f * 0.7f) << "arcs of radius 40 + pulse";

  scene->set_mode("edit");
  // One of the two pieces is selected, which leaves exactly one other to carry a white dot.
  scene->_sel_decor = scene->_decor_nodes.begin()->first;
  const eng::DrawList dl = draw();
  EXPECT_TRUE(ink(dl, DeskScene::EDIT_GREEN).any());
  EXPECT_TRUE(ink(dl, glm::vec4(1.0f)).any()) << "a dot on the other piece";
  scene->_edit_tab = "desk";
  scene->_sel_prop = 0;
  const Ink green = ink(draw(), DeskScene::EDIT_GREEN);
  ASSERT_TRUE(green.any());
  const GroundPoint tc = scene->_prop_centre(0);
  // Projects the prop's centre at the mark's height, so the expected x comes from the same camera
  // as the drawn brackets.
  const auto terr = scene->_to_ui({tc.x, DeskScene::PROP_MARK_H, tc.y});
  ASSERT_TRUE(terr.has_value());
  EXPECT_NEAR(green.bounds().center().x, terr->x, 3.0f) << "the terrarium is selected";
}

// The widget kit: sizes, metadata, pointer filters, raised styles, setters and the safe area.
#include <gtest/gtest.h>

#include "art/icon.h"
#include "engine/ui/center_container.h"
#include "engine/ui/texture_rect.h"
#include "interface/ui.h"
#include "kit_fixture.h"
#include "services/loc.h"

namespace glim {
namespace {

using eng::Button;
using eng::MouseFilter;
using eng::test::FixedText;
using test::KitFixture;

using Kit = KitFixture;

// Any control that is not an Icon, or null, gives -1 in all four channels. No colour in these
// tests has such values, so the comparison fails instead of crashing.
glm::vec4 icon_color(eng::Control* c) {
  auto* ic = dynamic_cast<Icon*>(c);
  return ic ? ic->color() : glm::vec4(-1);
}

// The row inside a button made with an icon: child 0 (the centring box), its child 0.
eng::Control* icon_row(eng::Control* b) {
  // Holds just for buttons made with an icon; one made without shows its text itself and need not
  // have these children.
  return b->child_control(0)->child_control(0);
}

TEST_F(Kit, IconButtonsAreSizedByTheirTextOnly) {
  // Icon only: as wide as it is high, the row holds the icon alone until a caller adds more.
  auto* jar = place(UI::button("", "glass", 24, {0, 56}, "jar"));
  // The width asked for is 0, so the height of 56 decides it.
  EXPECT_EQ(jar->minimum_size(), glm::vec2(56, 56));
  EXPECT_EQ(icon_row(jar)->child_control_count(), 1u);
  EXPECT_TRUE(jar->text().empty());
  auto* close = place(UI::button("", "glass", 20, {56, 56}, "close"));
  EXPECT_EQ(close->minimum_size(), glm::vec2(56, 56));
  // Half of 56, which makes the button a full circle.
  EXPECT_EQ(close->style(Button::State::Normal).radius.top_left, 28.0f);

  // With text: label width + icon + spacing + 56, and never below the given width.
  auto* play = place(UI::button("Play", "primary", 26, {0, 88}, "play"));
  // The test font gives each character the same advance, so the width of "Play" is four times one
  // advance.
  const float label_w = 4 * FixedText::advance(26);
  // The icon is 1.05 times the font size, here 27.3. With the spacing of 10 and the 56 for both
  // sides, 93.3 is added to the label.
  EXPECT_FLOAT_EQ(play->minimum_size().x, label_w + 26 * 1.05f + 10 + 56);
  auto* wide = place(UI::button("Play", "glass", 26, {400, 88}, "play"));
  // The content needs less than 400, so the given width wins.
  EXPECT_FLOAT_EQ(wide->minimum_size().x, 400);
  ASSERT_EQ(icon_row(play)->child_control_count(), 2u);
  EXPECT_EQ(dynamic_cast<eng::Label*>(icon_row(play)->child_control(1))->color(), UI::LEAF_INK);

  // Without an icon the button shows the text itself; height 0 gives the default radius.
  auto* plain = place(UI::button("OK", "glass", 26, {0, 0}));
  EXPECT_EQ(plain->text(), "OK");
  EXPECT_EQ(plain->style(Button::State::Normal).radius.top_left, 44.0f);
}

TEST_F(Kit, ChipButtonsAreSquareWithoutTextAndTintedWithIt) {
  auto* book = place(UI::chip_button("book", "", "gold"));
  EXPECT_EQ(book->minimum_size(), glm::vec2(52, 52));
  ASSERT_NE(book->meta_control("icon"), nullptr);
  EXPECT_EQ(book->meta_control("label"), nullptr);
  // Gold was asked for, but without text the chip keeps a white icon; the tint applies when there
  // is a label.
  EXPECT_EQ(icon_color(book->meta_control("icon")), UI::WHITE);
  EXPECT_FALSE(book->is_focusable());

  auto* coin = place(UI::chip_button("coin", "12", "gold"));
  EXPECT_FLOAT_EQ(coin->minimum_size().y, 52);
  // Two characters plus 62. The chip without an icon below adds just 32, so the icon and its gap
  // account for 30.
  EXPECT_FLOAT_EQ(coin->minimum_size().x, 2 * FixedText::advance(19) + 62);
  EXPECT_EQ(icon_color(coin->meta_control("icon")), UI::GOLD);
  EXPECT_EQ(coin->style(Button::State::Normal).bg_color, UI::at_alpha(UI::GOLD, 0.17f));
  // Pressing makes the tint denser, from 0.17 to 0.29 alpha, and does not darken it as the flat
  // kinds do.
  EXPECT_FLOAT_EQ(coin->style(Button::State::Pressed).bg_color.a, 0.17f + 0.12f);

  // The pill setter works on a chip button as well; the new text arrives in the label that the
  // button carries as metadata.
  UI::set_pill(coin, "340");
  EXPECT_EQ(coin->meta_control_as<eng::Label>("label")->text(), "340");
  auto* text_only = place(UI::chip_button("", "Quests"));
  EXPECT_FLOAT_EQ(text_only->minimum_size().x, 6 * FixedText::advance(19) + 32);
}

TEST_F(Kit, FactoriesCarryTheirMetadataAndChildren) {
  // The factories return owning pointers. These widgets are not added to the layer, so they are
  // checked without a layout and freed when the test ends.
  auto act = UI::action("net", "Catch");
  EXPECT_NE(act->meta_control_as<Button>("button"), nullptr);
  EXPECT_EQ(act->meta_control("button")->custom_minimum_size(), glm::vec2(104, 104));
  EXPECT_EQ(act->meta_control("button")->child_control(0)->child_control(0)->name(), "Icon");
  auto chip = UI::chip("leaf", "Feed");
  EXPECT_FLOAT_EQ(chip->custom_minimum_size().y, 61);
  EXPECT_FALSE(chip->is_focusable());
  auto pill = UI::pill("coin", "120");
  EXPECT_EQ(pill->meta_control_as<eng::Label>("label")->text(), "120");
  EXPECT_EQ(pill->child_control(0)->child_control_count(), 2u);
  // An empty icon name leaves the icon out and does not reserve a place for it.
  EXPECT_EQ(UI::pill("", "x")->child_control(0)->child_control_count(), 1u);
  auto tile = UI::tile("heat", "Heater", "");
  for (const char* k : {"icon", "title", "sub"}) EXPECT_NE(tile->meta_control(k), nullptr) << k;
  // The subtitle label exists even when its text is empty. It is just hidden, so the setter can
  // bring it back without rebuilding the tile.
  EXPECT_FALSE(tile->meta_control("sub")->is_visible());
  UI::set_tile_sub(tile.get(), "On");
  EXPECT_TRUE(tile->meta_control("sub")->is_visible());
  auto stat = UI::stat("Hunger", UI::LEAF);
  EXPECT_NE(stat->meta_control("bar"), nullptr);
  UI::set_stat_name(stat.get(), "Food");
  EXPECT_EQ(dynamic_cast<eng::Label*>(stat->child_control(0)->child_control(0))->text(), "Food");
  auto tongue = UI::tongue();
  for (const char* k : {"dot", "title", "text"}) EXPECT_NE(tongue->meta_control(k), nullptr) << k;
  auto photo = UI::photo({}, {176, 160}, 18);
  EXPECT_EQ(photo->custom_minimum_size(), glm::vec2(176, 160));
  EXPECT_NE(dynamic_cast<eng::TextureRect*>(photo->child_control(0)), nullptr);
  // Keeps the picture from drawing outside the frame of the photo.
  EXPECT_TRUE(photo->clip_children());
}

TEST_F(Kit, TapsPassThroughReadOutsAndStopAtSurfaces) {
  struct Row {
    const char* what;
    std::unique_ptr<eng::Control> w;
    MouseFilter filter;
  };
  // The table owns the widgets. Read-outs must ignore the pointer so that a button or panel
  // holding them gets the tap; surfaces must stop it so that nothing beneath reacts.
  Row rows[] = {
      {"label", UI::label("a"), MouseFilter::Ignore},
      {"icon", UI::icon("leaf", 32), MouseFilter::Ignore},
      {"pill", UI::pill("coin", "1"), MouseFilter::Ignore},
      {"tag", UI::tag("RARE", UI::LEAF), MouseFilter::Ignore},
      {"photo", UI::photo({}, {10, 10}), MouseFilter::Ignore},
      {"spacer", UI::spacer(), MouseFilter::Ignore},
      {"hud_inset", UI::hud_inset(), MouseFilter::Ignore},
      {"gauge", UI::gauge("Heat", UI::WARN), MouseFilter::Ignore},
      {"tongue", UI::tongue(), MouseFilter::Ignore},
      {"button", UI::button("a"), MouseFilter::Stop},
      {"chip", UI::chip("leaf", "a"), MouseFilter::Stop},
      {"hud_panel", UI::hud_panel(), MouseFilter::Stop},
      {"glass_panel", UI::glass_panel(), MouseFilter::Stop},
  };
  for (Row& r : rows) EXPECT_EQ(r.w->mouse_filter(), r.filter) << r.what;
  // The safe root lies over the layer as a layout helper, so it must not swallow taps meant for
  // what is under it.
  eng::Control* safe = UI::safe_root(layer);
  EXPECT_EQ(safe->mouse_filter(), MouseFilter::Ignore);

  // A press on a button's icon reaches the button.
  auto* b = place(UI::button("", "glass", 24, {0, 56}, "jar"));
  int presses = 0;
  b->pressed.connect(nullptr, [&] { ++presses; });
  // The centre of this button is covered by its icon, so the press counts only if the icon lets it
  // through.
  tap(b->global_rect().center());
  EXPECT_EQ(presses, 1);
}

TEST_F(Kit, RaisedButtonsStandOnALipAndSinkOntoIt) {
  auto* b = place(UI::button("Go", "primary", 26, {0, 88}));
  const eng::StyleBox& up = b->style(Button::State::Normal);
  const eng::StyleBox& down = b->style(Button::State::Pressed);
  EXPECT_EQ(up.bg_color, UI::LEAF);
  EXPECT_EQ(up.border_color, UI::LEAF_LIP);
  // The lip is nothing but a bottom border in a darker colour, LIP high.
  EXPECT_EQ(up.border, eng::Sides(0, 0, 0, UI::LIP));
  EXPECT_EQ(up.expand.top, 0.0f);
  EXPECT_EQ(down.border, eng::Sides(0, 0, 0, 1));
  // The bottom border shrinks by LIP - 1 and the top edge drops by the same amount. The face keeps
  // its height, total minus LIP in both states, and merely moves down.
  EXPECT_EQ(down.expand.top, -(UI::LIP - 1));
  // Top and bottom margins swap from 10 and 15 to 15 and 10. Their sum stays 25, so the content
  // sinks with the face while the button's minimum size does not change.
  EXPECT_EQ(up.content_margin, eng::Sides(28, 10, 28, 15));
  EXPECT_EQ(down.content_margin, eng::Sides(28, 15, 28, 10));
  EXPECT_FLOAT_EQ(up.shadow_size, 6);
  EXPECT_FLOAT_EQ(down.shadow_size, 2);
  EXPECT_EQ(b->ink(Button::State::Disabled), UI::at_alpha(UI::LEAF_INK, 0.5f));

  // A chip's row rides on its face: raised by the sink at rest, lowered while pressed.
  auto* chip = place(UI::chip("leaf", "Feed"), {400, 100});
  chip->set_custom_minimum_size({200, 61});
  root->layout();
  eng::Control* row = chip->child_control(0);
  EXPECT_FLOAT_EQ(row->offset(eng::SIDE_TOP), 0);
  // At rest the row ends SOFT_LIP - 1 above the chip's bottom edge, which leaves the lip free.
  EXPECT_FLOAT_EQ(row->offset(eng::SIDE_BOTTOM), -(UI::SOFT_LIP - 1));
  // A bare press without its release, since a full tap would end the pressed state before it could
  // be checked.
  root->touch(eng::UiTouch::press(0, chip->global_rect().center()));
  EXPECT_EQ(chip->state(), Button::State::Pressed);
  // Top and bottom offsets both grow by SOFT_LIP - 1, so the row shifts down without changing its
  // height.
  EXPECT_FLOAT_EQ(row->offset(eng::SIDE_TOP), UI::SOFT_LIP - 1);
  EXPECT_FLOAT_EQ(row->offset(eng::SIDE_BOTTOM), 0);
  // The same pointer id as the press, so the chip sees its own touch end and the row rises again.
  root->touch(eng::UiTouch::release(0, chip->global_rect().center()));
  EXPECT_FLOAT_EQ(row->offset(eng::SIDE_TOP), 0);
}

TEST_F(Kit, FlatKindsAndTileKinds) {
  struct Case {
    const char* kind;
    glm::vec4 face, ink;
  };
  // The last kind is not a known name and has to come out exactly like glass.
  const Case cases[] = {
      {"glass", {0.04f, 0.06f, 0.05f, 0.42f}, UI::WHITE},
      {"selected", {1, 1, 1, 0.24f}, UI::WHITE},
      {"danger", {0.45f, 0.08f, 0.06f, 0.55f}, UI::DANGER},
      {"whatever", {0.04f, 0.06f, 0.05f, 0.42f}, UI::WHITE},
  };
  for (const Case& c : cases) {
    Button b;
    // The call styles the button and also returns the ink, so callers can colour their own labels
    // and icons to match.
    EXPECT_EQ(UI::_style_button(&b, c.kind, 30), c.ink) << c.kind;
    EXPECT_EQ(b.style(Button::State::Normal).bg_color, c.face) << c.kind;
    EXPECT_EQ(b.style(Button::State::Pressed).bg_color, UI::darkened(c.face, 0.18f)) << c.kind;
    // Disabled keeps the hue and takes 0.4 of the face's own alpha: glass goes from 0.42 to 0.168.
    EXPECT_FLOAT_EQ(b.style(Button::State::Disabled).bg_color.a, c.face.a * 0.4f) << c.kind;
    EXPECT_EQ(b.style(Button::State::Normal).content_margin, eng::Sides(28, 14, 28, 14));
  }
  auto tile = UI::tile("heat", "Heater", "Off");
  // Both labels are fetched once and read after each change of kind, so the setter must recolour
  // them in place and not replace them.
  auto* title = tile->meta_control_as<eng::Label>("title");
  auto* sub = tile->meta_control_as<eng::Label>("sub");
  EXPECT_EQ(sub->color(), UI::SOFT);
  UI::set_tile_kind(tile.get(), "on");
  EXPECT_EQ(title->color(), UI::LEAF_INK);
  // The subtitle uses the title's ink at lower alpha, so it stays weaker than the title on the
  // bright face too.
  EXPECT_EQ(sub->color(), UI::at_alpha(UI::LEAF_INK, 0.72f));
  EXPECT_EQ(tile->style(Button::State::Normal).border, eng::Sides(0, 0, 0, 3));
  EXPECT_EQ(icon_color(tile->meta_control("icon")), UI::LEAF_INK);
  UI::set_tile_kind(tile.get(), "primary");
  // The primary tile has a deeper lip than the "on" tile, 4 against 3.
  EXPECT_EQ(tile->style(Button::State::Normal).border.bottom, 4.0f);
  // Going back to a flat kind has to undo what the raised one set: the lip becomes an even border
  // of 1, the expansion returns to zero and the title to white.
  UI::set_tile_kind(tile.get(), "glass");
  EXPECT_EQ(tile->style(Button::State::Normal).border, eng::Sides(1));
  EXPECT_EQ(tile->style(Button::State::Normal).expand, eng::Sides());
  EXPECT_EQ(title->color(), UI::WHITE);
}

TEST_F(Kit, StatAndGaugeSetters) {
  auto stat = UI::stat("Hunger", UI::LEAF);
  auto* value = stat->meta_control_as<eng::Label>("value");
  auto* bar = stat->meta_control_as<eng::ProgressBar>("bar");
  // The text is rounded to the nearest whole percent and a half goes up: 73.5 reads 74%, 0.4 reads
  // 0%.
  const std::pair<float, const char*> shown[] = {
      {73.6f, "74%"}, {73.5f, "74%"}, {0.4f, "0%"}, {100.0f, "100%"}};
  for (auto [v, text] : shown) {
    UI::set_stat(stat.get(), v);
    EXPECT_EQ(value->text(), text) << v;
  }
  EXPECT_FLOAT_EQ(bar->value(), 100.0f);

  auto gauge = UI::gauge("Heat", UI::LEAF, 120);
  auto* gbar = gauge->meta_control_as<eng::ProgressBar>("bar");
  auto* gval = gauge->meta_control_as<eng::Label>("value");
  EXPECT_FLOAT_EQ(gauge->custom_minimum_size().x, 120);
  // The bar is held to 0 to 100, so 130 fills it and -5 further down empties it. The text is shown
  // as given and is not derived from the number.
  UI::set_gauge(gauge.get(), 130, "hot", true);
  EXPECT_FLOAT_EQ(gbar->value(), 100);
  EXPECT_EQ(gval->text(), "hot");
  EXPECT_EQ(gval->color(), UI::WARN);
  UI::set_gauge(gauge.get(), -5, "ok", false);
  EXPECT_FLOAT_EQ(gbar->value(), 0);
  // Without a warning the value returns to the gauge's own colour, lightened by 0.15, so the
  // earlier warning colour must not stick.
  EXPECT_EQ(gval->color(), UI::lightened(UI::LEAF, 0.15f));
}

TEST_F(Kit, UpperCaseFollowsTheLanguage) {
  Loc loc;
  Loc::set_global(&loc);
  loc.lang = "tr";
  EXPECT_EQ(UI::upper(loc.t("ev_risky")), "RİSKLİ");
  EXPECT_EQ(UI::caps("bilgi")->text(), "BİLGİ");
  // The language is read at the time of the call, so changing the field is enough and the same key
  // now follows the English rule.
  loc.lang = "en";
  EXPECT_EQ(UI::upper(loc.t("ev_risky")), "RISKY");
  // The service is a local of this test, so the global pointer has to be cleared before it goes
  // out of scope.
  Loc::set_global(nullptr);
}

TEST_F(Kit, TongueShowsOnlyWithATitleAndHugsShortText) {
  auto* tongue = place(UI::tongue());
  // A new tongue has no title yet and must start hidden.
  EXPECT_FALSE(tongue->is_visible());
  UI::set_tongue(tongue, "Too dry", "Spray the glass", UI::BAD);
  root->layout();
  EXPECT_TRUE(tongue->is_visible());
  auto* text = tongue->meta_control_as<eng::Label>("text");
  // "Spray the glass" has 15 characters at font size 15, plus 4 units of slack so that the text
  // stays on one line.
  EXPECT_FLOAT_EQ(text->custom_minimum_size().x, 15 * FixedText::advance(15) + 4);
  EXPECT_EQ(text->line_count(), 1);
  // The fallback is an all-zero colour, so a tongue that stored nothing would not pass for BAD.
  EXPECT_EQ(tongue->meta_or<glm::vec4>("color", {}), UI::BAD);
  const std::string long_text(200, 'x');
  UI::set_tongue(tongue, "Dry", long_text);
  // 200 characters would need far more room, so the width stops at 660.
  EXPECT_FLOAT_EQ(text->custom_minimum_size().x, 660);
  // An empty title hides the whole tongue again.
  UI::set_tongue(tongue, "", "");
  EXPECT_FALSE(tongue->is_visible());
}

TEST_F(Kit, AlertPutsOneDotOnTheCornerAndTakesItOff) {
  auto* b = place(UI::button("Quests", "glass", 26, {200, 88}));
  UI::alert(b, true);
  // Called twice on purpose: switching on an alert that is already on must not add a second dot.
  UI::alert(b, true);
  int dots = 0;
  for (size_t i = 0; i < b->child_count(); ++i) dots += b->child(i)->name() == "Alert";
  EXPECT_EQ(dots, 1);
  root->layout();
  eng::Control* dot = b->find_child("Alert", false);
  ASSERT_NE(dot, nullptr);
  // The dot is 26 wide and starts 17 before the right edge, so it stands 9 out to the right and 9
  // above the top.
  EXPECT_EQ(dot->position(), glm::vec2(b->size().x - 17, -9));
  EXPECT_EQ(dot->size(), glm::vec2(26, 26));
  EXPECT_EQ(dot->mouse_filter(), MouseFilter::Ignore);
  b->set_custom_minimum_size({300, 88});
  root->layout();
  // At a width of 300 it spans 283 to 309. No second alert call is made, so the dot follows the
  // resize by itself.
  EXPECT_EQ(dot->position(), glm::vec2(300 - 17, -9));
  UI::alert(b, false);
  EXPECT_EQ(b->find_child("Alert", false), nullptr);
}

TEST_F(Kit, SafeRootUsesFakeInsetsOnEveryPlatform) {
  // Set before the safe root is made, so the first layout already uses these insets in place of
  // the platform's.
  UI::fake_insets = eng::Sides(108, 0, 108, 38);
  eng::Control* safe = UI::safe_root(layer);
  root->layout();
  EXPECT_EQ(safe->position(), glm::vec2(108, 0));
  // 108 off both sides leaves 1064, and 38 off the bottom leaves 682.
  EXPECT_EQ(safe->size(), glm::vec2(1280 - 216, 720 - 38));
  root->set_window_size({1600, 720});
  root->layout();
  EXPECT_EQ(safe->size(), glm::vec2(1600 - 216, 720 - 38));
  // Off the screen it stops listening; back on, it follows again.
  std::unique_ptr<eng::Node> away = layer->remove_child(safe);
  UI::fake_insets = eng::Sides(20, 0, 20, 0);
  root->set_window_size({1300, 720});
  // The insets and the window both changed while it was detached, yet the old offset of 108 must
  // stand.
  EXPECT_FLOAT_EQ(safe->offset(eng::SIDE_LEFT), 108);
  // Ownership goes back to the layer. Entering the tree again has to re-read the insets, since no
  // resize follows before the check.
  layer->add_child(std::move(away));
  root->layout();
  EXPECT_EQ(safe->position(), glm::vec2(20, 0));
  // Empty insets hand control back to the platform's own values. The field is shared, so this also
  // keeps later tests from inheriting the fake ones.
  UI::fake_insets = eng::Sides();
  root->set_window_size({1280, 720});
  root->layout();
  EXPECT_EQ(safe->position(), glm::vec2(0, 0));  // a desktop has no safe-area insets
  // Without a parent nothing is made and null comes back.
  EXPECT_EQ(UI::safe_root(nullptr), nullptr);
}

TEST_F(Kit, GlassSurfacesShareOneProgramAndKeepTheirOwnValues) {
  auto a = UI::glass_panel();
  auto b = UI::glass_panel(0, {0.02f, 0.03f, 0.02f, 0.45f}, 0);
  // Changes one panel after both exist, so a parameter stored with the shared program would show
  // up in the other panel as well.
  UI::set_blur(b.get(), 5.0f);
  // Both materials are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(a->material() && b->material());
  EXPECT_EQ(a->material()->program(), "shaders/glass_ui");
  // The first panel keeps the default blur although the second was set to 5.
  EXPECT_EQ(std::get<float>(*a->material()->param("blur")), UI::GLASS_BLUR);
  EXPECT_EQ(std::get<float>(*b->material()->param("blur")), 5.0f);
  // The tint passed to the factory ends up as a parameter of this panel's material, and the later
  // blur change must leave it alone.
  EXPECT_EQ(std::get<glm::vec4>(*b->material()->param("tint")),
            glm::vec4(0.02f, 0.03f, 0.02f, 0.45f));
  EXPECT_EQ(a->style().border, eng::Sides(2));
  EXPECT_EQ(a->style().content_margin, eng::Sides(28));
}

}  // namespace
}  // namespace glim

// The desk's info card (desk_card.cpp, desk_card_rules.cpp): the top bar's terrarium line, the
// card's header, gauges and hint, the climate warnings with the tool tiles' dots, the tip
// tongue's order, moving a creature home, the card actions and selling through the pet shop.
#include <gtest/gtest.h>

#include "desk/desk_card_fixture.h"
#include "engine/ui/panel_container.h"
#include "interface/ui.h"
#include "state/bug_db.h"

using namespace desk_test;

// ==== the card and the top bar ====

TEST_F(DeskCardTest, TheCardShowsTheSelectedCreatureAndTheTankLine) {
  // The arguments after the stage are the terrarium, then hunger, happiness and growth: the 30
  // here comes back as "30%" in the growth gauge below.
  const int64_t egg = add("ladybug", Stage::egg, 1, 50, 50, 30);
  add("ant", Stage::adult);
  add_tank("vivarium");
  open_ui();
  // Opening the desk selects the creature that was added first; later tests count on this to have
  // their subject on the card without a tap.
  EXPECT_EQ(scene->_selected, egg);
  // Position and number of terrariums, then occupants and room: the egg and the ant fill two of
  // six places, and add_tank made the second terrarium.
  EXPECT_EQ(scene->t_label->text(), "Terrarium 1 / 2  ·  2/6 bugs");
  EXPECT_EQ(scene->info_name->text(), "Ladybug");
  EXPECT_EQ(scene->info_name->font_size(), 28.0f) << "a young stage's name is smaller";
  // The sell chip behind the name; the rarity and the stage under it.
  const auto row = live_children(scene->info_tag_box);
  // An ASSERT, since the next lines index into the row. The name label is itself a child of this
  // box, so an empty card still counts one child here.
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0], scene->info_name);
  EXPECT_EQ(row[1]->name(), "SellChip");
  const auto tags = live_children(scene->info_tag_line);
  ASSERT_EQ(tags.size(), 2u);
  // A tag is a box whose first child is its label. Anything else yields an empty text, so a
  // changed layout fails the comparison instead of dereferencing null.
  const auto tag_text = [](const eng::Control* t) {
    const auto* l = dynamic_cast<const eng::Label*>(t->child_control(0));
    return l ? l->text() : "";
  };
  EXPECT_EQ(tag_text(tags[0]), UI::upper(en("common")));
  EXPECT_EQ(tag_text(tags[1]), UI::upper(en("st_egg")));
  // An egg neither eats nor frets: those gauges fade; its growth reads "Hatching".
  EXPECT_FLOAT_EQ(scene->stats.at("hunger")->alpha(), 0.35f);
  EXPECT_FLOAT_EQ(scene->stats.at("happy")->alpha(), 0.35f);
  EXPECT_FLOAT_EQ(scene->stats.at("growth")->alpha(), 1.0f);
  EXPECT_EQ(text_of(scene->stats.at("growth"), "value"), "30%");
  // A search and not an equality: the card may add further sentences to the stage's hint, as it
  // does with the close-look offer for adults.
  EXPECT_NE(scene->info_hint->text().find(en("hint_egg", {en("st_larva")})), std::string::npos);

  // The vivarium is the second: the line names its kind and number.
  scene->next_chip->pressed.emit();
  EXPECT_EQ(scene->t_label->text(), "Glass vivarium 2 / 2  ·  0/3 bugs");
  EXPECT_EQ(scene->info_name->text(), en("empty"));
  EXPECT_EQ(live_children(scene->info_tag_box).size(), 1u) << "only the name is left";
  EXPECT_TRUE(live_children(scene->info_tag_line).empty());
}

// Both thresholds work on letters, and a young stage starts from a smaller size: past the limit an
// adult drops from 32 to 26 and a nymph from 28 to 22. "Ящерица" would shrink if its 14 bytes were
// counted. The cases pin seven letters as short and nine as long; eight is left open.
TEST_F(DeskCardTest, LongNamesShrinkByCodePointsNotBytes) {
  struct Case {
    const char* name;
    Stage stage;
    float size;
  } cases[] = {
      {"Ladybug", Stage::adult, 32.0f},      {"Ladybug", Stage::larva, 28.0f},
      {"Ящерица", Stage::adult, 32.0f},       // 7 letters, 14 bytes
      {"Муравейка", Stage::adult, 26.0f},     // 9 letters
      {"テントウムシ", Stage::adult, 32.0f},  // 6 letters, 18 bytes
      {"Dragonfly", Stage::nymph, 22.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(DeskCard::name_size(c.name, c.stage), c.size) << c.name;
}

TEST_F(DeskCardTest, TheHintOffersACloseLookOrTellsTheAilment) {
  const int64_t ant = add("ant", Stage::adult);
  open_ui();
  // With no warning showing, the default tank suits the ant, so the hint below is read in the
  // plain, healthy state.
  ASSERT_FALSE(tip_shown());
  EXPECT_EQ(scene->info_hint->text(), en("hint_adult") + " " + en("tap_zoom"));
  scene->set_focus(ant);
  scene->_refresh_info();
  EXPECT_EQ(scene->info_hint->text(), en("hint_adult")) << "already looking closely";

  // The ant is the only creature, so front() is the selected one. The field is written straight
  // into the model, hence the refresh by hand before the card is read.
  gs->data.bugs.front().ail = Ailment::mites;
  scene->_refresh_info();
  EXPECT_EQ(scene->info_hint->text(), en("ill_mites") + " " + en("ail_mites_drops"));
  EXPECT_EQ(scene->info_hint->color(), UI::BAD);
  EXPECT_EQ(tip_title(), en("w_ill"));
}

// ==== climate, tool dots and the tip ====

TEST_F(DeskCardTest, TheClimateWarnsForTheSelectedSpecies) {
  add("ant", Stage::adult);
  Terrarium& t = tank();
  // The limits come from the species table, so the cases stay right when the ant's numbers are
  // tuned. In h and t, index 0 is the lower bound and index 1 the upper.
  const Climate cl = BugDB::climate("ant");
  // The tip's second sentence, with its leading space. The bounds are rounded to whole numbers, as
  // the gauges show them.
  const auto ideal = [&] {
    return " " + en("cl_ideal", {std::lround(cl.h[0]), std::lround(cl.h[1]), std::lround(cl.t[0]),
                                 std::lround(cl.t[1])});
  };
  const double dry = cl.h[0] - 10, wet = cl.h[1] + 10, cold = cl.t[0] - 5, hot = cl.t[1] + 3;
  // Midpoints keep one reading comfortable while the other is pushed out of range, so each climate
  // row has a single cause.
  const double mid_h = (cl.h[0] + cl.h[1]) / 2, mid_t = (cl.t[0] + cl.t[1]) / 2;
  open_ui();
  // A warning colour and a tool's dot are separate verdicts: the colour says a reading is out of
  // range, the dot that this tool can help. Too wet therefore colours the gauge without a spray
  // dot, and too hot marks the heater only while it is on. In the last row the empty dish takes
  // the tip from the climate, yet the dry reading keeps its colour and dot.
  struct Case {
    const char* what;
    double humid, temp, water;
    int64_t heat;
    bool humid_warn, temp_warn, water_warn, spray_dot, heat_dot;
    std::string tip;  // "" for none
    std::string text;
  } cases[] = {
      {"fine", mid_h, mid_t, 80, 0, false, false, false, false, false, "", ""},
      {"dry", dry, mid_t, 80, 0, true, false, false, true, false, en("w_climate"),
       en("cl_dry", {"Ant"}) + ideal()},
      {"wet", wet, mid_t, 80, 0, true, false, false, false, false, en("w_climate"),
       en("cl_wet", {"Ant"}) + ideal()},
      {"cold", mid_h, cold, 80, 0, false, true, false, false, true, en("w_climate"),
       en("cl_cold", {"Ant"}) + ideal()},
      {"hot, heater off", mid_h, hot, 80, 0, false, true, false, false, false, en("w_climate"),
       en("cl_hot", {"Ant"}) + ideal()},
      {"hot, heater on", mid_h, hot, 80, 1, false, true, false, false, true, en("w_climate"),
       en("cl_hot", {"Ant"}) + ideal()},
      {"dry and no water", dry, mid_t, 0, 0, true, false, true, true, false, en("w_thirsty"),
       en("w_thirsty_t")},
  };
  // All rows share one terrarium and one open desk, so each row sets all four readings; a field
  // left out would carry over from the row before.
  for (const Case& c : cases) {
    t.humid = c.humid;
    t.temp = c.temp;
    t.water = c.water;
    t.heat = c.heat;
    scene->_refresh_info();
    EXPECT_EQ(text_of(scene->climate_labels.at("humid"), "value"),
              Loc::format("%d%%", {std::lround(c.humid)}));
    const auto warned = [&](const char* key) {
      return scene->climate_labels.at(key)->meta_control_as<eng::Label>("value")->color() ==
             UI::WARN;
    };
    EXPECT_EQ(warned("humid"), c.humid_warn) << c.what;
    EXPECT_EQ(warned("temp"), c.temp_warn) << c.what;
    EXPECT_EQ(warned("water"), c.water_warn) << c.what;
    EXPECT_EQ(alert_on(scene->spray_btn), c.spray_dot) << c.what;
    EXPECT_EQ(alert_on(scene->heat_btn), c.heat_dot) << c.what;
    EXPECT_EQ(tip_shown(), !c.tip.empty()) << c.what;
    if (!c.tip.empty()) {
      EXPECT_EQ(tip_title(), c.tip) << c.what;
      EXPECT_EQ(tip_text(), c.text) << c.what;
    }
  }
  // The spray mode silences its own dot; the subtitle follows the humidity.
  t.humid = 30;
  // The last row left the dish empty; filling it keeps thirst out of this part.
  t.water = 80;
  scene->set_spray_mode(true);
  scene->_refresh_info();
  EXPECT_FALSE(alert_on(scene->spray_btn));
  EXPECT_EQ(text_of(scene->spray_btn, "sub"), en("sub_humid", {30}));
}

TEST_F(DeskCardTest, WithNobodySelectedOnlyTheDishWarns) {
  Terrarium& t = tank();
  t.humid = 10;
  t.temp = 5;
  t.water = 0;
  open_ui();
  // The default tank holds nobody, and -1 stands for no selection. Without a species there is no
  // range to judge by, so even 10 % humidity and 5 degrees raise no warning.
  ASSERT_EQ(scene->_selected, -1);
  scene->_refresh_info();
  EXPECT_EQ(
      scene->climate_labels.at("humid")->meta_control_as<eng::Label>("value")->color() == UI::WARN,
      false);
  EXPECT_FALSE(alert_on(scene->spray_btn));
  EXPECT_FALSE(alert_on(scene->heat_btn));
  EXPECT_EQ(tip_title(), en("w_thirsty"));
}

TEST_F(DeskCardTest, TheTipTakesTheFirstRowThatApplies) {
  tank().humid = 55;
  tank().temp = 22;
  const int64_t lady = add("ladybug", Stage::adult);
  // Fed to 100, the mantis is still a danger to the ladybug beside it: this row does not wait for
  // the hunter to be hungry.
  add("mantis", Stage::adult, 1, 100);
  open_ui();
  EXPECT_EQ(tip_title(), en("w_danger"));
  EXPECT_EQ(tip_text().find("Danger"), std::string::npos) << "the lead-in up to ': ' goes";
  EXPECT_NE(tip_text().find("mantis"), std::string::npos);

  // A hungry hunter: a lizard at 59 worries, at 60 it does not.
  const int64_t viv = add_tank("vivarium");
  Terrarium& v = tank(viv);
  v.humid = 40;
  v.temp = 28;
  v.water = 80;
  const int64_t lizard = add("lizard", Stage::adult, viv, 59);
  // The prey. The hunter's tip names both animals, so the lizard needs company in its own
  // terrarium.
  add("ladybug", Stage::adult, viv);
  scene->next_chip->pressed.emit();
  scene->_selected = lizard;
  // The selection was written directly, so the refresh passes true; the refreshes after edits to
  // the model alone leave it out.
  scene->_refresh_info(true);
  EXPECT_EQ(tip_title(), en("w_hunter"));
  EXPECT_EQ(tip_text(), en("is_hunter", {"Lizard", "ladybug"}));
  for (Bug& b : gs->data.bugs)
    if (b.id == lizard) b.hunger = 60;
  scene->_refresh_info();
  // Only the hunter row is ruled out, as another row may take its place once the lizard is fed.
  EXPECT_NE(tip_title(), en("w_hunter"));

  // Dirt is the last word: 39.6 shows as 40 % yet counts as dirty.
  scene->back_chip->pressed.emit();
  // The mantis has to go first: its danger row stands above dirt and would keep the tongue.
  std::erase_if(gs->data.bugs, [](const Bug& b) { return b.type == "mantis"; });
  scene->_selected = lady;
  tank().clean = 39.6;
  ASSERT_TRUE(gs->set_glass(1, 39.6));
  scene->_refresh_info(true);
  EXPECT_EQ(text_of(scene->sponge_btn, "sub"), en("sub_clean", {40}));
  EXPECT_TRUE(alert_on(scene->sponge_btn));
  EXPECT_EQ(tip_title(), en("w_dirty"));
  scene->set_clean_mode(true);
  scene->_refresh_info();
  EXPECT_FALSE(alert_on(scene->sponge_btn)) << "the sponge is already in hand";
}

// ==== moving home ====

TEST_F(DeskCardTest, AHomeToMoveToIsTheRightKindWithRoomAndNoHunter) {
  const int64_t lady = add("ladybug", Stage::adult);
  add("mantis", Stage::adult);
  const int64_t viv = add_tank("vivarium");
  const int64_t full = add_tank("insect");
  // Six is an insect terrarium's room, so this one has no place left even though its ants are
  // harmless to the ladybug.
  for (int i = 0; i < 6; ++i) add("ant", Stage::adult, full);
  const int64_t hunted = add_tank("insect");
  add("mantis", Stage::adult, hunted);
  // The rule needs only the model, so it is checked before any interface is opened; -1 means no
  // home fits.
  EXPECT_EQ(DeskCard::home_for_move(*gs, gs->get_bug(lady)), -1)
      << "the vivarium is the wrong kind, one tank is full, the other has a mantis";
  const int64_t free_tank = add_tank("insect");
  EXPECT_EQ(DeskCard::home_for_move(*gs, gs->get_bug(lady)), free_tank);
  (void)viv;

  open_ui();
  ASSERT_EQ(scene->_selected, lady);
  ASSERT_TRUE(scene->move_btn->is_visible());
  // The number is the terrarium's place in the list: the starting one, the vivarium, the full one,
  // the hunted one, then this.
  EXPECT_EQ(scene->move_btn->text(), en("move_to", {"Insect terrarium 5"}));
  press(scene->move_btn);
  EXPECT_EQ(gs->get_bug(lady).terrarium, free_tank);
  EXPECT_EQ(scene->_toast_text, en("moved", {"Ladybug"}));
  EXPECT_EQ(scene->bug(lady), nullptr) << "the view shows what is left";
  EXPECT_NE(scene->_selected, lady);
  EXPECT_FALSE(scene->move_btn->is_visible()) << "the mantis is safe where it is";
}

TEST_F(DeskCardTest, ACreatureInTheWrongHomeIsOfferedItsOwnKind) {
  // The starting terrarium is an insect one, the wrong kind for a snake. The tip says so even
  // while there is nowhere to move it.
  const int64_t snake = add("snake", Stage::adult);
  open_ui();
  EXPECT_FALSE(scene->move_btn->is_visible()) << "no vivarium yet";
  EXPECT_EQ(tip_title(), en("w_home"));
  const int64_t viv = add_tank("vivarium");
  scene->_refresh_info();
  ASSERT_TRUE(scene->move_btn->is_visible());
  press(scene->move_btn);
  EXPECT_EQ(gs->get_bug(snake).terrarium, viv);
  // The snake was the only occupant, so nothing is left to select and the card falls back to its
  // empty state.
  EXPECT_EQ(scene->_selected, -1);
  EXPECT_EQ(scene->info_name->text(), en("empty"));
}

// ==== card actions ====

TEST_F(DeskCardTest, CardActionsFollowWhatAppliesAndActOnce) {
  const int64_t egg = add("ladybug", Stage::egg);
  open_ui();
  auto chips = live_children(scene->card_actions);
  ASSERT_EQ(chips.size(), 1u);
  auto* inc = dynamic_cast<eng::Button*>(chips[0]);
  ASSERT_NE(inc, nullptr);
  EXPECT_TRUE(inc->is_disabled()) << "none owned";
  EXPECT_EQ(text_of(inc, "label"), en("it_incubator") + " ×0");
  // A refresh with nothing new keeps the same button, so a long press reaches it.
  scene->_refresh_info();
  EXPECT_EQ(live_children(scene->card_actions)[0], inc);

  gs->data.items["incubator"] = 1;
  scene->_refresh_info();
  // The chip is looked up again because a changed count may replace the button; the old pointer
  // could then be one that is on its way out.
  inc = dynamic_cast<eng::Button*>(live_children(scene->card_actions)[0]);
  ASSERT_FALSE(inc->is_disabled());
  press(inc);
  EXPECT_EQ(gs->get_bug(egg).stage, Stage::larva);
  EXPECT_EQ(gs->item_count("incubator"), 0);
  EXPECT_EQ(scene->_toast_text, en("incubated"));
  // The view has to follow the model: the 3D creature changes stage along with its data.
  ASSERT_NE(scene->bug(egg), nullptr);
  EXPECT_EQ(scene->bug(egg)->stage, Stage::larva);
  EXPECT_TRUE(live_children(scene->card_actions).empty()) << "a larva has no incubator chip";

  // Mites in an untreated tank: the drops chip; used once, it goes.
  for (Bug& b : gs->data.bugs) b.ail = Ailment::mites;
  // Two in stock, so that the chip's disappearance after one use must come from the treated tank
  // and not from an empty supply.
  gs->data.items["mite_drops"] = 2;
  scene->_refresh_info();
  chips = live_children(scene->card_actions);
  ASSERT_EQ(chips.size(), 1u);
  EXPECT_EQ(chips[0]->name(), "MiteDropsChip");
  press(dynamic_cast<eng::Button*>(chips[0]));
  EXPECT_TRUE(tank().drops);
  EXPECT_EQ(gs->item_count("mite_drops"), 1);
  EXPECT_EQ(scene->_toast_text, en("drops_used"));
  EXPECT_TRUE(live_children(scene->card_actions).empty());
}

TEST_F(DeskCardTest, AWantedCreatureCanBeDeliveredToTheBoard) {
  const Json& board = gs->board();
  // Type and reward are copied before the delivery, so the checks afterwards do not depend on what
  // happens to the board's request.
  const std::string type = board["req"][0]["type"].get<std::string>();
  const int64_t reward = board["req"][0]["reward"].get<int64_t>();
  const int64_t id = add(type, Stage::adult, 1, 100, 100);
  // The request may ask for a bred creature; a request without that field counts as false. The new
  // creature is the last in the list.
  gs->data.bugs.back().bred = board["req"][0].value("bred", false);
  // The starting tank takes on the species' home kind, so the creature on the card is not in the
  // wrong home whatever the board asks for.
  tank().kind = BugDB::home(type);
  open_ui();
  ASSERT_GE(gs->wanted_for(gs->get_bug(id)), 0);
  auto* deliver = button(scene->card_actions, "DeliverButton");
  ASSERT_NE(deliver, nullptr);
  const int64_t before = gs->data.coins;
  press(deliver);
  EXPECT_EQ(gs->data.coins, before + reward);
  EXPECT_TRUE(gs->get_bug(id).empty());
  EXPECT_EQ(scene->_toast_text, en("delivered", {reward}));
  EXPECT_EQ(scene->bug(id), nullptr);
}

// ==== selling ====

TEST_F(DeskCardTest, TheSellDialogSaysWhatTheCreatureFetches) {
  const int64_t wild = add("ladybug", Stage::adult, 1, 80, 80);
  const int64_t young = add("ant", Stage::larva);
  const int64_t bred = add("ant", Stage::adult);
  // A second adult ant, so that selling the bred one does not bring up the last-adult warning. The
  // ladybug has no such companion and gets it.
  add("ant", Stage::adult);
  for (Bug& b : gs->data.bugs)
    if (b.id == bred) b.bred = true;
  struct Case {
    int64_t id;
    std::string note;
    bool last;
  } cases[] = {
      {wild, en("sell_raise", {gs->bred_price(gs->get_bug(wild))}), true},
      {young, en("sell_why"), false},
      {bred, en("sell_bred"), false},
  };
  open_ui();
  for (const Case& c : cases) {
    scene->_selected = c.id;
    scene->_refresh_info(true);
    press(button(scene->info_tag_box, "SellChip"));
    eng::Control* dlg = scene->_modal_root->find_child("SellDialog");
    ASSERT_NE(dlg, nullptr);
    const Bug b = gs->get_bug(c.id);
    EXPECT_EQ(dlg->find_child_as<eng::Label>("Question")->text(),
              en("sell_q", {loc.lower(loc.t(b.type))}));
    EXPECT_EQ(dlg->find_child_as<eng::Label>("Note")->text(), c.note);
    EXPECT_EQ(dlg->find_child("LastWarning") != nullptr, c.last) << b.type;
    press(button(dlg, "CancelButton"));
    // The closed dialog leaves the tree with the next frame; until then it could still be counted
    // as a child.
    frames(1);
    EXPECT_EQ(scene->_modal_root->child_control_count(), 0u);
    EXPECT_FALSE(gs->get_bug(c.id).empty()) << "cancel keeps it";
  }
}

TEST_F(DeskCardTest, SellingPaysForTheCreatureTheDialogWasOpenedFor) {
  const int64_t first = add("ladybug", Stage::adult, 1, 80, 80);
  const int64_t other = add("ant", Stage::adult);
  open_ui();
  ASSERT_EQ(scene->_selected, first);
  // The price is asked for now, as the creature is gone from the model once it is sold.
  const int64_t price = gs->sell_price(gs->get_bug(first));
  press(button(scene->info_tag_box, "SellChip"));
  eng::Control* dlg = scene->_modal_root->find_child("SellDialog");
  ASSERT_NE(dlg, nullptr);
  // The selection moves while the dialog is open (an egg was laid, a tap went through).
  scene->_selected = other;
  // No refresh after moving the selection: the open dialog has to sell the creature it was opened
  // for, not whatever is selected when the button is pressed.
  const int64_t before = gs->data.coins;
  press(button(dlg, "SellButton"));
  EXPECT_TRUE(gs->get_bug(first).empty());
  EXPECT_FALSE(gs->get_bug(other).empty());
  EXPECT_EQ(gs->data.coins, before + price);
  EXPECT_EQ(scene->_toast_text, en("sold", {price}));
  EXPECT_EQ(scene->bug(first), nullptr);
  EXPECT_EQ(scene->_selected, other);
  // Lets the first dialog leave the tree, so the search by name below finds the new one.
  frames(1);

  // Selling the last one leaves the empty card.
  press(button(scene->info_tag_box, "SellChip"));
  press(button(scene->_modal_root->find_child("SellDialog"), "SellButton"));
  EXPECT_EQ(scene->_selected, -1);
  EXPECT_EQ(scene->info_name->text(), en("empty"));
  EXPECT_EQ(live_children(scene->info_tag_box).size(), 1u);
  EXPECT_TRUE(live_children(scene->info_tag_line).empty());
  EXPECT_FALSE(scene->move_btn->is_visible());
  EXPECT_TRUE(live_children(scene->card_actions).empty());
}

TEST_F(DeskCardTest, ACreatureGoneBeforeTheSaleIsNotReportedAsSold) {
  const int64_t id = add("ladybug", Stage::adult);
  open_ui();
  press(button(scene->info_tag_box, "SellChip"));
  eng::Control* dlg = scene->_modal_root->find_child("SellDialog");
  ASSERT_NE(dlg, nullptr);
  // Sold through the model behind the dialog's back. The ASSERT makes sure it really went, or the
  // button below would make an ordinary sale.
  ASSERT_GT(gs->sell_bug(id), 0);  // gone meanwhile (eaten, delivered)
  // Read after that sale, so any difference later could only come from the dialog.
  const int64_t coins = gs->data.coins;
  scene->_toast_text.clear();
  press(button(dlg, "SellButton"));
  EXPECT_EQ(gs->data.coins, coins);
  EXPECT_TRUE(scene->_toast_text.empty()) << "no 'Sold: +0 coins'";
  // The failed sale still brings the card up to date: the creature that is gone does not stay
  // selected.
  EXPECT_EQ(scene->_selected, -1);
}

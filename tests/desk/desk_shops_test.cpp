// The desk's cultures screen and shop (desk_shops.cpp): who eats each live food, buying and
// feeding a culture, buying terrariums of each kind and the tools, and the refusals.
#include <filesystem>

#include "desk/desk_ui_fixture.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/items_db.h"

using namespace desk_test;

class DeskShopTest : public DeskUiTest {
 protected:
  eng::Control* screen() const { return scene->_modal->find_child("Screen"); }
  template <class T = eng::Button>
  T* in(const std::string& card, const char* part) const {
    eng::Control* c = scene->_modal->find_child(card);
    return c ? c->find_child_of<T>(part) : nullptr;
  }
  std::string label(const std::string& card, const char* part) const {
    const eng::Label* l = in<eng::Label>(card, part);
    return l ? l->text() : "<none>";
  }
  // The screen shown now: a new build frees the old one at the end of the frame.
  void settle() {
    frames(1);
    ui->layout();
  }
  void forget_save() { std::filesystem::remove(dir / GameState::SAVE_FILE); }

  // Texts that keep their placeholders, so the filled lines can be read back.
  struct Patterns : TextSource {
    std::string t(std::string_view key) const override {
      if (key == "eaten_by") return "Eaten by: %s";
      if (key == "kind_for") return "For: %s";
      if (key == "new_terrarium_desc") return "Holds %d bugs.";
      return std::string(key);
    }
  };
  Patterns patterns;
};

TEST_F(DeskShopTest, TheEatersAndForLinesNameSpeciesInSpeciesOrder) {
  use_texts(patterns);
  gs->data.found.clear();
  open_ui();
  scene->_open_cultures();
  settle();
  EXPECT_TRUE(scene->_modal->is_visible());
  EXPECT_TRUE(scene->_dialog_open());
  const eng::Control* cards = scene->_modal->find_child("Cards");
  ASSERT_NE(cards, nullptr);
  ASSERT_EQ(cards->child_control_count(), BugDB::LIVE_ORDER.size());
  EXPECT_EQ(cards->child_control(0)->name(), "Culture_" + std::string(BugDB::LIVE_ORDER[0]));
  EXPECT_EQ(label("Culture_crickets", "Eaters"), "Eaten by: ?");

  // Found in the opposite order of the species table, beside species that never eat aphids;
  // the line keeps the table's order and leaves the others out.
  std::vector<std::string> eaters;
  for (std::string_view t : BugDB::TYPES)
    if (BugDB::pref(t, "crickets") > 0.0) eaters.emplace_back(t);
  ASSERT_GE(eaters.size(), 2u);
  for (auto it = eaters.rbegin(); it != eaters.rend(); ++it) gs->data.found[*it] = FoundEntry{};
  for (std::string_view t : BugDB::TYPES)
    if (BugDB::pref(t, "crickets") <= 0.0) gs->data.found[std::string(t)] = FoundEntry{};
  std::string expected;
  for (const std::string& t : eaters) expected += (expected.empty() ? "" : ", ") + t;
  scene->_open_cultures();
  settle();
  EXPECT_EQ(label("Culture_crickets", "Eaters"), "Eaten by: " + expected);

  scene->_open_shop();
  settle();
  EXPECT_EQ(label("Kind_insect", "For"), "For: kind_for_insects");
  EXPECT_EQ(label("Kind_vivarium", "For"), "For: lizard, snake");
  EXPECT_EQ(label("Kind_paludarium", "For"), "For: dragonfly");
  // The capacity line states the insect capacity whatever the kind.
  EXPECT_EQ(scene->_modal->find_child_of<eng::Label>("Line")->text(), "Holds 6 bugs.");
}

TEST_F(DeskShopTest, ACultureIsBoughtAndFedThroughTheRulesWithTheirRefusals) {
  open_ui();
  // A culture the player lacks: its Buy button follows the balance.
  std::string id;
  for (std::string_view l : BugDB::LIVE_ORDER)
    if (!gs->owns_culture(std::string(l)) && BugDB::live(l)->cost > 0) id = std::string(l);
  ASSERT_FALSE(id.empty());
  const int64_t cost = BugDB::live(id)->cost;
  gs->data.coins = cost - 1;
  scene->_open_cultures();
  settle();
  eng::Button* buy = in("Culture_" + id, "Buy");
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(buy->is_disabled());
  // Pressed anyway (a stale screen), the rule refuses silently and the screen is rebuilt.
  buy->pressed.emit();
  settle();
  EXPECT_FALSE(gs->owns_culture(id));
  EXPECT_EQ(gs->data.coins, cost - 1);
  EXPECT_TRUE(scene->_toast_text.empty());

  gs->data.coins = cost + 3;
  scene->_open_cultures();
  settle();
  forget_save();
  in("Culture_" + id, "Buy")->pressed.emit();
  settle();
  EXPECT_TRUE(gs->owns_culture(id));
  EXPECT_EQ(gs->data.coins, 3);
  EXPECT_TRUE(saved());
  EXPECT_EQ(scene->_toast_text.rfind("culture_new", 0), 0u);
  EXPECT_EQ(text_of(scene->coin_pill, "label"), "3");
  ASSERT_NE(in("Culture_" + id, "Feed"), nullptr) << "the screen shows the new culture";
  EXPECT_EQ(in("Culture_" + id, "Buy"), nullptr);

  // Feeding with 3 coins is refused with a message; with 5 it fills the food to 100.
  gs->data.cultures[id].fed = 20.0;
  in("Culture_" + id, "Feed")->pressed.emit();
  settle();
  EXPECT_EQ(scene->_toast_text, "no_coins");
  EXPECT_DOUBLE_EQ(gs->culture(id).fed, 20.0);
  EXPECT_EQ(gs->data.coins, 3);
  gs->data.coins = 5;
  forget_save();
  in("Culture_" + id, "Feed")->pressed.emit();
  settle();
  EXPECT_DOUBLE_EQ(gs->culture(id).fed, 100.0);
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_TRUE(saved());
  EXPECT_EQ(scene->_toast_text.rfind("culture_fed", 0), 0u);
  EXPECT_FALSE(in("Culture_" + id, "Feed")->is_disabled()) << "never disabled";

  // A starter culture costs nothing and can always be bought.
  for (std::string_view l : BugDB::LIVE_ORDER)
    if (BugDB::live(l)->cost == 0) gs->data.cultures.erase(std::string(l));
  scene->_open_cultures();
  settle();
  for (std::string_view l : BugDB::LIVE_ORDER)
    if (BugDB::live(l)->cost == 0) {
      eng::Button* b = in("Culture_" + std::string(l), "Buy");
      ASSERT_NE(b, nullptr) << l;
      EXPECT_FALSE(b->is_disabled()) << l;
    }

  // Closing rebuilds the interface.
  const int builds = scene->_builds;
  scene->_modal->find_child_of<eng::Button>("Close")->pressed.emit();
  EXPECT_FALSE(scene->_modal->is_visible() && scene->_builds == builds);
  EXPECT_GT(scene->_builds, builds);
}

TEST_F(DeskShopTest, BuyingATerrariumSwitchesTheDeskToItAndKindsListTheirSpecies) {
  open_ui();
  gs->data.coins = 1499;
  scene->_open_shop();
  settle();
  EXPECT_EQ(scene->_shop_tab, "kinds");
  EXPECT_EQ(in("Kind_vivarium", "Buy")->is_disabled(), true);
  EXPECT_FALSE(in("Kind_insect", "Buy")->is_disabled());
  EXPECT_EQ(label("Kind_insect", "For"), "kind_for");
  EXPECT_NE(label("Kind_insect", "Owned"), "<none>") << "the first terrarium is an insect one";
  EXPECT_EQ(label("Kind_vivarium", "Owned"), "<none>");

  // Refused: nothing changes, the shop stays.
  in("Kind_vivarium", "Buy")->pressed.emit();
  EXPECT_EQ(gs->data.terrariums.size(), 1u);
  EXPECT_TRUE(scene->_modal->is_visible());

  gs->data.coins = 1500;
  add("ant", Stage::adult);
  forget_save();
  in("Kind_vivarium", "Buy")->pressed.emit();
  settle();
  ASSERT_EQ(gs->data.terrariums.size(), 2u);
  EXPECT_EQ(gs->data.terrariums.back().kind, "vivarium");
  EXPECT_EQ(scene->_tid, gs->data.terrariums.back().id);
  EXPECT_EQ(gs->data.coins, 0);
  EXPECT_TRUE(saved());
  EXPECT_FALSE(scene->_modal->is_visible());
  EXPECT_TRUE(scene->_bugs.empty()) << "the new vivarium is empty";
  EXPECT_FALSE(scene->next_chip->is_disabled()) << "the interface knows two terrariums";
}

TEST_F(DeskShopTest, ToolsAreBoughtIntoTheBagAndTheBackdropOncePerTerrarium) {
  open_ui();
  scene->_shop_tab = "tools";
  gs->data.coins = 1000;
  scene->_open_shop();
  settle();
  // The five shop items and the backdrop, in shop order.
  const eng::Control* row = scene->_modal->find_child("Tools");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->child_control_count(), ItemsDB::ORDER.size() + 1);
  for (size_t i = 0; i < ItemsDB::ORDER.size(); ++i)
    EXPECT_EQ(row->child_control(i)->name(), "Tool_" + std::string(ItemsDB::ORDER[i]));
  EXPECT_EQ(row->child_control(ItemsDB::ORDER.size())->name(), "Tool_backdrop");

  const int64_t price = ItemsDB::item("mite_drops")->cost;
  EXPECT_EQ(label("Tool_mite_drops", "Status"), "in_bag ×0");
  forget_save();
  in("Tool_mite_drops", "Buy")->pressed.emit();
  settle();
  EXPECT_EQ(gs->item_count("mite_drops"), 1);
  EXPECT_EQ(gs->data.coins, 1000 - price);
  EXPECT_TRUE(saved());
  EXPECT_EQ(scene->_shop_tab, "tools");
  EXPECT_EQ(label("Tool_mite_drops", "Status"), "in_bag ×1");

  // The backdrop: 800 coins, then owned and disabled however rich the player is.
  gs->data.coins = 799;
  scene->_open_shop();
  settle();
  EXPECT_TRUE(in("Tool_backdrop", "Buy")->is_disabled());
  in("Tool_backdrop", "Buy")->pressed.emit();
  EXPECT_FALSE(tank().backdrop);
  EXPECT_EQ(gs->data.coins, 799);
  gs->data.coins = 5000;
  scene->_open_shop();
  settle();
  in("Tool_backdrop", "Buy")->pressed.emit();
  settle();
  EXPECT_TRUE(tank().backdrop);
  EXPECT_EQ(gs->data.coins, 5000 - DecorDB::BACKDROP_COST);
  EXPECT_EQ(label("Tool_backdrop", "Status"), "owned");
  EXPECT_TRUE(in("Tool_backdrop", "Buy")->is_disabled());

  // The tab chips switch the screen; the shop reopens on the last tab; closing only hides it.
  scene->_modal->find_child_of<eng::Button>("Tab_kinds")->pressed.emit();
  settle();
  EXPECT_EQ(scene->_shop_tab, "kinds");
  EXPECT_NE(scene->_modal->find_child("Kind_paludarium"), nullptr);
  const int builds = scene->_builds;
  scene->_modal->find_child_of<eng::Button>("Close")->pressed.emit();
  EXPECT_FALSE(scene->_modal->is_visible());
  EXPECT_EQ(scene->_builds, builds);
  scene->_open_shop();
  settle();
  EXPECT_NE(scene->_modal->find_child("Kind_insect"), nullptr);
}

// What the economy and pacing rules leave to the save file: light operations and
// refusals write nothing, lasting changes are saved, and everything comes back.

#include <functional>

#include "econ_fixture.h"

using namespace glim;

using namespace econ_test;

namespace {

// Adds nothing to EconTest and just gives these tests a suite of their own; they share its write
// counter in `saved`.
class EconSave : public EconTest {};

}  // namespace

TEST_F(EconSave, OnlyLastingChangesAreSaved) {
  struct Case {
    const char* what;
    // Taking the game as a parameter lets each row hold a lambda without captures, so the table
    // can be built before any operation runs.
    std::function<void(GameState&)> op;
    bool saves;
  };
  // The rows run in order on one game, so each sees what the earlier ones left behind. The
  // refusals rely on this: no earlier row puts a lure or a cup in the bag or advances the "feed"
  // quest.
  const Case cases[] = {
      {"spend", [](GameState& g) { (void)g.spend(10); }, false},
      {"earn", [](GameState& g) { g.earn(10); }, false},
      {"stat", [](GameState& g) { g.stat("fed"); }, false},
      {"quest progress", [](GameState& g) { g.quest_progress("catch"); }, false},
      {"catch reward", [](GameState& g) { g.catch_reward("ant"); }, false},
      {"new day and week", [](GameState& g) { g.daily(), g.board(); }, false},
      {"move decor", [](GameState& g) { g.move_decor(1, 1001, 0, 0, 0); }, false},
      {"move the terrarium", [](GameState& g) { g.desk_move(0, 0.1, 0.1, 0); }, false},
      {"refused: water dish", [](GameState& g) { g.place_decor(1, "water_dish", 0, 0); }, false},
      {"refused: substrate", [](GameState& g) { (void)g.set_substrate(9, "sand"); }, false},
      {"refused: no home", [](GameState& g) { g.add_bug("lizard"); }, false},
      {"refused: no such creature", [](GameState& g) { g.sell_bug(999); }, false},
      {"refused: no lure", [](GameState& g) { (void)g.use_lure("lure_log", 0, 0); }, false},
      {"refused: no cup", [](GameState& g) { (void)g.set_trap(0, 0); }, false},
      {"refused: no letter", [](GameState& g) { g.choose_event("yes"); }, false},
      {"refused: quest not done", [](GameState& g) { g.claim_quest("feed"); }, false},
      {"refused: backdrop", [](GameState& g) { (void)g.buy_backdrop(5); }, false},
      {"place decor", [](GameState& g) { g.place_decor(1, "pebble", 0, 0); }, true},
      {"keep a creature", [](GameState& g) { g.add_bug("ant"); }, true},
      {"daily reward", [](GameState& g) { g.claim_login(); }, true},
      {"photo", [](GameState& g) { g.record_photo("ant", 2, "a.png"); }, true},
      {"moment", [](GameState& g) { g.add_moment("ant", "hunt"); }, true},
      {"new zone", [](GameState& g) { (void)g.discover("rocky"); }, true},
      {"remove a trap", [](GameState& g) { g.remove_trap(3); }, true},
  };
  for (const Case& c : cases) {
    // Writes are compared with the count just before the operation, so earlier rows do not matter
    // and an operation may write more than once.
    const int before = saved.writes;
    c.op(*gs);
    EXPECT_EQ(saved.writes > before, c.saves) << c.what;
  }
}

TEST_F(EconSave, EverythingComesBack) {
  // Enough coins for the purchases below, so that no step is refused for want of money.
  gs->data.coins = 2000;
  gs->data.tutorial_done = true;
  gs->claim_login();
  gs->quest_progress("feed", 2);
  gs->catch_reward("ant");
  EXPECT_TRUE(gs->buy_item("trap_cup"));
  EXPECT_TRUE(gs->buy_item("lure_fruit"));
  EXPECT_TRUE(gs->set_trap(1.0, 2.0));
  EXPECT_TRUE(gs->use_lure("lure_fruit", 3.0, 4.0));
  gs->record_photo("bee", 2, "photos/bee.png");
  gs->add_moment("mantis", "hunt");
  const Bug b = gs->add_bug("ant");
  gs->board();
  // The letter is set by hand, so the answer does not depend on which event chance would bring.
  // Saying yes to "club" is what gives the perk checked after loading.
  gs->data.events["pending"] = "club";
  gs->choose_event("yes");
  gs->data.events["pending"] = "wallet";
  gs->choose_event("yes");
  gs->place_decor(1, "stump", 0.1, 0.1);
  // Light operations such as quest progress do not write by themselves, so an explicit save makes
  // the file match memory before the two are compared.
  ASSERT_TRUE(gs->save());

  SaveData before = gs->data;
  // Time moves on before loading. Lures and traps hold absolute times, so their records must still
  // be equal and not shifted by 5 seconds.
  advance(5.0);
  // A second game starts from the file alone, so a match cannot come from state kept in memory by
  // gs.
  auto loaded = make_game();
  loaded->load_game();
  const SaveData& after = loaded->data;
  EXPECT_EQ(after.coins, before.coins);
  EXPECT_EQ(after.daily, before.daily);
  EXPECT_EQ(after.login, before.login);
  EXPECT_EQ(after.board, before.board);
  EXPECT_EQ(after.events, before.events);
  EXPECT_EQ(after.lures, before.lures);
  EXPECT_EQ(after.traps, before.traps);
  EXPECT_EQ(after.photos, before.photos);
  EXPECT_EQ(after.moments, before.moments);
  EXPECT_EQ(after.items, before.items);
  EXPECT_EQ(after.next_uid, before.next_uid);
  EXPECT_EQ(eng::json_get_int(after.stats, "traps", 0), 1);
  EXPECT_EQ(loaded->get_bug(b.id).type, "ant");
  // The perk is asked from the loaded game, which shows that it works from the saved events and
  // not just that the record is equal.
  EXPECT_DOUBLE_EQ(loaded->perk_bonus("club"), 0.25);
  // The day was claimed before the save, so a restart must not offer the reward again.
  EXPECT_FALSE(loaded->login_state().ready);
  // Calling board() after loading must return the saved board, not draw a new one.
  EXPECT_EQ(loaded->board(), before.board);
}

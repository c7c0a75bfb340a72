// A year of play on a fixed clock: daily logins, catches, quests, sales,
// events and deliveries must never drive a balance, count or counter below
// zero or out of the finite numbers.

#include <cmath>

#include "econ_fixture.h"
#include "state/events.h"

using namespace glim;

using namespace econ_test;

namespace {

void expect_sane(const GameState& gs, int day) {
  const SaveData& d = gs.data;
  ASSERT_GE(d.coins, 0) << "day " << day;
  ASSERT_GE(d.total_caught, 0) << "day " << day;
  ASSERT_GE(d.next_id, 1) << "day " << day;
  for (const auto& [id, n] : d.items) ASSERT_GE(n, 0) << id << " day " << day;
  for (const auto& [id, n] : d.decor_stock) ASSERT_GE(n, 0) << id << " day " << day;
  for (const auto& [key, v] : d.stats.items()) {
    ASSERT_TRUE(v.is_number()) << key;
    ASSERT_TRUE(std::isfinite(v.get<double>())) << key << " day " << day;
    ASSERT_GE(v.get<double>(), 0.0) << key << " day " << day;
  }
  for (const Bug& b : d.bugs) {
    ASSERT_TRUE(std::isfinite(b.happy) && b.happy >= 0.0 && b.happy <= 100.0) << "day " << day;
    ASSERT_TRUE(std::isfinite(b.hunger) && b.hunger >= 0.0) << "day " << day;
  }
  for (const auto& [id, c] : d.cultures) ASSERT_TRUE(std::isfinite(c.pop) && c.pop >= 0.0) << id;
  for (const Json& q : eng::json_get_array(d.daily, "quests")) {
    ASSERT_GE(eng::json_get_int(q, "n", 0), 0);
    ASSERT_LE(eng::json_get_int(q, "n", 0), eng::json_get_int(q, "goal", 0));
  }
  ASSERT_GE(eng::json_get_int(d.login, "streak", 1), 1);
}

class EconYear : public EconTest {};

}  // namespace

TEST_F(EconYear, AYearOfDays) {
  clock.tz = 2 * 3600;
  gs->save_enabled = false;  // a year of saves would only measure the disk
  gs->data.tutorial_done = true;
  const char* species[] = {"ladybug", "ant", "bee", "snail", "grasshopper", "woodlouse"};
  int64_t earned_logins = 0;
  for (int day = 0; day < 365; ++day) {
    clock.t = civil(2027, 1, 1, 7) + day * 86400.0;
    // Now and then the player skips a day; the streak starts again.
    if (day % 17 == 5) continue;
    earned_logins += gs->claim_login();
    gs->stat("fed");  // feeding itself belongs to the care rules

    for (int i = 0; i < 30; ++i) {  // past the soft cap on purpose
      const std::string type = species[(day + i) % 6];
      const Bug b = gs->add_bug(type);
      gs->earn(gs->catch_reward(type));
      if (!b.empty() && i % 5 != 0) gs->sell_bug(b.id);
      clock.t += 60.0;
      gs->check_events();
      if (!gs->pending_event().empty()) {
        rnd.floats = {static_cast<double>((day * 31 + i) % 100) / 100.0};
        if (gs->choose_event(i % 3 == 0 ? "no" : "yes").empty()) gs->choose_event("no");
      }
    }
    for (const auto& q : GameState::QUESTS) gs->claim_quest(std::string(q.id));
    if (gs->chapter_done()) gs->claim_chapter();

    // Sell or deliver what is left so the terrarium never stays full.
    for (int64_t i = 0; i < 3; ++i) {
      for (const Bug& b : std::vector<Bug>(gs->data.bugs)) {
        if (gs->wanted_for(b) == i) gs->deliver_wanted(i, b.id);
      }
    }
    for (const Bug& b : std::vector<Bug>(gs->data.bugs)) gs->sell_bug(b.id);

    // Spend down now and then.
    if (day % 10 == 0) {
      (void)gs->buy_item("trap_cup");
      (void)gs->set_trap(1.0, 2.0);
      for (const Json& t : std::vector<Json>(gs->traps().begin(), gs->traps().end()))
        if (gs->trap_left(t) <= 0.0) gs->remove_trap(t["id"].get<int64_t>());
      gs->place_decor(1, "fern", 0.0, 0.0);
    }
    ASSERT_NO_FATAL_FAILURE(expect_sane(*gs, day));
  }
  EXPECT_GT(gs->data.total_caught, 300 * 25);
  EXPECT_GT(gs->stat_count("sold"), 300 * 25);
  EXPECT_GT(earned_logins, 300 * 20);
  EXPECT_GT(gs->chapter_index(), 0);
}

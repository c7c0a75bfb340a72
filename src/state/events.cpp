/*
 * Builds the event table on first use and answers lookups from it. Choices hold their outcomes as
 * plain effect records, filled by the small helpers below; nothing here applies them. Lookups hand
 * out references and pointers into that one table.
 */
#include "state/events.h"

namespace glim {

namespace {

EventEffect coins(double n) {
  return {"coins", "", n, 0.0};
}
// The only helper that fills m: the coins go in n, the delay in m.
EventEffect later(double c, double hours) {
  return {"later", "", c, hours};
}
EventEffect egg(std::string type) {
  return {"egg", std::move(type), 0.0, 0.0};
}
EventEffect culture(std::string food, double n) {
  return {"culture", std::move(food), n, 0.0};
}
EventEffect perk(std::string id, double days) {
  return {"perk", std::move(id), days, 0.0};
}
EventEffect happy(double n) {
  return {"happy", "", n, 0.0};
}
EventEffect sell_one(double factor) {
  return {"sell_one", "", factor, 0.0};
}
EventEffect starve_cultures() {
  return {"starve_cultures", "", 0.0, 0.0};
}

// A choice that costs nothing and has no effect, whichever way it goes.
EventChoice nothing(std::string k) {
  return {std::move(k), 0, {}, 0.0, {}};
}

std::vector<EventRecord> make_table() {
  std::vector<EventRecord> t;

  EventRecord loan{"loan", "coin", {}, {}};
  loan.need.coins = 250;
  // The bad list replaces the normal one, so it must repeat the 200 spent. A good loan ends at
  // -200 + 320 = +120 after 6 hours, a bad one at -200 + 150 = -50 after 12, plus crickets.
  loan.choices = {
      {"yes",
       200,
       {coins(-200), later(320, 6)},
       0.2,
       {coins(-200), later(150, 12), culture("crickets", 15)}},
      nothing("no"),
  };
  t.push_back(loan);

  EventRecord kid{"kid_buyer", "net", {}, {}};
  kid.need.adults = 2;
  kid.choices = {
      {"yes", 0, {sell_one(1.6)}, 0.0, {}},
      {"no", 0, {happy(6)}, 0.0, {}},
  };
  t.push_back(kid);

  EventRecord school{"school", "terrarium", {}, {}};
  school.need.bugs = 3;
  school.choices = {
      {"yes", 0, {coins(180), happy(-15)}, 0.0, {}},
      nothing("no"),
  };
  t.push_back(school);

  EventRecord storm{"storm", "drop", {}, {}};
  storm.need.cultures = 1;
  // Here refusing is the gamble: half the time nothing happens, otherwise the cultures starve.
  storm.choices = {
      {"yes", 60, {coins(-60)}, 0.0, {}},
      {"no", 0, {}, 0.5, {starve_cultures()}},
  };
  t.push_back(storm);

  EventRecord wallet{"wallet", "coin", {}, {}};
  wallet.choices = {
      {"yes", 0, {later(220, 4)}, 0.0, {}},
      {"no", 0, {coins(90)}, 0.0, {}},
  };
  t.push_back(wallet);

  EventRecord club{"club", "book", {}, {}};
  club.need.found = 3;
  club.need.coins = 300;
  club.choices = {
      {"yes", 250, {coins(-250), perk("club", 3)}, 0.0, {}},
      nothing("no"),
  };
  t.push_back(club);

  EventRecord flea{"flea", "jar", {}, {}};
  flea.need.found = 2;
  flea.choices = {
      {"yes", 0, {coins(260)}, 0.0, {}},
      {"no", 0, {perk("jar", 5)}, 0.0, {}},
  };
  t.push_back(flea);

  EventRecord egg_deal{"egg_deal", "sparkle", {}, {}};
  // Asking for 450 when the egg costs 400 leaves at least 50 coins after buying.
  egg_deal.need.coins = 450;
  egg_deal.need.room = true;
  egg_deal.choices = {
      {"yes", 400, {coins(-400), egg("mantis")}, 0.0, {}},
      nothing("no"),
  };
  t.push_back(egg_deal);

  EventRecord aphids{"aphid_plague", "aphid", {}, {}};
  aphids.choices = {
      {"yes", 0, {culture("aphids", 60), happy(-4)}, 0.0, {}},
      {"no", 0, {coins(40)}, 0.0, {}},
  };
  t.push_back(aphids);

  EventRecord fair{"fair", "sun", {}, {}};
  fair.need.adults = 1;
  fair.need.coins = 120;
  fair.choices = {
      {"yes", 100, {coins(-100), later(300, 3)}, 0.35, {coins(-100), later(60, 3)}},
      nothing("no"),
  };
  t.push_back(fair);

  return t;
}

}  // namespace

const EventChoice* EventRecord::choice(std::string_view k) const {
  for (const auto& c : choices)
    if (c.k == k) return &c;
  return nullptr;
}

const std::vector<EventRecord>& Events::all() {
  // Built once, on the first call; the references given out stay valid afterwards.
  static const std::vector<EventRecord> table = make_table();
  return table;
}

// An unknown id gives the shared empty record, never null, so callers test empty() before using
// it.
const EventRecord& Events::get_event(std::string_view id) {
  static const EventRecord empty;
  if (id.empty()) return empty;
  for (const auto& e : all())
    if (e.id == id) return e;
  return empty;
}

// The ids must match those passed to perk() in the table, which sets only the days; the size of
// the bonus is set here.
double Events::perk_value(std::string_view perk) {
  if (perk == "club") return 0.25;
  if (perk == "jar") return 0.2;
  return 0.0;
}

}  // namespace glim

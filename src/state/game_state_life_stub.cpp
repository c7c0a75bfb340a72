// Stand-ins for members of the life topics that the load path and the tick call.
// They are weak: the real definitions in game_state_life.cpp, game_state_climate.cpp and
// game_state_cultures.cpp replace them. Whoever defines one of these removes it here, and
// deletes this file once it is empty.

#include "state/bug_db.h"
#include "state/game_state.h"

#define GLIM_STAND_IN __attribute__((weak))

GLIM_STAND_IN void GameState::simulate(double dt) { (void)dt; }

GLIM_STAND_IN double GameState::room_temp() const {
  std::string part = BugDB::daypart(clock());
  if (part == "day") return 22.0;
  if (part == "dusk") return 21.0;
  return 19.0;
}

GLIM_STAND_IN void GameState::_ensure_dish(Terrarium& t) { (void)t; }

GLIM_STAND_IN void GameState::_load_smudge(Terrarium& t) { (void)t; }

GLIM_STAND_IN void GameState::set_glass(int64_t tid, double value) { (void)tid, (void)value; }

GLIM_STAND_IN std::map<std::string, Culture> GameState::_starter_cultures() const {
  std::map<std::string, Culture> out;
  for (const LiveFoodRow& row : BugDB::LIVE) {
    if (row.cost != 0) continue;
    Culture c;
    c.pop = row.start;
    c.fed = 100.0;
    out[std::string(row.id)] = c;
  }
  return out;
}

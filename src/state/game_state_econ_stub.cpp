// Stand-ins for members of the economy topics that the tick and the screenshot staging
// call. They are weak: the real definitions in game_state_coins.cpp, game_state_quests.cpp
// and game_state_events.cpp replace them. Whoever defines one of these removes it here,
// and deletes this file once it is empty.

#include "engine/core/clock.h"
#include "state/game_state.h"

#define GLIM_STAND_IN __attribute__((weak))

GLIM_STAND_IN Bug GameState::add_bug(std::string_view type, int64_t tid, std::string_view stage) {
  Bug b;
  b.id = data.next_id++;
  b.type = std::string(type);
  b.terrarium = tid >= 0 ? tid : data.active;
  b.caught_at = now();
  b.stage = std::string(stage);
  data.total_caught += 1;
  data.bugs.push_back(b);
  return b;
}

GLIM_STAND_IN std::string GameState::day_key(int64_t days_back) const {
  return eng::local_date_string(now() - 86400.0 * double(days_back), tz_offset());
}

GLIM_STAND_IN void GameState::check_events() {}

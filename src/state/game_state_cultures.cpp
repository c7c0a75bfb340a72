// Food cultures: live food bred in small tubs, grown with the simulation and spent one
// portion per live feeding.

#include <algorithm>
#include <cmath>

#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

std::map<std::string, Culture> GameState::_starter_cultures() const {
  std::map<std::string, Culture> out;
  for (const LiveFoodRow& row : BugDB::LIVE) {
    if (row.cost == 0) out[std::string(row.id)] = Culture{row.start, 100.0, Json()};
  }
  return out;
}

void GameState::_simulate_cultures(double dt) {
  for (auto& [id, c] : data.cultures) {
    const LiveFoodRow* row = BugDB::live(id);
    if (!row) continue;
    if (c.fed > 0.0) {
      // Logistic growth; an emptied culture still regrows as if it held two.
      c.pop += row->grow * std::max(c.pop, 2.0) * (1.0 - c.pop / row->max) * dt;
    } else {
      c.pop -= c.pop * CULTURE_DIEOFF * dt;
    }
    c.pop = std::clamp(c.pop, 0.0, row->max);
    c.fed = c.fed - CULTURE_HUNGER * dt;
    // Rounding must not leave a crumb of food that keeps the culture growing a step longer.
    if (!(c.fed > 1e-9)) c.fed = 0.0;
  }
}

Culture GameState::culture(const std::string& id) const {
  auto it = data.cultures.find(id);
  return it == data.cultures.end() ? Culture{} : it->second;
}

bool GameState::owns_culture(const std::string& id) const {
  return data.cultures.count(id) > 0;
}

bool GameState::buy_culture(const std::string& id) {
  const LiveFoodRow* row = BugDB::live(id);
  if (!row || owns_culture(id)) return false;
  if (!spend(row->cost)) return false;
  data.cultures[id] = Culture{row->start, 100.0, Json()};
  _autosave();
  return true;
}

bool GameState::feed_culture(const std::string& id) {
  auto it = data.cultures.find(id);
  if (it == data.cultures.end()) return false;
  if (!spend(CULTURE_FEED_COST)) return false;
  it->second.fed = 100.0;
  _autosave();
  return true;
}

int64_t GameState::portions(const std::string& id) const {
  auto it = data.cultures.find(id);
  const LiveFoodRow* row = BugDB::live(id);
  if (it == data.cultures.end() || !row || row->portion <= 0) return 0;
  const double n = std::floor(it->second.pop / static_cast<double>(row->portion));
  return n >= 1.0 ? static_cast<int64_t>(n) : 0;
}

bool GameState::take_portion(const std::string& id) {
  if (portions(id) < 1) return false;
  Culture& c = data.cultures[id];
  c.pop -= static_cast<double>(BugDB::live(id)->portion);
  return true;
}

}  // namespace glim

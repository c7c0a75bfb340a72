// Temporary minimal forms of the coin and stats operations the life topics call, until the
// coins and quests topics bring the real ones (theirs replace these at link time; delete
// this file and the temporary block in game_state.h once they are in).

#include "state/game_state.h"

#define GLIM_STAND_IN __attribute__((weak))

GLIM_STAND_IN bool GameState::spend(int64_t amount) {
    if (amount < 0 || data.coins < amount) return false;
    data.coins -= amount;
    coins_changed.emit();
    return true;
}

GLIM_STAND_IN void GameState::earn(int64_t amount) {
    if (amount <= 0) return;
    data.coins += amount;
    coins_changed.emit();
}

GLIM_STAND_IN void GameState::stat(const std::string& name, int64_t amount) {
    if (!data.stats.is_object()) data.stats = Json::object();
    const Json& v = data.stats[name];
    data.stats[name] = (v.is_number() ? v.get<int64_t>() : int64_t{0}) + amount;
    quests_changed.emit();
    story_changed.emit();
}

GLIM_STAND_IN void GameState::quest_progress(const std::string& id, int64_t amount) {
    (void)id, (void)amount;
}

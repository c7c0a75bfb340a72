// The weekly wanted board, photo ratings and witnessed moments.

#include <algorithm>

#include "state/game_state.h"
#include "state/wanted.h"

namespace glim {

namespace {

// Largest count we keep: every value stays exact as a double.
constexpr int64_t COUNT_LIMIT = int64_t(1) << 53;

// A stored board is usable for `week` when it is that week's and holds one
// readable request per rarity.
bool board_usable(const Json& board, const std::string& week) {
  if (!board.is_object() || eng::json_get_string(board, "week", "") != week) return false;
  const Json& req = eng::json_get_array(board, "req");
  // deliver_wanted checks its index against REQUESTS only, so a board of any other length must be
  // rejected here.
  if (req.size() != static_cast<size_t>(Wanted::REQUESTS)) return false;
  WantedRequest r;
  for (const Json& j : req)
    if (!WantedRequest::from_json(j, r)) return false;
  return true;
}

}  // namespace

const Json& GameState::board() {
  const std::string week = Wanted::week_key(now());
  // The stored board is kept for the whole week, and with it the done marks that deliver_wanted
  // writes. A new week or one unreadable request replaces all of it.
  if (!board_usable(data.board, week)) {
    Json fresh = Json::object();
    fresh["week"] = week;
    Json req = Json::array();
    for (const WantedRequest& r : Wanted::generate(week)) req.push_back(r.to_json());
    fresh["req"] = std::move(req);
    data.board = std::move(fresh);
  }
  return data.board;
}

int64_t GameState::wanted_for(const Bug& b) {
  if (b.empty()) return -1;
  const Json& req = board()["req"];
  for (size_t i = 0; i < req.size(); ++i) {
    WantedRequest r;
    // The first match wins, so a creature that fits requests 0 and 2 gives 0.
    if (WantedRequest::from_json(req[i], r) && Wanted::matches(r, b.type, b.stage, b.happy, b.bred))
      return static_cast<int64_t>(i);
  }
  return -1;
}

int64_t GameState::deliver_wanted(int64_t index, int64_t id) {
  if (index < 0 || index >= Wanted::REQUESTS) return 0;
  auto it =
      std::find_if(data.bugs.begin(), data.bugs.end(), [&](const Bug& b) { return b.id == id; });
  if (it == data.bugs.end()) return 0;
  // Remakes a stale or damaged board before it is indexed. The caller's index may date from last
  // week's board, which is why the match is tested again below.
  board();
  Json& stored = data.board["req"][static_cast<size_t>(index)];
  WantedRequest r;
  if (!WantedRequest::from_json(stored, r) ||
      !Wanted::matches(r, it->type, it->stage, it->happy, it->bred))
    return 0;
  stored["done"] = true;
  // Invalidates `it`, so nothing after this may read the creature; the reward comes from the local
  // copy r.
  data.bugs.erase(it);
  const int64_t reward = std::max<int64_t>(r.reward, 0);
  earn(reward);
  stat("wanted");
  // Saves once the done mark, the removal and the coins are all in place; listeners are told after
  // that.
  _autosave();
  bugs_changed.emit();
  return reward;
}

int64_t GameState::record_photo(const std::string& type, int64_t stars_in,
                                const std::string& file) {
  const int64_t stars = std::clamp<int64_t>(stars_in, 1, 3);
  if (!data.photos.is_object()) data.photos = Json::object();
  const Json* old = data.photos.contains(type) ? &data.photos[type] : nullptr;
  // Worked out before the record is replaced, because `old` points into data.photos.
  const bool first = !old || !old->is_object();
  // A tie takes the newer photo: with 2 stars stored, another 2 replaces the file and 1 leaves it.
  if (first || stars >= eng::json_get_int(*old, "stars", 0)) {
    Json rec = Json::object();
    rec["stars"] = stars;
    rec["file"] = file;
    data.photos[type] = std::move(rec);
  }
  stat("photos");
  if (first) earn(PHOTO_FIRST_REWARD);
  _autosave();
  return first ? PHOTO_FIRST_REWARD : 0;
}

void GameState::add_moment(const std::string& type, const std::string& kind) {
  if (!data.moments.is_object()) data.moments = Json::object();
  Json& per = data.moments[type];
  if (!per.is_object()) per = Json::object();
  // A missing or negative count starts from 0, so the first moment stores 1. Clamping before the
  // addition rules out integer overflow.
  per[kind] = std::clamp<int64_t>(eng::json_get_int(per, kind.c_str(), 0), 0, COUNT_LIMIT) + 1;
  stat("moments");
  _autosave();
}

int64_t GameState::moments_of(const std::string& type) const {
  const Json& per = eng::json_get_object(data.moments, type.c_str());
  int64_t total = 0;
  // Both operands are at most COUNT_LIMIT, so each sum stays within 2^54 and fits before it is
  // capped.
  for (const auto& [kind, n] : per.items())
    total =
        std::min(total + std::clamp<int64_t>(eng::json_as_int(n, 0), 0, COUNT_LIMIT), COUNT_LIMIT);
  return total;
}

}  // namespace glim

#pragma once
// Timed event letters: the ten events the game offers once the tutorial is
// over, their needs and choices, and the two temporary bonuses ("perks").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glim {

// One effect of a choice. `op` names the operation; the meaning of the other
// fields depends on it:
//   "coins"           n = coins (negative: spend)
//   "later"           n = coins, m = hours until paid
//   "egg"             id = species
//   "culture"         id = live food, n = population added
//   "perk"            id = perk, n = days
//   "happy"           n = happiness points (may be negative)
//   "sell_one"        n = price factor
//   "starve_cultures" (no arguments)
struct EventEffect {
  std::string op;
  std::string id;
  double n = 0.0;
  double m = 0.0;
};

struct EventChoice {
  std::string k;     // "yes" or "no"
  int64_t cost = 0;  // balance the choice needs
  std::vector<EventEffect> effects;
  double risk = 0.0;  // chance that `bad` replaces `effects`
  std::vector<EventEffect> bad;
};

// Conditions for an event to be offered; each one is optional.
struct EventNeed {
  std::optional<int64_t> coins;
  std::optional<int64_t> adults;
  std::optional<int64_t> bugs;
  std::optional<int64_t> cultures;
  std::optional<int64_t> found;
  bool room = false;  // an insect terrarium has room for a mantis
};

struct EventRecord {
  std::string id;  // "" for the empty record
  std::string icon;
  EventNeed need;
  std::vector<EventChoice> choices;  // "yes" first, "no" second

  bool empty() const { return id.empty(); }
  // The choice with that key, or nullptr.
  const EventChoice* choice(std::string_view k) const;
};

class Events {
 public:
  // Every event, in table order.
  static const std::vector<EventRecord>& all();

  // The event with that id, or an empty record.
  static const EventRecord& get_event(std::string_view id);

  // Bonus of a perk while it lasts: "club" adds to the catch reward factor,
  // "jar" to the sale price factor. 0.0 for an unknown id.
  static double perk_value(std::string_view perk);

  // Text keys of a letter.
  static std::string title_key(std::string_view id) { return "ev_" + std::string(id) + "_t"; }
  static std::string body_key(std::string_view id) { return "ev_" + std::string(id) + "_b"; }
  static std::string choice_key(std::string_view id, std::string_view k) {
    return "ev_" + std::string(id) + "_" + std::string(k);
  }
  static std::string outcome_key(std::string_view id, std::string_view k, bool bad) {
    return choice_key(id, k) + (bad ? "_bad" : "_ok");
  }
  static std::string payout_key(std::string_view id) { return "pay_" + std::string(id); }
  static constexpr const char* PAYOUT_GENERIC_KEY = "pay_generic";
};

}  // namespace glim

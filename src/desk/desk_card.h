// Does: the judgements behind the desk's info card, read straight from the game model: the
//   terrarium line of the top bar, the climate read-out with its warnings, tool alerts and
//   message, the tip that the tongue above the dock shows, the card's hint line, the home a
//   creature may move to, and the sell dialog's texts.
// Does not: touch a widget (the desk scene writes these into its interface) or change the game.
// Needs: a game model and its text source; nothing else, so each rule can be checked alone.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>

#include "state/save_data.h"

namespace glim {

class GameState;
class TextSource;

// One climate gauge: its fill (0 to 100), its text and whether it warns.
struct GaugeRead {
  float fill = 0.0f;
  std::string text;
  bool warn = false;
};

// What the climate of a terrarium says for one creature (none: only the dish can warn).
struct ClimateRead {
  GaugeRead humid, temp, water;
  bool spray_alert = false;  // too dry for the creature
  bool heat_alert = false;   // too cold, or too hot while the heater runs
  int64_t humid_pct = 0;     // the rounded humidity, for the spray tile
  std::string message;       // "" when the climate is fine, unknown or the dish is empty
};

// The tongue's row: empty title when nothing needs saying.
struct TipRead {
  std::string title, text;
  glm::vec4 color{1.0f};
  friend bool operator==(const TipRead&, const TipRead&) = default;
};

// The sell dialog's lines for one creature.
struct SellRead {
  int64_t price = 0;
  std::string question;
  std::string note;  // bred, wild adult or young
  bool note_bred = false;
  std::string last_warning;  // "" unless it is the last adult of a species that lays eggs
};

class DeskCard {
 public:
  DeskCard() = delete;

  static constexpr double DIRTY_AT = 40.0;       // cleanliness below which a tank counts as dirty
  static constexpr double HUNTER_MARGIN = 15.0;  // above the hunting satiety, still a worry
  static constexpr size_t LONG_NAME = 8;         // code points; longer names get smaller

  // "Terrarium 2 / 3  ·  4/6 bugs".
  [[nodiscard]] static std::string tank_line(const GameState& gs, int64_t tid);
  // The climate of terrarium `tid` for creature `b` (an empty record for none).
  [[nodiscard]] static ClimateRead climate(const GameState& gs, int64_t tid, const Bug& b);
  // The first tip that applies for the selected creature `b` (may be empty) in terrarium `tid`.
  [[nodiscard]] static TipRead tip(const GameState& gs, int64_t tid, const Bug& b, double clean,
                                   const std::string& climate_msg);
  // The hint line's text for a creature (not its ailment line).
  [[nodiscard]] static std::string hint(const GameState& gs, const Bug& b);
  // The ailment line ("Mites. Apply mite drops ..."), "" without an ailment.
  [[nodiscard]] static std::string ailment_line(const GameState& gs, const Bug& b);
  // Whether an adult that eats its species shares its terrarium.
  [[nodiscard]] static bool threatened(const GameState& gs, const Bug& b);
  // The id of a terrarium the creature may move to: its home kind, room left, and nobody
  // there that eats it; -1 when there is none.
  [[nodiscard]] static int64_t home_for_move(const GameState& gs, const Bug& b);
  // The name shown on the card and its size: smaller for young stages and long names.
  [[nodiscard]] static float name_size(const std::string& name, Stage stage);
  [[nodiscard]] static SellRead sell(const GameState& gs, const Bug& b);
  // The species' name in the current language.
  [[nodiscard]] static std::string species(const GameState& gs, const std::string& type);
};

}  // namespace glim

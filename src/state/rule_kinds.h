#pragma once
// The small closed sets the rules reason about: a species' rarity, the part of the day, a
// creature's life stage and its ailment. Inside the rules they are enums; their names appear only
// where a value meets the save file or becomes a text key ("rare", "dusk", "st_larva",
// "ail_mites_fix").

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glim {

enum class Rarity : uint8_t { common, rare, legendary };
inline constexpr std::array<Rarity, 3> RARITIES{Rarity::common, Rarity::rare, Rarity::legendary};

enum class Daypart : uint8_t { day, dusk, night };

// `other` is an ailment named by a newer build; see AilmentName.
enum class Ailment : uint8_t { none, mites, mould, shed, other };

// A creature's life stage. A species goes through egg, larva, pupa, adult (the complete
// cycle) or egg, nymph, adult. `other` is a stage named by a newer build: only a found
// entry's list keeps one (see StageName); a creature at a stage its species does not have
// grows up as an adult at load.
enum class Stage : uint8_t { egg, larva, nymph, pupa, adult, other };

// The names of the values, in the order of the enum: text keys ("rare", "time_dusk").
inline constexpr std::array<std::string_view, 3> RARITY_NAMES{"common", "rare", "legendary"};
inline constexpr std::array<std::string_view, 3> DAYPART_NAMES{"day", "dusk", "night"};
// the save file's forms of the known ailments ("" is none)
inline constexpr std::array<std::string_view, 4> AILMENT_NAMES{"", "mites", "mould", "shed"};
// the save file's forms of the known stages, also the ends of their text keys ("st_larva")
inline constexpr std::array<std::string_view, 5> STAGE_NAMES{"egg", "larva", "nymph", "pupa",
                                                             "adult"};

constexpr std::string_view name_of(Rarity r) {
  return RARITY_NAMES[static_cast<size_t>(r)];
}
constexpr std::string_view name_of(Daypart p) {
  return DAYPART_NAMES[static_cast<size_t>(p)];
}
// "" for `Stage::other`, whose name only a StageName keeps.
constexpr std::string_view name_of(Stage s) {
  const auto i = static_cast<size_t>(s);
  return i < STAGE_NAMES.size() ? STAGE_NAMES[i] : std::string_view();
}
// The value whose name (in a table of names in the order of the enum) is `name`.
template <class E, size_t N>
constexpr std::optional<E> value_named(const std::array<std::string_view, N>& names,
                                       std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}
// The daypart a name stands for; none for any other text.
constexpr std::optional<Daypart> daypart_named(std::string_view name) {
  return value_named<Daypart>(DAYPART_NAMES, name);
}
// The known stage a name stands for; none for any other text.
constexpr std::optional<Stage> stage_named(std::string_view name) {
  return value_named<Stage>(STAGE_NAMES, name);
}

// A value of one of the closed sets above as the save file names it. A name this build
// does not know (from a save of a newer one) counts as `E::other` and keeps its text, so it
// is written back as it came. NAMES holds the known names in the order of the enum.
template <class E, const auto& NAMES>
class KeptName {
 public:
  KeptName() = default;
  KeptName(E e) : _id(e) {}  // NOLINT: a value is its own name
  // A known name gives its value; anything else is kept as `other`.
  static KeptName parse(std::string_view name) {
    KeptName k;
    if (const std::optional<E> known = value_named<E>(NAMES, name)) {
      k._id = *known;
    } else {
      k._id = E::other;
      k._other = std::string(name);
    }
    return k;
  }

  E id() const { return _id; }
  // The save file's form.
  std::string name() const {
    if (_id == E::other) return _other;
    return std::string(NAMES[static_cast<size_t>(_id)]);
  }

  friend bool operator==(const KeptName&, const KeptName&) = default;
  friend bool operator==(const KeptName& a, E b) { return a._id == b; }

 private:
  E _id{};
  std::string _other;  // the name of an `other` value
};

// A creature's ailment: "" is none; "mites", "mould" and "shed" are known.
using AilmentName = KeptName<Ailment, AILMENT_NAMES>;
// A stage as a found entry lists it.
using StageName = KeptName<Stage, STAGE_NAMES>;

}  // namespace glim

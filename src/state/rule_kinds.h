#pragma once
// The small closed sets the rules reason about: a species' rarity, the part of the day and
// a creature's ailment. Inside the rules they are enums; their names appear only where a
// value meets the save file or becomes a text key ("rare", "dusk", "ail_mites_fix").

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

// The names of the values, in the order of the enum: text keys ("rare", "time_dusk").
inline constexpr std::array<std::string_view, 3> RARITY_NAMES{"common", "rare", "legendary"};
inline constexpr std::array<std::string_view, 3> DAYPART_NAMES{"day", "dusk", "night"};
// the save file's forms of the known ailments ("" is none)
inline constexpr std::array<std::string_view, 4> AILMENT_NAMES{"", "mites", "mould", "shed"};

constexpr std::string_view name_of(Rarity r) {
  return RARITY_NAMES[static_cast<size_t>(r)];
}
constexpr std::string_view name_of(Daypart p) {
  return DAYPART_NAMES[static_cast<size_t>(p)];
}
// The daypart a name stands for; none for any other text.
constexpr std::optional<Daypart> daypart_named(std::string_view name) {
  for (size_t i = 0; i < DAYPART_NAMES.size(); ++i) {
    if (DAYPART_NAMES[i] == name) return static_cast<Daypart>(i);
  }
  return std::nullopt;
}

// A creature's ailment. An ailment this build does not know (from a save of a newer one)
// counts as `Ailment::other` and keeps its name, so it is written back as it came.
class AilmentName {
 public:
  AilmentName() = default;
  AilmentName(Ailment a) : _id(a) {}  // NOLINT: an ailment is an ailment name
  // "" is none; "mites", "mould" and "shed" are known; anything else is kept as `other`.
  static AilmentName parse(std::string_view name);

  Ailment id() const { return _id; }
  bool none() const { return _id == Ailment::none; }
  // The save file's form ("" for none).
  std::string name() const;

  friend bool operator==(const AilmentName&, const AilmentName&) = default;
  friend bool operator==(const AilmentName& a, Ailment b) { return a._id == b; }

 private:
  Ailment _id = Ailment::none;
  std::string _other;  // the name of an `other` ailment
};

inline AilmentName AilmentName::parse(std::string_view name) {
  AilmentName a;
  for (size_t i = 0; i < AILMENT_NAMES.size(); ++i) {
    if (AILMENT_NAMES[i] == name) {
      a._id = static_cast<Ailment>(i);
      return a;
    }
  }
  a._id = Ailment::other;
  a._other = std::string(name);
  return a;
}

inline std::string AilmentName::name() const {
  if (_id == Ailment::other) return _other;
  return std::string(AILMENT_NAMES[static_cast<size_t>(_id)]);
}

}  // namespace glim

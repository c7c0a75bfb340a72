#pragma once
// The small closed sets the rules reason about: a species' rarity, the part of the day and
// a creature's ailment. Inside the rules they are enums; their names appear only where a
// value meets the save file or becomes a text key ("rare", "dusk", "ail_mites_fix").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glim {

enum class Rarity : uint8_t { common, rare, legendary };
inline constexpr std::array<Rarity, 3> RARITIES{Rarity::common, Rarity::rare, Rarity::legendary};

enum class Daypart : uint8_t { day, dusk, night };
inline constexpr std::array<Daypart, 3> DAYPARTS{Daypart::day, Daypart::dusk, Daypart::night};

// `other` is an ailment named by a newer build; see AilmentName.
enum class Ailment : uint8_t { none, mites, mould, shed, other };

// The name of a value: its text key and (for ailments) its form in the save file.
constexpr std::string_view name_of(Rarity r) {
  switch (r) {
    case Rarity::rare: return "rare";
    case Rarity::legendary: return "legendary";
    case Rarity::common: break;
  }
  return "common";
}

constexpr std::string_view name_of(Daypart p) {
  switch (p) {
    case Daypart::dusk: return "dusk";
    case Daypart::night: return "night";
    case Daypart::day: break;
  }
  return "day";
}

constexpr std::optional<Rarity> rarity_named(std::string_view name) {
  for (Rarity r : RARITIES) {
    if (name_of(r) == name) return r;
  }
  return std::nullopt;
}

constexpr std::optional<Daypart> daypart_named(std::string_view name) {
  for (Daypart p : DAYPARTS) {
    if (name_of(p) == name) return p;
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
  if (name.empty()) return a;
  if (name == "mites") {
    a._id = Ailment::mites;
  } else if (name == "mould") {
    a._id = Ailment::mould;
  } else if (name == "shed") {
    a._id = Ailment::shed;
  } else {
    a._id = Ailment::other;
    a._other = std::string(name);
  }
  return a;
}

inline std::string AilmentName::name() const {
  switch (_id) {
    case Ailment::mites: return "mites";
    case Ailment::mould: return "mould";
    case Ailment::shed: return "shed";
    case Ailment::other: return _other;
    case Ailment::none: break;
  }
  return "";
}

}  // namespace glim

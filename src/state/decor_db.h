#pragma once
// Terrarium kinds, decor items, substrates and the decor a new terrarium comes with.
// Constant tables with static lookups. The builders that turn decor into nodes live with
// the art code, not here.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/save_data.h"

namespace glim {

class ModelBounds;

struct KindRow {
  std::string_view kind;
  int64_t cost = 0;              // price of a terrarium of this kind
  double humid = 60.0;           // starting humidity %
  int64_t heat = 0;              // starting heat level
  std::optional<int64_t> cap{};  // capacity; none = CAPACITY
  std::optional<double> base{};  // settling humidity; none = dish-driven
};

struct DecorItemRow {
  std::string_view id;
  std::string_view model;  // asset model id; "" for the dish and procedural items
  int64_t v = 0;           // mesh variant index (modulo the model's variant count)
  double scale = 1.0;
  int64_t cost = 0;
  double r = 0.03;  // footprint radius when the model cannot be measured
  bool solid = false;
  bool dish = false;
  bool proc = false;
};

struct SubstrateRow {
  std::string_view id;
  std::string_view dir;
  std::string_view base;
  int64_t cost = 0;
  double scale = 1.0;
};

struct SubstrateTextures {
  std::string albedo;
  std::string normal;
  std::string rough;
  double scale = 1.0;
};

struct FloorRect {
  double x = 0.0, z = 0.0, w = 0.0, d = 0.0;  // corner and size in metres
};

class DecorDB {
 public:
  static const std::span<const KindRow> KINDS;
  static constexpr std::array<std::string_view, 3> KIND_ORDER{"insect", "vivarium", "paludarium"};
  static const std::span<const DecorItemRow> ITEMS;
  static constexpr std::array<std::string_view, 12> ITEM_ORDER{
      "fern",    "fern_small", "moss_rock", "pebble", "branch",         "stump",
      "gazania", "celandine",  "shrub",     "sorrel", "glow_mushrooms", "crystal"};
  static const std::span<const SubstrateRow> SUBSTRATES;
  static constexpr std::array<std::string_view, 3> SUBSTRATE_ORDER{"forest", "sand", "moss"};

  static constexpr int64_t CAPACITY = 6;
  static constexpr int64_t START_COINS = 300;
  static constexpr int64_t TERRARIUM_COST = 800;
  static constexpr int64_t BACKDROP_COST = 800;
  static constexpr FloorRect POOL{-0.205, -0.135, 0.17, 0.125};

  static const KindRow* kind(std::string_view kind);  // null for an unknown kind
  static const KindRow& kind_or_insect(std::string_view kind);
  static bool is_kind(std::string_view kind);
  static int64_t kind_capacity(std::string_view kind);   // cap, else CAPACITY
  static const DecorItemRow* item(std::string_view id);  // null for an unknown id
  static const SubstrateRow* substrate(std::string_view id);

  // Footprint radius in metres. `models` measures asset models; null uses the bounds
  // installed with set_model_bounds (none: every model counts as missing).
  static double radius(std::string_view id, const ModelBounds* models = nullptr);
  static void set_model_bounds(const ModelBounds* models);

  // Decor entries (uid 0) of a new terrarium of the kind; the insect list for other ids.
  static std::vector<DecorEntry> default_decor(std::string_view kind = "insect");
  static SubstrateTextures substrate_textures(std::string_view id);
};

}  // namespace glim

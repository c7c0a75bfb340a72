// Decor, desk and shop item catalogues.

#include <gtest/gtest.h>

#include <map>

#include "state/decor_db.h"
#include "state/desk_db.h"
#include "state/items_db.h"
#include "state/seams.h"

using namespace glim;

namespace {

// Models with a fixed list of variant sizes; any other model is missing.
struct FakeModels : ModelBounds {
  // Public, so that each test can fill in just the models it needs.
  std::map<std::string, std::vector<std::array<double, 3>>> models;
  // A missing model reports 0 variants, which tells DecorDB::radius to use the radius from its
  // table.
  size_t variant_count(const std::string& model) const override {
    auto it = models.find(model);
    return it == models.end() ? 0 : it->second.size();
  }
  // at() throws for an unknown model or an index past the end, so a caller that forgot to wrap the
  // variant number would fail loudly here.
  std::array<double, 3> variant_size(const std::string& model, size_t i) const override {
    return models.at(model).at(i);
  }
};

// A measured radius is the larger of the variant's x and z, times the item's scale, times a factor
// that is larger for solid things (0.45) than for ferns (0.32). Without a measurement the table's
// radius is used, and 0.03 for an item that is not in the table.
TEST(DecorDB, RadiusFallbacksAndMeasuredModels) {
  FakeModels fake;
  // The height of 9.0 is there to be ignored: the fern's radius comes from 0.4, giving 0.4 x 0.26
  // x 0.32 = 0.0333. Taking y by mistake would be off by a factor of more than 20.
  fake.models["fern_02"] = {{0.4, 9.0, 0.2}, {0.1, 0.1, 0.5}};
  // The two variants differ in size, so the results show which one was picked: 3.0 can only come
  // from the second.
  fake.models["rock_moss_set_02"] = {{1.0, 1.0, 1.0}, {2.0, 0.0, 3.0}};
  struct Case {
    const char* item;
    const ModelBounds* models;
    double radius;
  };
  const Case cases[] = {
      {"water_dish", &fake, 0.036},
      {"crystal", &fake, 0.05},  // procedural: never measured
      {"glow_mushrooms", nullptr, 0.05},
      {"beetle_house", &fake, 0.03},  // not in the table
      {"stump", &fake, 0.06},         // model missing
      {"fern", nullptr, 0.07},        // no bounds at all
      {"fern", &fake, 0.4 * 0.26 * 0.32},
      {"fern_small", &fake, 0.4 * 0.28 * 0.32},  // v 2 of two variants wraps to 0
      {"moss_rock", &fake, 3.0 * 0.06 * 0.45},   // solid factor, larger of x and z
      {"pebble", &fake, 3.0 * 0.04 * 0.45},      // v 3 wraps to 1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DecorDB::radius(c.item, c.models), c.radius, 1e-12) << c.item;

  // Installs the bounds that the call without a models argument uses. The pointer is shared by the
  // whole program while fake lives on this stack, so it has to be set back to null before the test
  // ends.
  DecorDB::set_model_bounds(&fake);
  EXPECT_NEAR(DecorDB::radius("fern"), 0.4 * 0.26 * 0.32, 1e-12);
  DecorDB::set_model_bounds(nullptr);
  EXPECT_DOUBLE_EQ(DecorDB::radius("fern"), 0.07);
}

TEST(DecorDB, DefaultDecorPerKindIsAFreshCopy) {
  EXPECT_EQ(DecorDB::default_decor("vivarium").size(), 5u);
  EXPECT_EQ(DecorDB::default_decor("paludarium").size(), 6u);
  EXPECT_EQ(DecorDB::default_decor("insect").size(), 7u);
  // An unknown kind gets the insect layout.
  EXPECT_EQ(DecorDB::default_decor("castle").size(), 7u);
  for (const char* kind : {"insect", "vivarium", "paludarium"}) {
    auto decor = DecorDB::default_decor(kind);
    EXPECT_EQ(decor.back().item, "water_dish") << kind;
    for (const DecorEntry& e : decor) {
      EXPECT_NE(DecorDB::item(e.item), nullptr) << e.item;
      // Catalogue entries carry uid 0, meaning that no id has been given out yet.
      EXPECT_EQ(e.uid, 0);
      // Positions are measured from the centre, so the limit holds on both sides: 0.21 along x and
      // 0.14 along z.
      EXPECT_LE(std::abs(e.x), 0.21);
      EXPECT_LE(std::abs(e.z), 0.14);
    }
  }
  auto first = DecorDB::default_decor("insect");
  // Changes both a value and the length. If default_decor handed out shared storage, the second
  // call would show x = 5.0 and six entries.
  first[0].x = 5.0;
  first.pop_back();
  auto second = DecorDB::default_decor("insect");
  EXPECT_DOUBLE_EQ(second[0].x, 0.12);
  EXPECT_EQ(second.size(), 7u);
}

TEST(DecorDB, KindsAndSubstrates) {
  EXPECT_EQ(DecorDB::kind_capacity("vivarium"), 3);
  EXPECT_EQ(DecorDB::kind_capacity("insect"), 6);
  EXPECT_EQ(DecorDB::kind_capacity("paludarium"), 6);
  EXPECT_EQ(DecorDB::kind_capacity("castle"), 6);
  EXPECT_EQ(DecorDB::kind("paludarium")->base, 72.0);
  EXPECT_FALSE(DecorDB::kind("insect")->base);
  // kind_or_insect always has a row to return, here the insect's for an unknown id.
  EXPECT_EQ(DecorDB::kind_or_insect("castle").cost, 800);
  for (std::string_view id : DecorDB::ITEM_ORDER) EXPECT_NE(DecorDB::item(id), nullptr) << id;

  // The two texture sets name their files differently (Color, NormalGL and Roughness here; diff,
  // nor_gl and rough below), so the paths cannot come from one pattern of suffixes.
  SubstrateTextures moss = DecorDB::substrate_textures("moss");
  EXPECT_EQ(moss.albedo, "assets/textures/Grass004/Grass004_1K-JPG_Color.jpg");
  EXPECT_EQ(moss.normal, "assets/textures/Grass004/Grass004_1K-JPG_NormalGL.jpg");
  EXPECT_EQ(moss.rough, "assets/textures/Grass004/Grass004_1K-JPG_Roughness.jpg");
  EXPECT_DOUBLE_EQ(moss.scale, 3.0);
  // An unknown substrate falls back to the forest ground, with that ground's own scale of 2.2.
  SubstrateTextures other = DecorDB::substrate_textures("lava");
  EXPECT_EQ(other.albedo, "assets/textures/forest_ground_04/forest_ground_04_diff_1k.jpg");
  EXPECT_EQ(other.normal, "assets/textures/forest_ground_04/forest_ground_04_nor_gl_1k.jpg");
  EXPECT_EQ(other.rough, "assets/textures/forest_ground_04/forest_ground_04_rough_1k.jpg");
  EXPECT_DOUBLE_EQ(other.scale, 2.2);
}

TEST(DeskDB, DefaultLayout) {
  DeskLayout d = DeskDB::default_layout();
  EXPECT_EQ(d.terrarium, (std::array<double, 2>{0.0, 0.0}));
  // Has to be an ASSERT: the loop below indexes four props and would read past the end of a
  // shorter list.
  ASSERT_EQ(d.props.size(), 4u);
  const char* items[] = {"plant", "lamp", "binder", "magnifier"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.props[i].uid, int64_t(i) + 1);
    EXPECT_EQ(d.props[i].item, items[i]);
    EXPECT_NE(DeskDB::item(d.props[i].item), nullptr);
  }
  EXPECT_DOUBLE_EQ(d.props[3].rot, 0.9);
  // One past the highest uid in use, so the next prop placed does not share an id with the four
  // default ones.
  EXPECT_EQ(d.next_uid, 5);
  EXPECT_EQ(DeskDB::item("plant")->v, -1);
  EXPECT_TRUE(DeskDB::item("magnifier")->flat);
  EXPECT_EQ(DeskDB::item("sofa"), nullptr);
}

TEST(ItemsDB, LuresAndBoosts) {
  EXPECT_EQ(ItemsDB::lures(), (std::vector<std::string>{"lure_fruit", "lure_light", "lure_log"}));
  // Rarity alone does not decide: of two legendaries, the fruit lure helps the stag beetle and not
  // the snake.
  EXPECT_TRUE(ItemsDB::boosts("lure_log", "mantis", Rarity::legendary));
  EXPECT_FALSE(ItemsDB::boosts("lure_log", "bee", Rarity::common));
  EXPECT_TRUE(ItemsDB::boosts("lure_fruit", "stag_beetle", Rarity::legendary));
  EXPECT_FALSE(ItemsDB::boosts("lure_fruit", "snake", Rarity::legendary));
  EXPECT_FALSE(ItemsDB::boosts("lure_light", "bee", Rarity::common));
  // An item that is not among the lures boosts nothing, and neither does an unknown id.
  EXPECT_FALSE(ItemsDB::boosts("trap_cup", "ant", Rarity::common));
  EXPECT_FALSE(ItemsDB::boosts("nothing", "ant", Rarity::common));
  EXPECT_EQ(ItemsDB::item("lure_light")->time.size(), 2u);
  EXPECT_TRUE(ItemsDB::item("lure_fruit")->time.empty());
  EXPECT_DOUBLE_EQ(ItemsDB::item("lure_log")->minutes, 15.0);
  EXPECT_EQ(ItemsDB::item("dip_net")->kind, "gear");
  EXPECT_EQ(ItemsDB::item("backdrop"), nullptr);
}

}  // namespace

// The species card: its two forms, its tags and the late stage-photo swap.
#include "interface/bug_card.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "art/art.h"
#include "engine/canvas/canvas_image.h"
#include "engine/ui/texture_rect.h"
#include "interface/ui.h"
#include "kit_fixture.h"
#include "services/loc.h"
#include "state/bug_db.h"

namespace glim {
namespace {

struct Card : test::KitFixture {
  Loc loc;
  Art art;
  eng::CanvasImage adult_img{8, 8, eng::CanvasImage::Format::RGBA8};
  eng::CanvasImage larva_img{4, 4, eng::CanvasImage::Format::RGBA8};
  Card() { Loc::set_global(&loc); }
  ~Card() override { Loc::set_global(nullptr); }

  // Texts of every label in the card, in order.
  static void texts(const eng::Control* c, std::vector<std::string>& out) {
    if (auto* l = dynamic_cast<const eng::Label*>(c)) out.push_back(l->text());
    for (size_t i = 0; i < c->child_control_count(); ++i) texts(c->child_control(i), out);
  }
  static std::vector<std::string> texts(const eng::Control* c) {
    std::vector<std::string> out;
    texts(c, out);
    return out;
  }
};

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(Card, RarityColoursAreShared) {
  EXPECT_EQ(BugCard::rarity_color("common"), glm::vec4(0.72f, 0.9f, 0.66f, 1));
  EXPECT_EQ(BugCard::rarity_color("rare"), glm::vec4(0.62f, 0.8f, 1.0f, 1));
  EXPECT_EQ(BugCard::rarity_color("legendary"), glm::vec4(1.0f, 0.8f, 0.4f, 1));
}

TEST_F(Card, FormsShowTheirTagsAndSizes) {
  auto big = BugCard::create("butterfly", true, "T2", Stage::larva);
  auto small_stage = BugCard::create("butterfly", false, "T2", Stage::larva);
  auto small_adult = BugCard::create("ladybug", false);
  const std::string rarity =
      UI::upper(loc.t(std::string(name_of(BugDB::info("butterfly").rarity))));

  auto bt = texts(big.get());
  EXPECT_TRUE(has(bt, loc.t("butterfly")));
  EXPECT_TRUE(has(bt, loc.t("desc_butterfly")));
  EXPECT_TRUE(has(bt, rarity));  // the big form always shows the rarity
  EXPECT_FALSE(has(bt, "T2"));   // footnotes belong to the small form
  EXPECT_EQ(big->find_child("Photo")->custom_minimum_size(), glm::vec2(400, 300));
  EXPECT_EQ(big->style().radius.top_left, 40.0f);

  auto st = texts(small_stage.get());
  EXPECT_FALSE(has(st, rarity));
  LocTextSource src(loc);
  EXPECT_TRUE(has(st, UI::upper(loc.t(BugDB::stage_key("butterfly", Stage::larva, &src)))));
  EXPECT_TRUE(has(st, "T2"));
  EXPECT_EQ(small_stage->find_child("Photo")->custom_minimum_size(), glm::vec2(176, 160));
  EXPECT_EQ(small_stage->style().radius.top_left, 26.0f);

  auto at = texts(small_adult.get());
  EXPECT_TRUE(has(at, UI::upper(loc.t(std::string(name_of(BugDB::info("ladybug").rarity))))));
  EXPECT_EQ(at.size(), 2u);  // name and rarity: an empty footnote adds no tag
}

TEST_F(Card, StagePhotoArrivesLateAndAdultPhotosAreNotFilledIn) {
  // Before any photo: the grey frame stays empty, and is not filled in later.
  auto empty = BugCard::create("ladybug", true);
  auto* empty_pic = dynamic_cast<eng::TextureRect*>(empty->find_child("Photo")->child_control(0));
  EXPECT_FALSE(empty_pic->texture().valid());

  art.photos["butterfly"] = eng::TexRef::of(adult_img);
  auto card = BugCard::create("butterfly", false, "", Stage::larva);
  auto* pic = dynamic_cast<eng::TextureRect*>(card->find_child("Photo")->child_control(0));
  EXPECT_EQ(pic->texture().image, &adult_img);
  art.photos["ladybug"] = eng::TexRef::of(adult_img);

  // A card freed before the signal is left alone.
  auto gone = BugCard::create("butterfly", true, "", Stage::larva);
  gone.reset();
  art.photos["butterfly/larva"] = eng::TexRef::of(larva_img);
  art.stages_done = true;
  art.stages_ready.emit();
  EXPECT_EQ(pic->texture().image, &larva_img);
  EXPECT_FALSE(empty_pic->texture().valid());
  EXPECT_EQ(art.stages_ready.connection_count(), 0u);

  // Built after the stage photos exist: the stage photo at once.
  auto later = BugCard::create("butterfly", true, "", Stage::larva);
  auto* later_pic = dynamic_cast<eng::TextureRect*>(later->find_child("Photo")->child_control(0));
  EXPECT_EQ(later_pic->texture().image, &larva_img);
}

}  // namespace
}  // namespace glim

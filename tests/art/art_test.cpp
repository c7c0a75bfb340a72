// The art studio's fonts (three weights of one variable font, fitted to the language by Loc)
// and its photo lookups before anything is rendered.
#include "art/art.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "services/loc.h"

namespace glim {
namespace {

// Checks Art through its public fonts and its photos map, with no picture rendered. One test
// attaches a Loc and follows the faces through language changes, one fills the photos map by hand,
// and one asks for a font file that is not there. The default font and the log sink are global, so
// a test that sets either clears it before it returns. Faces are told apart by bare file name:
// file_name keeps what follows the last slash, and a path without one comes back whole because
// npos + 1 is 0.
std::string file_name(const eng::FontFace* f) {
  const std::string& p = f->path();
  return p.substr(p.rfind('/') + 1);
}

TEST(Art, FontsAreOneVariableFontAtThreeWeightsAndFollowTheLanguage) {
  eng::set_log_quiet(true);
  Art art;
  Loc loc(nullptr, &art);
  ASSERT_TRUE(art.start(&loc));
  ASSERT_TRUE(art.font_regular && art.font_semibold && art.font_bold);
  EXPECT_FLOAT_EQ(art.font_regular->weight(), 500);
  EXPECT_FLOAT_EQ(art.font_semibold->weight(), 600);
  EXPECT_FLOAT_EQ(art.font_bold->weight(), 700);
  EXPECT_EQ(eng::ui_default_font(), art.font_regular);
  EXPECT_EQ(file_name(art.font_bold->base().get()), "OpenSans.ttf");
  // The Latin font keeps the CJK subsets behind it, so a Japanese name still shows.
  EXPECT_EQ(art.font_regular->fallbacks().size(), 4u);
  const float narrow = art.font_bold->measure("Glimmerholt", 26).x;
  EXPECT_GT(narrow, art.font_regular->measure("Glimmerholt", 26).x);  // bolder is wider

  // The Japanese file becomes the base and the Latin one moves to first fallback, while the weight
  // stays at 600. Going back to "en" must undo the swap.
  loc.set_lang("ja");
  EXPECT_EQ(file_name(art.font_semibold->base().get()), "NotoSansJP-Subset.otf");
  EXPECT_FLOAT_EQ(art.font_semibold->weight(), 600);
  ASSERT_FALSE(art.font_semibold->fallbacks().empty());
  EXPECT_EQ(file_name(art.font_semibold->fallbacks()[0]->base().get()), "OpenSans.ttf");
  loc.set_lang("en");
  EXPECT_EQ(file_name(art.font_regular->base().get()), "OpenSans.ttf");
  eng::set_ui_default_font(nullptr);
}

TEST(Art, PhotosAnswerNothingUntilRenderedAndStagesFallBackToTheAdult) {
  Art art;
  EXPECT_EQ(Art::instance(), &art);
  EXPECT_FALSE(art.photo("ladybug").valid());
  EXPECT_FALSE(art.decor_photo("desk:gnome").valid());
  EXPECT_FALSE(art.sticker("snake").valid());
  eng::CanvasImage adult(8, 8, eng::CanvasImage::Format::RGBA8);
  eng::CanvasImage larva(4, 4, eng::CanvasImage::Format::RGBA8);
  art.photos["butterfly"] = eng::TexRef::of(adult);
  // Only the plain "butterfly" key exists yet, so the larva lookup has to fall back to it.
  // Comparing image addresses shows which entry answered.
  EXPECT_EQ(art.photo("butterfly", Stage::larva).image, &adult);
  art.photos["butterfly/larva"] = eng::TexRef::of(larva);
  EXPECT_EQ(art.photo("butterfly", Stage::larva).image, &larva);
  EXPECT_EQ(art.photo("butterfly").image, &adult);
  art.photos["butterfly/adult"] = eng::TexRef::of(larva);  // never looked for
  EXPECT_EQ(art.photo("butterfly", Stage::adult).image, &adult);
}

TEST(Art, AMissingFontFileIsReportedAndChangesNothing) {
  std::vector<std::string> lines;
  eng::set_log_sink([&](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  Art art;
  ASSERT_TRUE(art.start(nullptr));
  art.set_fonts("assets/fonts/none.ttf", {});
  EXPECT_EQ(file_name(art.font_regular->base().get()), "OpenSans.ttf");
  ASSERT_FALSE(lines.empty());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(lines.back().rfind("[art]", 0), 0u) << lines.back();
  // The sink writes into the local list, so it has to go before that list does.
  eng::set_log_sink({});
  eng::set_ui_default_font(nullptr);
}

}  // namespace
}  // namespace glim

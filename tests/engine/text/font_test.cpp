#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_internal.h"
#include "text_fixture.h"

namespace eng {
namespace {

using test::DEJAVU;
using test::DEJAVU_UPEM;

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_quiet(true);
    for (const std::string& f :
         {std::string(DEJAVU), std::string(test::DEJAVU_BOLD), test::cjk_font(),
          test::cjk_collection(), test::data_path("var_test.ttf"),
          test::data_path("dejavu_subset.woff2")})
      ASSERT_TRUE(test::have_file(f));
    font = Font::create(DEJAVU);
    ASSERT_TRUE(font);
  }
  std::shared_ptr<Font> font;
};

TEST_F(FontTest, MetricsAndWidthsFollowTheFontUnits) {
  const float size = 32.0f;
  FontMetrics m = font->metrics(size);
  EXPECT_NEAR(m.ascent, 1901.0f * size / DEJAVU_UPEM, 1e-3);
  EXPECT_NEAR(m.descent, 483.0f * size / DEJAVU_UPEM, 1e-3);
  EXPECT_NEAR(m.height, 2384.0f * size / DEJAVU_UPEM, 1e-3);
  // H e l l o = 1540 + 1260 + 569 + 569 + 1253 units.
  glm::vec2 hello = font->measure("Hello", size);
  EXPECT_NEAR(hello.x, 5191.0f * size / DEJAVU_UPEM, 0.01);
  EXPECT_NEAR(hello.y, m.height, 1e-3);
  // Twice the size, twice the width: nothing is rounded to pixels while measuring.
  EXPECT_NEAR(font->measure("Hello", 2 * size).x, 2 * hello.x, 0.01);
  EXPECT_EQ(font->measure("", size).x, 0.0f);
}

TEST_F(FontTest, KerningAndLetterSpacing) {
  const float size = 40.0f;
  float av = font->measure("AV", size).x;
  float a_plus_v = font->measure("A", size).x + font->measure("V", size).x;
  EXPECT_LT(av, a_plus_v - 0.5f);  // the AV pair is kerned together
  TextOptions nokern;
  nokern.kerning = false;
  EXPECT_NEAR(font->measure("AV", size, nokern).x, a_plus_v, 0.01);

  TextOptions spaced;
  spaced.letter_spacing = 4.0f;
  EXPECT_NEAR(font->measure("Hello", size, spaced).x, font->measure("Hello", size).x + 5 * 4.0f,
              0.01);
  // A combining mark does not get spacing of its own.
  EXPECT_NEAR(font->measure("e\u0301", size, spaced).x, font->measure("e\u0301", size).x + 4.0f,
              0.01);
}

TEST_F(FontTest, FacesOpenFromTtfWoff2AndCollections) {
  auto woff2 = FontFace::load(test::data_path("dejavu_subset.woff2"));
  ASSERT_TRUE(woff2) << "FreeType here reads WOFF2";
  auto wf = Font::create(woff2);
  EXPECT_NEAR(wf->measure("Hello", 32).x, font->measure("Hello", 32).x, 0.01);

  // Each face of a collection opens by its index, and the index picks the face.
  auto first = FontFace::load(test::cjk_collection(), 0);
  auto second = FontFace::load(test::cjk_collection(), 1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(first->has_char(U'日'));
  EXPECT_FALSE(first->has_char(U'한'));
  EXPECT_TRUE(second->has_char(U'한'));
  EXPECT_FALSE(second->has_char(U'日'));
  EXPECT_TRUE(FontFace::load(test::cjk_font())->has_char(U'日'));  // OpenType with CFF outlines
  EXPECT_FALSE(FontFace::load(DEJAVU)->has_char(U'日'));
  // The same file and index give the same face.
  EXPECT_EQ(FontFace::load(DEJAVU).get(), FontFace::load(DEJAVU).get());
}

TEST_F(FontTest, UnreadableFontsGiveNull) {
  EXPECT_EQ(FontFace::load("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(Font::create("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(FontFace::load_memory({'n', 'o', 't', 'a', 'f', 'o', 'n', 't'}), nullptr);
  EXPECT_EQ(FontFace::load_memory({}), nullptr);
  EXPECT_EQ(FontFace::load(test::cjk_collection(), 2), nullptr);  // no such face in the collection
  EXPECT_EQ(FontFace::load(test::cjk_collection(), 999), nullptr);
  // A font whose base failed keeps working with what it has: nothing, measured as zero.
  Font empty;
  EXPECT_EQ(empty.measure("abc", 20).x, 0.0f);
  EXPECT_EQ(empty.metrics(20).height, 0.0f);
}

TEST_F(FontTest, FallbackChainPerClusterAndChangeableAtRunTime) {
  const std::string text = "Hi 日本";
  ShapedText alone = font->shape(text, 30);
  // Without a fallback the CJK characters are missing glyphs of the base face.
  int missing = 0;
  for (auto& g : alone.glyphs) missing += g.glyph == 0;
  EXPECT_EQ(missing, 2);

  uint64_t v0 = font->version();
  EXPECT_EQ(font->set_fallback_paths({"/nonexistent.ttf", test::cjk_font()}), 1);
  EXPECT_NE(font->version(), v0);
  ShapedText mixed = font->shape(text, 30);
  ASSERT_EQ(mixed.glyphs.size(), 5u);
  for (auto& g : mixed.glyphs) EXPECT_NE(g.glyph, 0u);
  FontFace* dejavu = FontFace::load(DEJAVU).get();
  FontFace* noto = FontFace::load(test::cjk_font()).get();
  EXPECT_EQ(mixed.faces[mixed.glyphs[0].face]->owner, dejavu);  // H
  EXPECT_EQ(mixed.faces[mixed.glyphs[2].face]->owner, dejavu);  // space stays in the base face
  EXPECT_EQ(mixed.faces[mixed.glyphs[3].face]->owner, noto);
  EXPECT_EQ(mixed.faces[mixed.glyphs[4].face]->owner, noto);
  EXPECT_EQ(mixed.glyphs[3].cluster, 3u);  // byte offsets into the text
  EXPECT_EQ(mixed.glyphs[4].cluster, 6u);
  // Pen positions run on without gaps.
  for (size_t i = 1; i < mixed.glyphs.size(); ++i)
    EXPECT_NEAR(mixed.glyphs[i].x, mixed.glyphs[i - 1].x + mixed.glyphs[i - 1].advance, 1e-4);

  // A nested fallback changes the outer font's version too, and a cycle does not hang.
  auto inner = Font::create(test::DEJAVU_BOLD);
  font->set_fallbacks({inner});
  uint64_t v1 = font->version();
  inner->add_fallback(font);
  EXPECT_NE(font->version(), v1);
  EXPECT_EQ(font->chain().size(), 2u);
  font->set_fallbacks({});
  inner->set_fallbacks({});
}

TEST_F(FontTest, CjkBaseFontWithLatinFallback) {
  // The Japanese set-up: a CJK base and the Latin font behind it.
  auto ja = Font::create(test::cjk_font());
  ASSERT_TRUE(ja);
  ja->set_fallbacks({Font::create(DEJAVU)});
  ShapedText t = ja->shape("日本 Glimmer", 24);
  for (auto& g : t.glyphs) EXPECT_NE(g.glyph, 0u);
  // The CJK face covers Latin too, so the base face takes every cluster.
  for (auto& g : t.glyphs) EXPECT_EQ(t.faces[g.face]->owner, ja->base().get());
}

TEST_F(FontTest, GameFontsCoverEveryLanguageName) {
  // The interface set-up of the game: the Latin font at its weights with the four CJK subsets
  // (OpenType CFF files) behind it. Every language's own name must shape without a missing
  // glyph, in Latin, Cyrillic, Turkish and the four CJK scripts.
  const std::string fonts = test::game_font("");
  std::vector<std::string> cjk;
  for (const char* f : {"NotoSansJP-Subset.otf", "NotoSansKR-Subset.otf", "NotoSansSC-Subset.otf",
                        "NotoSansTC-Subset.otf"})
    cjk.push_back(fonts + f);
  for (const std::string& f : cjk) ASSERT_TRUE(test::have_file(f));
  ASSERT_TRUE(test::have_file(fonts + "OpenSans.ttf"));
  auto ui = Font::create(fonts + "OpenSans.ttf", 600);
  ASSERT_TRUE(ui);
  ASSERT_EQ(ui->set_fallback_paths(cjk), 4);
  const char* names[] = {"English",
                         "Deutsch",
                         "Français",
                         "Español",
                         "Português (Brasil)",
                         "Italiano",
                         "Русский",
                         "Nederlands",
                         "Polski",
                         "Svenska",
                         "Dansk",
                         "Norsk",
                         "Suomi",
                         "日本語",
                         "한국어",
                         "简体中文",
                         "繁體中文",
                         "Bahasa Indonesia",
                         "Türkçe"};
  for (const char* name : names) {
    ShapedText t = ui->shape(name, 24);
    for (const ShapedGlyph& g : t.glyphs) EXPECT_NE(g.glyph, 0u) << name;
  }
  // Switching the base to the Korean face, with the Latin font first among the fallbacks,
  // changes the fonts in place.
  uint64_t before = ui->version();
  ASSERT_TRUE(ui->set_base_path(fonts + "NotoSansKR-Subset.otf"));
  ui->set_fallbacks({Font::create(fonts + "OpenSans.ttf", 600)});
  EXPECT_NE(ui->version(), before);
  ShapedText ko = ui->shape("한국어 Glimmerholt", 24);
  for (const ShapedGlyph& g : ko.glyphs) EXPECT_NE(g.glyph, 0u);
  EXPECT_EQ(ko.faces[ko.glyphs[0].face]->owner, ui->base().get());
}

TEST_F(FontTest, WeightAxisMakesInstancesThatDrawHeavier) {
  auto face = FontFace::load(test::data_path("var_test.ttf"));
  ASSERT_TRUE(face);
  ASSERT_TRUE(face->has_weight_axis());
  EXPECT_EQ(face->weight_min(), 100.0f);
  EXPECT_EQ(face->weight_max(), 900.0f);
  EXPECT_EQ(face->weight_default(), 400.0f);
  EXPECT_FALSE(FontFace::load(DEJAVU)->has_weight_axis());

  FaceInstance* light = face->instance(100);
  FaceInstance* heavy = face->instance(900);
  ASSERT_TRUE(light && heavy);
  EXPECT_NE(light, heavy);
  EXPECT_EQ(face->instance(900), heavy);         // kept
  EXPECT_EQ(face->instance(5000), heavy);        // clamped to the axis
  EXPECT_EQ(face->instance(0)->weight, 400.0f);  // 0 = the default

  // The stem of "I" is 30 units wide at 100 and 300 at 900 (1000 units per em).
  GlyphAtlas atlas(256);
  uint32_t gi = FT_Get_Char_Index(light->ft, 'I');
  const AtlasGlyph& gl = atlas.glyph(light, gi, 100.0f);
  const AtlasGlyph& gh = atlas.glyph(heavy, gi, 100.0f);
  EXPECT_NEAR(gl.src.size.x, 3.0f, 1.5f);
  EXPECT_NEAR(gh.src.size.x, 30.0f, 1.5f);
  // Shaping goes through the same instance: same advances (the font keeps metrics fixed).
  auto f100 = Font::create(face, 100), f900 = Font::create(face, 900);
  EXPECT_NEAR(f100->measure("HI", 50).x, 60.0f, 1e-3);
  EXPECT_NEAR(f900->measure("HI", 50).x, 60.0f, 1e-3);
}

TEST_F(FontTest, AtlasPacksGlyphsOnceAndOutlinesAreWider) {
  GlyphAtlas atlas(128);
  ShapedText t = font->shape("Hello", 24);
  FaceInstance* inst = t.faces[0];
  const AtlasGlyph& a = atlas.glyph(inst, t.glyphs[0].glyph, 24);
  const AtlasGlyph& b = atlas.glyph(inst, t.glyphs[0].glyph, 24);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(atlas.glyph_count(), 1u);
  ASSERT_GE(a.page, 0);
  const AtlasGlyph& o = atlas.glyph(inst, t.glyphs[0].glyph, 24, 4);
  EXPECT_NEAR(o.src.size.x, a.src.size.x + 4.0f, 1.5f);
  EXPECT_NEAR(o.bearing.x, a.bearing.x - 2.0f, 1.0f);
  // Many sizes overflow one small page into more pages; glyphs never overlap.
  std::vector<Rect2> placed;
  for (int s = 10; s < 80; s += 3) {
    const AtlasGlyph& g = atlas.glyph(inst, t.glyphs[4].glyph, float(s));
    ASSERT_GE(g.page, 0);
    placed.push_back(Rect2(g.src.pos + glm::vec2(float(g.page) * 1000.0f, 0), g.src.size));
  }
  EXPECT_GT(atlas.page_count(), 1);
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(placed[i].intersects(placed[j])) << i << " " << j;
  // When every page is full the atlas starts again instead of dropping glyphs.
  GlyphAtlas tiny(64);
  for (int s = 8; s < 400 && tiny.resets() == 0; s += 1)
    (void)tiny.glyph(inst, t.glyphs[0].glyph, float(s) * 0.25f + 20);
  EXPECT_EQ(tiny.resets(), 1);
  EXPECT_EQ(tiny.page_count(), int(GlyphAtlas::MAX_PAGES));
  EXPECT_GE(tiny.glyph(inst, t.glyphs[1].glyph, 30).page, 0);
  // A glyph larger than a page cannot be placed: nothing to draw, and no endless restarts.
  EXPECT_EQ(tiny.glyph(inst, t.glyphs[0].glyph, 200).page, -1);
  EXPECT_EQ(tiny.resets(), 1);
  // A space has nothing to draw.
  ShapedText sp = font->shape(" ", 24);
  EXPECT_EQ(atlas.glyph(inst, sp.glyphs[0].glyph, 24).page, -1);
}

TEST_F(FontTest, LanguageReachesTheShaper) {
  // Shaping must not fail for any of the game's language codes, in either form.
  for (const char* lang : {"tr", "pt_BR", "zh_TW", "ja", "", "xx-invalid"}) {
    TextOptions o;
    o.language = lang;
    EXPECT_GT(font->measure("Fıstık", 20, o).x, 0.0f) << lang;
  }
  set_text_locale("tr");
  EXPECT_EQ(text_locale(), "tr");
  set_text_locale("");
  EXPECT_EQ(text_locale(), "en");
}

}  // namespace
}  // namespace eng

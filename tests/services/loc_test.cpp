// The text service: lookup order, translation files, language choice and switching,
// device locales, lower-casing, fonts and placeholder filling.
#include "services/loc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/res_path.h"
#include "state/bug_db.h"
#include "state/game_state.h"

using namespace glim;

namespace {

// Every call the service makes into its seams, in order.
struct Journal {
  // Shared by both fakes, so that the order between a font change and a save can be checked and
  // not just the fact of each.
  std::vector<std::string> calls;
};

// Stands in for the saved language; an empty string means no choice was made yet. Reading is not
// logged, writing is.
struct FakeSettings : LocSettings {
  Journal* journal;
  std::string saved;
  explicit FakeSettings(Journal* j, std::string s = "") : journal(j), saved(std::move(s)) {}
  std::string saved_lang() const override { return saved; }
  void save_lang(const std::string& code) override {
    saved = code;
    journal->calls.push_back("save " + code);
  }
};

struct FakeFonts : LocFonts {
  Journal* journal;
  // False plays a studio whose fonts are not there yet.
  bool ready = true;
  std::string base;
  std::vector<std::string> fallbacks;
  std::string locale;
  explicit FakeFonts(Journal* j) : journal(j) {}
  bool fonts_ready() const override { return ready; }
  std::string ui_font() const override { return "UI"; }
  // Keeps the latest fonts only; earlier calls remain visible in the journal.
  void set_fonts(const std::string& b, const std::vector<std::string>& f) override {
    base = b;
    fallbacks = f;
    journal->calls.push_back("fonts " + b);
  }
  // Leaves no journal entry, so the expected call lists name the font change but not the locale.
  void set_text_locale(const std::string& code) override { locale = code; }
};

// Expected fallback order: Japanese, Korean, Simplified, Traditional. When one of them becomes the
// base font it leaves the list and "UI" takes the first place.
const std::string JP = "assets/fonts/NotoSansJP-Subset.otf";
const std::string KR = "assets/fonts/NotoSansKR-Subset.otf";
const std::string SC = "assets/fonts/NotoSansSC-Subset.otf";
const std::string TC = "assets/fonts/NotoSansTC-Subset.otf";

// A resource folder of its own with a few translation files, set as the resource root.
class LocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    _root = std::string(home ? home : "/tmp") + "/loc_root";
    ASSERT_TRUE(eng::make_dirs(_root + "/translations"));
    // Five entries, one for each way a value can turn out: a normal text, an empty one, a key the
    // table lacks, a number and a null. The first three are kept, the last two dropped.
    write("translations/ja.json",
          R"({"play": "プレイ", "app_name": "", "only_in_file": "ファイル", "continue": 5,
              "settings": null})");
    // Valid JSON of the wrong shape.
    write("translations/ko.json", R"(["not", "an", "object"])");
    write("translations/fr.json", R"({"play": "Jouer", )");  // cut off
    // Lies one level above the translations folder. If a language code were used as a path, the
    // text LEAKED would turn up in a lookup.
    write("secret.json", R"({"play": "LEAKED"})");
    eng::set_resource_root(_root);
    // The lambda reads the member at the time of the call, so a test can change the locale
    // whenever it likes. It also captures this, which is why TearDown() has to take it out again.
    Loc::set_device_locale_source([this] { return device; });
  }
  void TearDown() override {
    // Resource root and locale source are shared by the whole process and would otherwise reach
    // into later tests.
    eng::set_resource_root("");
    Loc::set_device_locale_source(nullptr);
  }
  void write(const std::string& rel, const std::string& text) {
    // A fatal check inside a helper ends the helper only; SetUp() carries on after it.
    ASSERT_TRUE(eng::write_file_atomic(_root + "/" + rel, text));
  }

  std::string device = "en_US.UTF-8";
  Journal journal;

 private:
  std::string _root;
};

TEST_F(LocTest, LookupGoesFromTheLanguageToEnglishToTheKey) {
  Loc loc;
  EXPECT_EQ(loc.lang, "en");
  EXPECT_EQ(loc.t("play"), "Play");
  EXPECT_EQ(loc.t("no_such_key"), "no_such_key");

  loc.lang = "tr";
  // Assigning lang directly loads nothing, so the tests that bypass set_lang() call this
  // themselves.
  loc._load_extra();
  EXPECT_EQ(loc.t("play"), "Oyna");
  EXPECT_EQ(loc.t("no_such_key"), "no_such_key");

  loc.lang = "ja";
  loc._load_extra();
  EXPECT_EQ(loc.t("play"), "プレイ");
  EXPECT_EQ(loc.t("app_name"), "");              // an empty translation still wins
  EXPECT_EQ(loc.t("only_in_file"), "ファイル");  // a file key without a table row
  EXPECT_EQ(loc.t("continue"), "Continue");      // a number is no text: English
  EXPECT_EQ(loc.t("settings"), "Settings");      // null likewise
  EXPECT_EQ(loc.t("music"), "Music");            // missing from the file
  EXPECT_EQ(loc.t("no_such_key"), "no_such_key");
  // play, app_name and only_in_file; the number and the null were not taken over.
  EXPECT_EQ(loc.extra().size(), 3u);
}

// A file counts as a whole or not at all: fr.json breaks off after a complete "play" entry, and
// even that entry is not used.
TEST_F(LocTest, UnreadableTranslationsFallBackToEnglish) {
  Loc loc;
  for (const std::string code : {"ko", "fr", "de", "zz"}) {  // array, cut off, missing, unknown
    loc.lang = code;
    loc._load_extra();
    EXPECT_TRUE(loc.extra().empty()) << code;
    EXPECT_EQ(loc.t("play"), "Play") << code;
  }
}

TEST_F(LocTest, ACodeThatIsNoPlainNameReadsNoFile) {
  // The harness assigns --lang= straight to `lang`; it must not walk the file system.
  Loc loc;
  for (const std::string code : {"../secret", "ja/../../secret", "/etc/passwd", "ja.json", ""}) {
    loc.lang = code;
    loc._load_extra();
    EXPECT_TRUE(loc.extra().empty()) << code;
    EXPECT_EQ(loc.t("play"), "Play") << code;
  }
}

// A saved code wins if it is offered. "xx" is not, so the device decides, and a device language
// that is not offered ends in English.
TEST_F(LocTest, StartUsesTheSavedChoiceElseTheDevice) {
  struct Case {
    std::string saved, device, want;
  } cases[] = {
      {"fr", "de_DE", "fr"}, {"", "de_DE", "de"},   {"xx", "de_DE", "de"},
      {"", "sw_KE", "en"},   {"tr", "en_US", "tr"}, {"pt_BR", "ja_JP", "pt_BR"},
  };
  for (const auto& c : cases) {
    // Both fakes are declared before Loc, which holds pointers to them, and so are destroyed after
    // it.
    FakeSettings settings(&journal, c.saved);
    FakeFonts fonts(&journal);
    device = c.device;
    Loc loc(&settings, &fonts);
    int emitted = 0;
    loc.changed.connect(nullptr, [&] { ++emitted; });
    loc.start();
    EXPECT_EQ(loc.lang, c.want) << c.saved << " / " << c.device;
    EXPECT_EQ(emitted, 0);
  }
  // The journal runs across all the cases. Nothing is saved at start, so a player who has made no
  // choice keeps following the device.
  EXPECT_TRUE(journal.calls.empty()) << "start saved or touched fonts";
}

TEST_F(LocTest, SwitchingLoadsAppliesSavesThenTellsSubscribers) {
  FakeSettings settings(&journal);
  FakeFonts fonts(&journal);
  Loc loc(&settings, &fonts);
  loc.start();
  // Applies the first fonts beforehand and clears the log, so that what follows belongs to the
  // switch alone.
  loc.apply_font();
  journal.calls.clear();

  std::string seen_in_handler;
  // Looks a text up inside the handler: the new translation must already be loaded when
  // subscribers are told, since they redraw from it.
  loc.changed.connect(nullptr, [&] {
    journal.calls.push_back("changed");
    seen_in_handler = loc.t("play");
  });
  loc.set_lang("ja");
  EXPECT_EQ(loc.lang, "ja");
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"fonts " + JP, "save ja", "changed"}));
  EXPECT_EQ(seen_in_handler, "プレイ");
  EXPECT_EQ(settings.saved, "ja");

  // The same language again, or one not offered: nothing at all.
  journal.calls.clear();
  // Codes have to match exactly here. "pt" is a valid device locale and maps to pt_BR, but it is
  // not an offered language.
  for (const std::string code : {"ja", "xx", "pt", "", "../secret"}) loc.set_lang(code);
  EXPECT_EQ(loc.lang, "ja");
  EXPECT_TRUE(journal.calls.empty());

  // Back to a built-in language empties the translation.
  loc.set_lang("tr");
  // Otherwise entries of the Japanese file would go on covering the Turkish column.
  EXPECT_TRUE(loc.extra().empty());
  EXPECT_EQ(loc.t("play"), "Oyna");
}

// Both seams are optional. There is no de.json either, and a missing file does not prevent the
// switch.
TEST_F(LocTest, SwitchingWithoutSeamsStillSwitches) {
  Loc loc;
  int emitted = 0;
  loc.changed.connect(nullptr, [&] { ++emitted; });
  loc.set_lang("de");
  EXPECT_EQ(loc.lang, "de");
  EXPECT_EQ(emitted, 1);
}

// Everything from "." or "@" on is dropped, and "-" counts as "_". For Chinese a script beats the
// region: zh-Hant-CN gives zh_TW although CN alone gives zh_CN. Without a script, TW, HK and MO
// mean Traditional. "zh_HK.Big5@x" is thus cut to zh_HK and becomes zh_TW. Older or related codes
// are translated (in to id, no and nn to nb), and what remains unknown becomes English.
TEST_F(LocTest, DeviceLocalesMapOntoTheOfferedLanguages) {
  struct Case {
    std::string locale, want;
  } cases[] = {
      {"pt_PT", "pt_BR"},
      {"pt", "pt_BR"},
      {"pt_BR@euro", "pt_BR"},
      {"nn_NO", "nb"},
      {"no", "nb"},
      {"nb_NO.UTF-8", "nb"},
      {"in_ID", "id"},
      {"id_ID", "id"},
      {"zh_TW", "zh_TW"},
      {"zh_HK", "zh_TW"},
      {"zh_MO", "zh_TW"},
      {"zh_TW.UTF-8", "zh_TW"},
      {"zh_HK.Big5@x", "zh_TW"},
      {"zh_Hant_SG", "zh_TW"},
      {"zh-Hant-CN", "zh_TW"},
      {"zh_Hans_SG", "zh_CN"},
      {"zh_SG", "zh_CN"},
      {"zh", "zh_CN"},
      {"zh_CN.GB18030", "zh_CN"},
      {"de_AT", "de"},
      {"tr_TR.UTF-8", "tr"},
      {"en_GB", "en"},
      {"fr_CA@euro", "fr"},
      {"ja_JP", "ja"},
      {"C", "en"},
      {"C.UTF-8", "en"},
      {"POSIX", "en"},
      {"sw_KE", "en"},
      {"", "en"},
      {"ko_KR.eucKR", "ko"},
  };
  for (const auto& c : cases) EXPECT_EQ(Loc::language_for_locale(c.locale), c.want) << c.locale;

  device = "zh_HK.UTF-8";
  EXPECT_EQ(Loc::device_language(), "zh_TW");
}

// German nouns keep their capital inside a sentence, so the text is returned unchanged. The other
// rows show that accented and Cyrillic letters are lowered too, not just ASCII.
TEST_F(LocTest, LowerLeavesGermanAloneAndLowersEverythingElse) {
  Loc loc;
  struct Case {
    std::string lang, in, want;
  } cases[] = {
      {"de", "Hirschkäfer", "Hirschkäfer"},     {"en", "Stag Beetle", "stag beetle"},
      {"tr", "GEYİK BÖCEĞİ", "geyik böceği"},  // İ loses its dot, no Turkish rule
      {"tr", "KIRLANGIÇ", "kirlangiç"},        // so I becomes a dotted i
      {"ru", "Божья Коровка", "божья коровка"}, {"fr", "Éphémère", "éphémère"},
  };
  for (const auto& c : cases) {
    loc.lang = c.lang;
    EXPECT_EQ(loc.lower(c.in), c.want) << c.lang << " " << c.in;
  }
}

TEST_F(LocTest, FontsFollowTheLanguageOncePerLanguage) {
  FakeSettings settings(&journal);
  FakeFonts fonts(&journal);
  fonts.ready = false;
  Loc loc(&settings, &fonts);
  loc.start();
  loc.apply_font();  // the studio has no fonts yet
  // "-" stands for no fonts applied yet. The early call must not record the language, or the call
  // after the fonts arrive would find nothing to do.
  EXPECT_EQ(loc.font_lang(), "-");
  EXPECT_TRUE(journal.calls.empty());

  fonts.ready = true;
  loc.apply_font();
  EXPECT_EQ(fonts.base, "UI");
  EXPECT_EQ(fonts.fallbacks, (std::vector<std::string>{JP, KR, SC, TC}));
  EXPECT_EQ(fonts.locale, "en");

  loc.set_lang("ko");
  // The language's own font becomes the base, so that characters shared between the CJK fonts are
  // drawn in the local shape.
  EXPECT_EQ(fonts.base, KR);
  EXPECT_EQ(fonts.fallbacks, (std::vector<std::string>{"UI", JP, SC, TC}));
  EXPECT_EQ(fonts.locale, "ko");

  journal.calls.clear();
  loc.apply_font();  // same language: nothing to do
  EXPECT_TRUE(journal.calls.empty());

  loc.set_lang("en");
  EXPECT_EQ(fonts.base, "UI");
  EXPECT_EQ(fonts.fallbacks, (std::vector<std::string>{JP, KR, SC, TC}));

  // A harness code outside the list: Latin font with every CJK fallback, English names.
  loc.lang = "xx";
  loc._load_extra();
  loc.apply_font();
  EXPECT_EQ(fonts.base, "UI");
  EXPECT_EQ(fonts.fallbacks.size(), 4u);
  EXPECT_EQ(loc.language_name(), "English");
  EXPECT_EQ(loc.t("play"), "Play");
}

// Without an argument the current language is named; a code outside the list gives "English".
TEST_F(LocTest, LanguageNamesAreEndonyms) {
  Loc loc;
  loc.lang = "zh_TW";
  EXPECT_EQ(loc.language_name(), "繁體中文");
  EXPECT_EQ(loc.language_name("tr"), "Türkçe");
  EXPECT_EQ(loc.language_name("pt_BR"), "Português (Brasil)");
  EXPECT_EQ(loc.language_name("xx"), "English");
  for (const auto code : Loc::LANGUAGES) EXPECT_NE(loc.language_name(code), "") << code;
}

TEST_F(LocTest, TheChoiceIsSavedWithTheGameAndWinsOverTheDeviceLater) {
  const char* home = std::getenv("HOME");
  const std::string dir = std::string(home ? home : "/tmp") + "/loc_game";
  Seams seams;
  seams.paths.data_dir = dir + "/data";
  seams.paths.os_data_dir = dir + "/os";
  seams.paths.mobile = true;
  ASSERT_TRUE(eng::make_dirs(seams.paths.data_dir));
  // Removes what an earlier run saved, so that the first game really starts without a language.
  ASSERT_TRUE(eng::remove_file(seams.paths.data_dir + "/save.json"));
  {
    // The inner scope ends the first game before the second opens the same folder; the choice can
    // then only arrive through the save file.
    GameState gs(seams);
    gs.start();
    GameStateLangSettings settings(gs);
    Loc loc(&settings);
    device = "de_DE.UTF-8";
    loc.start();
    EXPECT_EQ(loc.lang, "de");  // a new game follows the device
    // Following the device is not stored as a choice.
    EXPECT_EQ(gs.data.lang, "");
    loc.set_lang("fr");
    EXPECT_EQ(gs.data.lang, "fr");
  }
  GameState gs(seams);
  gs.start();
  GameStateLangSettings settings(gs);
  Loc loc(&settings);
  // A different device language from before, so "fr" cannot be explained by the locale.
  device = "ja_JP";
  loc.start();
  EXPECT_EQ(loc.lang, "fr");
}

// The butterfly larva and the adult snail have rows of their own, the ladybug larva uses the
// general one. The source refers to loc instead of copying it, so the later change of lang shows
// through it.
TEST_F(LocTest, TheRulesFindSpeciesStageRowsThroughTheTextSeam) {
  Loc loc;
  const LocTextSource text(loc);
  EXPECT_EQ(BugDB::stage_key("butterfly", Stage::larva, &text), "st_butterfly_larva");
  EXPECT_EQ(BugDB::stage_key("ladybug", Stage::larva, &text), "st_larva");
  EXPECT_EQ(BugDB::stage_key("snail", Stage::adult, &text), "st_snail_adult");
  loc.lang = "tr";
  EXPECT_EQ(text.t("st_snail_adult"), "Yetişkin");
  EXPECT_EQ(text.language(), "tr");
}

// Values are used from left to right, and their type need not match the placeholder. "%%%d" with
// 87 is read as "%%", giving "%", and then "%d", giving "%87". A placeholder without a value and a
// percent sign that begins no known placeholder stay as written.
TEST(LocFormat, FillsPlaceholdersInOrderAndSurvivesBadInput) {
  struct Case {
    std::string text;
    std::vector<FormatArg> args;
    std::string want;
  } cases[] = {
      {"%d/%d bugs", {3, 6}, "3/6 bugs"},
      {"%s grew: %s", {"Ant", "pupa"}, "Ant grew: pupa"},
      {"%d%% clean", {87}, "87% clean"},
      {"%%%d temiz", {87}, "%87 temiz"},
      {"Ideal: %d–%d%% RH · %d–%d°C", {45, 70, 18, 26}, "Ideal: 45–70% RH · 18–26°C"},
      {"Sold: +%d coins", {-5}, "Sold: +-5 coins"},
      {"%s grew: %s", {"Ant"}, "Ant grew: %s"},  // too few values
      {"Close", {1, "x"}, "Close"},              // a bare key with values
      {"Keep humidity at 50-75% for a while", {}, "Keep humidity at 50-75% for a while"},
      {"100%", {1}, "100%"},
      {"%x %", {1}, "%x %"},
      {"Version %s", {42}, "Version 42"},    // a number into %s
      {"%d coins", {"many"}, "many coins"},  // a text into %d
      {"%s", {std::string("ü")}, "ü"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    std::string got;
    // The values are passed as a braced list whose length is fixed at compile time, so each count
    // needs its own call.
    switch (c.args.size()) {
      case 0:
        got = Loc::format(c.text, {});
        break;
      case 1:
        got = Loc::format(c.text, {c.args[0]});
        break;
      case 2:
        got = Loc::format(c.text, {c.args[0], c.args[1]});
        break;
      // Takes exactly four values. A new row has to have none, one, two or four, or a branch must
      // be added here.
      default:
        got = Loc::format(c.text, {c.args[0], c.args[1], c.args[2], c.args[3]});
        break;
    }
    EXPECT_EQ(got, c.want) << c.text;
  }
}

}  // namespace

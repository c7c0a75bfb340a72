// Texts and languages: the current language, the built-in Turkish and English table,
// the translation files of the other languages, lower-casing of names inside sentences,
// the language names in their own scripts, and the interface fonts per language.
//
//   Loc loc(&settings, &fonts);   // both seams are optional
//   loc.start();                  // saved choice, else the device language
//   label = Loc::format(loc.t("bugs_n"), {3, 6});                       // "3/6 bugs"
//   toast = Loc::format(loc.t("culture_fed"), {loc.lower(loc.t("aphids"))});
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/text_format.h"
#include "state/seams.h"

namespace glim {

class GameState;

// Where the player's language choice lives (the save data's `lang`).
class LocSettings {
 public:
  virtual ~LocSettings() = default;
  // The stored choice; "" when the player never picked one.
  virtual std::string saved_lang() const = 0;
  // Stores the choice and saves the game.
  virtual void save_lang(const std::string& code) = 0;
};

// The three interface fonts of the art studio (regular, semibold, bold) and the
// platform's text locale, as Loc adjusts them to the current language.
class LocFonts {
 public:
  virtual ~LocFonts() = default;
  // True once the studio's regular font exists.
  virtual bool fonts_ready() const = 0;
  // Resource path of the Latin interface font.
  virtual std::string ui_font() const = 0;
  // Gives the three fonts this base font and fallback list; each keeps its own weight.
  virtual void set_fonts(const std::string& base, const std::vector<std::string>& fallbacks) = 0;
  // The locale that text layout uses for line breaking and shaping.
  virtual void set_text_locale(const std::string& code) = 0;
};

// One row of the built-in table. Every shipped row has both languages; a row without
// one of them falls back to its English text.
struct TextRow {
  std::optional<std::string> tr;
  std::optional<std::string> en;
};

// Hash and equality that let the text maps be searched with a string_view.
struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextTable = std::unordered_map<std::string, TextRow, TextKeyHash, std::equal_to<>>;
using TextMap = std::unordered_map<std::string, std::string, TextKeyHash, std::equal_to<>>;

using FormatArg = eng::FormatArg;

class Loc : public eng::Trackable {
 public:
  // The supported languages, in the order of the language picker.
  static constexpr std::array<std::string_view, 19> LANGUAGES = {
      "en", "de", "fr", "es", "pt_BR", "it",    "ru",    "nl", "pl", "sv",
      "da", "nb", "fi", "ja", "ko",    "zh_CN", "zh_TW", "id", "tr"};
  // Each language's name in its own language.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> LANGUAGE_NAMES = {{
      {"en", "English"},
      {"de", "Deutsch"},
      {"fr", "Français"},
      {"es", "Español"},
      {"pt_BR", "Português (Brasil)"},
      {"it", "Italiano"},
      {"ru", "Русский"},
      {"nl", "Nederlands"},
      {"pl", "Polski"},
      {"sv", "Svenska"},
      {"da", "Dansk"},
      {"nb", "Norsk"},
      {"fi", "Suomi"},
      {"ja", "日本語"},
      {"ko", "한국어"},
      {"zh_CN", "简体中文"},
      {"zh_TW", "繁體中文"},
      {"id", "Bahasa Indonesia"},
      {"tr", "Türkçe"},
  }};
  // The languages that need a font of their own; this order is also the fallback order.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> CJK_FONTS = {{
      {"ja", "assets/fonts/NotoSansJP-Subset.otf"},
      {"ko", "assets/fonts/NotoSansKR-Subset.otf"},
      {"zh_CN", "assets/fonts/NotoSansSC-Subset.otf"},
      {"zh_TW", "assets/fonts/NotoSansTC-Subset.otf"},
  }};

  // The built-in text table, parsed once from the table embedded at build time.
  static const TextTable& STRINGS();

  // Neither seam is owned; either may be null (no saving, no fonts).
  explicit Loc(LocSettings* settings = nullptr, LocFonts* fonts = nullptr);

  // Start-up choice: the saved language when it is a listed one, else the device
  // language; loads its translation. Saves nothing, emits nothing, touches no font.
  void start();

  // The key's text in the current language: the translation file, then English, then
  // the key itself. Fills no placeholders.
  std::string t(std::string_view key) const;
  // Lower-cases a name put inside a sentence; unchanged in German.
  std::string lower(std::string_view s) const;
  // The language's own name; of the current language for ""; "English" for an unknown code.
  std::string language_name(std::string_view code = "") const;
  // Switches language: loads it, adjusts the fonts, saves the choice, emits `changed`.
  // The current language or an unlisted code changes nothing.
  void set_lang(const std::string& code);
  // Reloads `_extra` for the current `lang`.
  void _load_extra();
  // Adjusts the interface fonts to the current language, once per language.
  void apply_font();

  // The device's language mapped onto LANGUAGES ("en" when it is not listed).
  static std::string device_language();
  // The same mapping for a given locale text ("pt_PT", "zh_TW.UTF-8", "C", ...).
  static std::string language_for_locale(std::string_view locale);
  // Where device_language() reads the locale; by default the environment
  // (LC_ALL, LC_MESSAGES, LANG). The platform layer or a test may replace it.
  static void set_device_locale_source(std::function<std::string()> source);

  // printf-style filling: "%s" takes a text, "%d" a whole number, "%%" is a percent
  // sign, in order. A placeholder without a value stays as written, surplus values are
  // dropped, and a "%" before anything else is kept as it is.
  static std::string format(std::string_view text, std::initializer_list<FormatArg> args);

  static bool is_language(std::string_view code);
  // Folder the game's resources are read from: $GLIM_ROOT, else the build's source
  // folder, else the working folder.
  static std::string resource_root();

  // The running text service for code that has no reference to it; null when none.
  static Loc* global();
  static void set_global(Loc* loc);

  eng::Signal<> changed;
  // Current language code; "en" until start().
  std::string lang = "en";

  const TextMap& extra() const { return _extra; }
  const std::string& font_lang() const { return _font_lang; }

 private:
  LocSettings* _settings;
  LocFonts* _fonts;
  TextMap _extra;
  std::string _font_lang = "-";
};

// The save data's `lang` of a game model as Loc's settings: a switch writes the key and
// saves the game (which also replans the reminders in the new language).
class GameStateLangSettings : public LocSettings {
 public:
  explicit GameStateLangSettings(GameState& gs) : _gs(gs) {}
  std::string saved_lang() const override;
  void save_lang(const std::string& code) override;

 private:
  GameState& _gs;
};

// Loc as the text seam of the game rules (goal lines, payout news, stage keys). Made without
// a Loc it answers with the keys themselves until attach() gives it one (the game model
// starts before the text service, which reads its saved language from the model).
class LocTextSource : public TextSource {
 public:
  LocTextSource() = default;
  explicit LocTextSource(const Loc& loc) : _loc(&loc) {}
  void attach(const Loc* loc) { _loc = loc; }
  bool running() const override { return _loc != nullptr; }
  std::string t(std::string_view key) const override {
    return _loc ? _loc->t(key) : std::string(key);
  }
  std::string lower(std::string_view text) const override {
    return _loc ? _loc->lower(text) : std::string(text);
  }
  bool has_builtin(std::string_view key) const override {
    return Loc::STRINGS().find(key) != Loc::STRINGS().end();
  }
  std::string language() const override { return _loc ? _loc->lang : std::string(); }

 private:
  const Loc* _loc = nullptr;
};

}  // namespace glim

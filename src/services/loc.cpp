/*
 * Turns text keys into strings of the current language and keeps the fonts and the saved choice in
 * step with it. English and Turkish come from a table parsed once from embedded JSON; other
 * languages are read from a JSON file into `_extra`, which start() and set_lang() refill after
 * they set `lang`. Code that writes `lang` directly has to call _load_extra() itself, or t() keeps
 * searching the old map. Device locales are mapped to a listed code, with English as the last
 * resort.
 */
#include "services/loc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/text/case_map.h"
#include "state/game_state.h"

// The text table as it is embedded at build time (strings_table.json).
std::string_view loc_builtin_table_json();

namespace glim {

namespace {

Loc* g_loc = nullptr;

// The function-local static is built on first use, so a source can be installed even during static
// initialisation.
std::function<std::string()>& locale_source() {
  static std::function<std::string()> source;
  return source;
}

// The locale the environment names, as a C program would pick it for messages.
std::string environment_locale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset: LC_ALL="" with LANG="de_DE.UTF-8" gives the LANG value.
    if (v && *v) return v;
  }
  return "";
}

TextTable parse_table() {
  TextTable table;
  bool ok = false;
  const eng::Json doc = eng::json_parse(loc_builtin_table_json(), &ok);
  if (!ok || !doc.is_object()) {
    eng::log_error("[Loc] built-in text table does not parse");
    return table;
  }
  table.reserve(doc.size());
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // A missing or non-string text leaves its optional empty, which t() tells apart from a text
    // that is present but "".
    TextRow row;
    if (const eng::Json* tr = eng::json_find(it.value(), "tr"); tr && tr->is_string())
      row.tr = tr->get<std::string>();
    if (const eng::Json* en = eng::json_find(it.value(), "en"); en && en->is_string())
      row.en = en->get<std::string>();
    table.emplace(it.key(), std::move(row));
  }
  return table;
}

// A language code is used in a file path, so only letters, digits and "_" pass.
bool is_safe_code(std::string_view code) {
  if (code.empty()) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string_view cjk_font(std::string_view code) {
  for (const auto& [c, path] : Loc::CJK_FONTS)
    if (c == code) return path;
  return {};
}

bool ends_with(std::string_view s, std::string_view tail) {
  // The size test comes first because the unsigned subtraction would wrap for a tail longer than
  // the text.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

const TextTable& Loc::STRINGS() {
  // A failed parse is kept as well: the table then stays empty for the whole run and is not parsed
  // again.
  static const TextTable table = parse_table();
  return table;
}

Loc::Loc(LocSettings* settings, LocFonts* fonts) : _settings(settings), _fonts(fonts) {}

void Loc::start() {
  const std::string saved = _settings ? _settings->saved_lang() : std::string();
  lang = is_language(saved) ? saved : device_language();
  _load_extra();
}

std::string Loc::t(std::string_view key) const {
  const TextTable& table = STRINGS();
  const auto row = table.find(key);
  if (lang == "en" || lang == "tr") {
    if (row == table.end()) return std::string(key);
    // A Turkish row without its own text goes on to the English one, and a row with neither gives
    // the key.
    const std::optional<std::string>& own = lang == "tr" ? row->second.tr : row->second.en;
    if (own) return *own;
    if (row->second.en) return *row->second.en;
    return std::string(key);
  }
  if (const auto it = _extra.find(key); it != _extra.end()) return it->second;
  if (row != table.end() && row->second.en) return *row->second.en;
  return std::string(key);
}

std::string Loc::lower(std::string_view s) const {
  // German nouns keep their capital letter inside a sentence.
  if (lang == "de") return std::string(s);
  // The language-independent rule, also in Turkish: the table's names avoid I and İ.
  return eng::to_lower(s);
}

std::string Loc::language_name(std::string_view code) const {
  const std::string_view want = code.empty() ? std::string_view(lang) : code;
  for (const auto& [c, name] : LANGUAGE_NAMES)
    if (c == want) return std::string(name);
  return "English";
}

void Loc::set_lang(const std::string& code) {
  if (code == lang || !is_language(code)) return;
  // The new code is stored first because _load_extra() and apply_font() both read `lang`. The
  // signal goes out last, so listeners that call t() get the new texts.
  lang = code;
  _load_extra();
  apply_font();
  if (_settings) _settings->save_lang(code);
  changed.emit();
}

void Loc::_load_extra() {
  // Clearing before the early returns means a missing or broken file leads to English texts, not
  // to those of the previous language.
  _extra.clear();
  if (lang == "en" || lang == "tr") return;
  // The harness can put any text into `lang`; such a value names no file of ours.
  if (!is_safe_code(lang)) return;
  const std::string path = eng::path_join(resource_root(), "translations/" + lang + ".json");
  if (!eng::file_exists(path)) return;
  const std::optional<std::string> text = eng::read_file(path);
  if (!text) return;
  bool ok = false;
  const eng::Json doc = eng::json_parse(*text, &ok);
  if (!ok || !doc.is_object()) {
    eng::log_error("[Loc] " + path + " is not a JSON object; English texts are used");
    return;
  }
  _extra.reserve(doc.size());
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.value().is_string()) _extra.emplace(it.key(), it.value().get<std::string>());
}

void Loc::apply_font() {
  // `_font_lang` starts as "-", which matches no listed language, so the first call gets through.
  // While the fonts are not ready nothing is recorded, and a later call can still do the work.
  if (!_fonts || !_fonts->fonts_ready() || _font_lang == lang) return;
  _font_lang = lang;
  const std::string_view own = cjk_font(lang);
  // For "ja" the Japanese font is the base, followed by the interface font, then ko, zh_CN and
  // zh_TW. For "de" the interface font is the base and all four CJK fonts follow.
  const std::string base = own.empty() ? _fonts->ui_font() : std::string(own);
  std::vector<std::string> fallbacks;
  if (!own.empty()) fallbacks.push_back(_fonts->ui_font());
  for (const auto& [code, path] : CJK_FONTS)
    if (code != lang) fallbacks.emplace_back(path);
  _fonts->set_fonts(base, fallbacks);
  _fonts->set_text_locale(lang);
}

std::string Loc::device_language() {
  const auto& source = locale_source();
  return language_for_locale(source ? source() : environment_locale());
}

void Loc::set_device_locale_source(std::function<std::string()> source) {
  locale_source() = std::move(source);
}

std::string Loc::language_for_locale(std::string_view locale) {
  // Linux hands out "zh_TW.UTF-8" or "pt_BR@euro": drop the codeset and the modifier.
  std::string full(locale.substr(0, std::min(locale.find('.'), locale.find('@'))));
  std::replace(full.begin(), full.end(), '-', '_');
  // "C.UTF-8" also ends here, since its codeset has been cut off.
  if (full == "C" || full == "POSIX") return "en";
  std::string part = full.substr(0, full.find('_'));
  // The cast to unsigned char matters: tolower() is undefined for negative values other than EOF.
  std::transform(part.begin(), part.end(), part.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string code = part;
  if (part == "pt") {
    code = "pt_BR";
  } else if (part == "no" || part == "nn") {
    code = "nb";
  } else if (part == "in") {
    code = "id";
  } else if (part == "zh") {
    // Script or region decides: "zh-Hant" and "zh_HK" give zh_TW, while "zh_SG" and plain "zh"
    // give zh_CN.
    const bool traditional = full.find("Hant") != std::string::npos || ends_with(full, "_TW") ||
                             ends_with(full, "_HK") || ends_with(full, "_MO");
    code = traditional ? "zh_TW" : "zh_CN";
  }
  return is_language(code) ? code : "en";
}

std::string Loc::format(std::string_view text, std::initializer_list<FormatArg> args) {
  return eng::format_text(text, args);
}

bool Loc::is_language(std::string_view code) {
  return std::find(LANGUAGES.begin(), LANGUAGES.end(), code) != LANGUAGES.end();
}

std::string Loc::resource_root() {
  return eng::resource_root();
}

Loc* Loc::global() {
  return g_loc;
}

void Loc::set_global(Loc* loc) {
  // Only the pointer is stored, so the object must stay alive until another one or null is set.
  g_loc = loc;
}

std::string GameStateLangSettings::saved_lang() const {
  return _gs.data.lang;
}

void GameStateLangSettings::save_lang(const std::string& code) {
  _gs.data.lang = code;
  (void)_gs.save();  // a failed save has logged its own line
}

}  // namespace glim

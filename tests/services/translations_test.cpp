// Every translation file against the built-in table, and every character the game can show
// in a language against the fonts that language draws with.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/utf8.h"
#include "services/loc.h"
#include "text_check.h"

using namespace glim;

namespace {

std::string root_path(std::string_view rel) {
  return eng::path_join(Loc::resource_root(), std::string(rel));
}

bool is_cjk(std::string_view lang) {
  for (const auto& [code, path] : Loc::CJK_FONTS)
    if (code == lang) return true;
  return false;
}

std::vector<std::string> translated_languages() {
  std::vector<std::string> out;
  for (std::string_view code : Loc::LANGUAGES)
    if (code != "en" && code != "tr") out.emplace_back(code);
  return out;
}

// The file as key -> text; faults (not an object, a value that is not text) go to `faults`.
std::map<std::string, std::string> load_translation(const std::string& lang,
                                                    std::vector<std::string>& faults) {
  std::map<std::string, std::string> texts;
  const auto raw = eng::read_file(root_path("translations/" + lang + ".json"));
  if (!raw) {
    faults.push_back("file missing");
    return texts;
  }
  bool ok = false;
  const eng::Json doc = eng::json_parse(*raw, &ok);
  if (!ok || !doc.is_object()) {
    faults.push_back("not a JSON object");
    return texts;
  }
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      faults.push_back(key + ": not a text");
      continue;
    }
    texts[key] = value.get<std::string>();
  }
  return texts;
}

class TranslationFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(TranslationFiles, MatchTheTableKeyForKey) {
  std::vector<std::string> faults;
  const auto texts = load_translation(GetParam(), faults);
  for (const auto& [key, row] : Loc::STRINGS())
    if (!texts.count(key)) faults.push_back(key + ": missing");
  for (const std::string& f : check_texts(texts)) faults.push_back(f);
  EXPECT_EQ(texts.size(), Loc::STRINGS().size());
  for (const std::string& f : faults) ADD_FAILURE() << GetParam() << " " << f;
}

// A small FreeType chain: the first face that maps a character draws it.
class FontChain {
 public:
  FontChain() { FT_Init_FreeType(&_lib); }
  ~FontChain() {
    for (FT_Face f : _faces) FT_Done_Face(f);
    FT_Done_FreeType(_lib);
  }
  bool add(const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(_lib, path.c_str(), 0, &face) != 0) return false;
    _faces.push_back(face);
    return true;
  }
  bool covers(char32_t c) const {
    for (FT_Face f : _faces)
      if (FT_Get_Char_Index(f, c) != 0) return true;
    return false;
  }

 private:
  FT_Library _lib = nullptr;
  std::vector<FT_Face> _faces;
};

// The order the game shapes a language's text with: its own CJK subset first for the CJK
// languages, otherwise the interface font and then every CJK subset.
std::vector<std::string> chain_for(const std::string& lang) {
  std::vector<std::string> paths;
  if (is_cjk(lang)) {
    for (const auto& [code, path] : Loc::CJK_FONTS)
      if (code == lang) paths.push_back(root_path(path));
    paths.push_back(root_path("assets/fonts/OpenSans.ttf"));
  } else {
    paths.push_back(root_path("assets/fonts/OpenSans.ttf"));
  }
  for (const auto& [code, path] : Loc::CJK_FONTS)
    if (code != lang) paths.push_back(root_path(path));
  return paths;
}

TEST_P(TranslationFiles, EveryCharacterHasAGlyph) {
  const std::string lang = GetParam();
  FontChain chain;
  for (const std::string& path : chain_for(lang)) ASSERT_TRUE(chain.add(path)) << path;

  std::vector<std::string> faults;
  std::set<char32_t> missing;
  auto check = [&](const std::string& text) {
    for (char32_t c : eng::utf8_decode(text))
      if (c >= 0x20 && !chain.covers(c)) missing.insert(c);
  };
  for (const auto& [key, text] : load_translation(lang, faults)) check(text);
  for (const auto& [code, name] : Loc::LANGUAGE_NAMES) check(std::string(name));
  for (char32_t c : missing)
    ADD_FAILURE() << lang << ": no glyph for U+" << std::hex << static_cast<uint32_t>(c);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, TranslationFiles,
                         ::testing::ValuesIn(translated_languages()),
                         [](const auto& info) { return info.param; });

TEST(BuiltInTable, EveryCharacterHasAGlyphInTheInterfaceFont) {
  // Turkish and English draw with the interface font first, like the other Latin languages.
  FontChain chain;
  for (const std::string& path : chain_for("en")) ASSERT_TRUE(chain.add(path)) << path;
  std::set<char32_t> missing;
  for (const auto& [key, row] : Loc::STRINGS())
    for (const auto* text : {row.tr ? &*row.tr : nullptr, row.en ? &*row.en : nullptr})
      if (text)
        for (char32_t c : eng::utf8_decode(*text))
          if (c >= 0x20 && !chain.covers(c)) missing.insert(c);
  for (char32_t c : missing)
    ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<uint32_t>(c);
}

// The bytes of every string literal in C++ source text, one literal per line: comments,
// character literals and code are skipped, escapes are resolved (\u, \U, \x, octal).
std::string string_literals(std::string_view src) {
  std::string out;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  size_t i = 0;
  const size_t n = src.size();
  while (i < n) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string_view::npos) break;
      i += 2;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
      // Raw string: R"delim( ... )delim"
      const size_t open = src.find('(', i + 2);
      if (open == std::string_view::npos) break;
      const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
      const size_t end = src.find(close, open + 1);
      if (end == std::string_view::npos) break;
      out.append(src.substr(open + 1, end - open - 1));
      out += '\n';
      i = end + close.size();
    } else if (c == '\'' && !(i > 0 && (std::isalnum(static_cast<unsigned char>(src[i - 1]))))) {
      // A character literal (a digit separator such as 1'000 is left alone).
      for (++i; i < n && src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
      ++i;
    } else if (c == '"') {
      for (++i; i < n && src[i] != '"'; ++i) {
        if (src[i] != '\\' || i + 1 >= n) {
          out += src[i];
          continue;
        }
        const char e = src[++i];
        if (e == 'u' || e == 'U') {
          const int digits = e == 'u' ? 4 : 8;
          char32_t cp = 0;
          for (int d = 0; d < digits && i + 1 < n && hex(src[i + 1]) >= 0; ++d)
            cp = cp * 16 + char32_t(hex(src[++i]));
          out += eng::utf8_encode(std::u32string(1, cp));
        } else if (e == 'x') {
          int v = 0;
          while (i + 1 < n && hex(src[i + 1]) >= 0) v = v * 16 + hex(src[++i]);
          out += char(v & 0xFF);
        } else if (e >= '0' && e <= '7') {
          int v = e - '0';
          for (int d = 0; d < 2 && i + 1 < n && src[i + 1] >= '0' && src[i + 1] <= '7'; ++d)
            v = v * 8 + (src[++i] - '0');
          out += char(v & 0xFF);
        } else {
          out += ' ';  // \n, \t, \" and the like: nothing the fonts need to draw
        }
      }
      out += '\n';
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

TEST(InsertedText, LiteralScannerFindsTextInStringsOnly) {
  struct Case {
    const char* source;
    const char* literals;
  };
  const Case cases[] = {
      {"auto s = \"Field \xe2\x98\x85\"; // \u2606 in a comment", "Field \u2605\n"},
      {"/* \"no\" */ f('\"', \"a\\u2606b\");", "a\u2606b\n"},
      {"int n = 1'000; g(\"x\\\"y\", R\"(r\u00b7w)\");", "x y\nr\u00b7w\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(string_literals(c.source), c.literals) << c.source;
}

TEST(InsertedText, EveryMarkTheCodeAddsHasAGlyphInEveryLanguage) {
  // Texts are not only table rows: the interface fills rows with stars for a photo's rating
  // and a favourite food, and joins parts with separators. Those marks, and every character
  // in a string literal of the game's own code, must draw in every language's font chain.
  std::set<char32_t> inserted;
  for (char32_t c : std::u32string(U"\u2605\u2606\u00b7\u00d7"))  // ★ ☆ · ×
    inserted.insert(c);
  const std::filesystem::path src = root_path("src");
  ASSERT_TRUE(std::filesystem::is_directory(src)) << src;
  // Sources whose literals are only compared with what the system reports and never drawn:
  // the time-zone names of the usage region rule.
  const std::set<std::string> never_drawn = {"services/analytics.h"};
  int files = 0;
  for (const char* layer : {"state", "services", "art", "interface", "desk", "garden"}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(src / layer, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string ext = it->path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      if (never_drawn.count(it->path().lexically_relative(src).generic_string())) continue;
      const auto text = eng::read_file(it->path().string());
      ASSERT_TRUE(text) << it->path();
      ++files;
      for (char32_t c : eng::utf8_decode(string_literals(*text)))
        if (c > 0x7E) inserted.insert(c);
    }
  }
  EXPECT_GT(files, 10);  // the sources were really read

  for (std::string_view lang : Loc::LANGUAGES) {
    FontChain chain;
    for (const std::string& path : chain_for(std::string(lang)))
      ASSERT_TRUE(chain.add(path)) << path;
    for (char32_t c : inserted)
      EXPECT_TRUE(chain.covers(c))
          << lang << ": no glyph for U+" << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(CjkSubsets, StaySmall) {
  uintmax_t total = 0;
  for (const auto& [code, path] : Loc::CJK_FONTS) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(root_path(path), ec);
    ASSERT_FALSE(ec) << path;
    total += size;
  }
  EXPECT_LT(total, 3u * 1024 * 1024);
}

}  // namespace

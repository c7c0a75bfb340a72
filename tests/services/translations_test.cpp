// Every translation file against the built-in table, and every character the game can show
// in a language against the fonts that language draws with.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/utf8.h"
#include "services/loc.h"
#include "text_check.h"

using namespace glim;

namespace {

std::string root_path(std::string_view rel) { return eng::path_join(Loc::resource_root(), std::string(rel)); }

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
  for (char32_t c : missing) ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<uint32_t>(c);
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

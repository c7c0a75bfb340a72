// Does: names the font files the text and canvas tests use: DejaVu Sans (fonts-dejavu-core, which
//   scripts/setup.sh installs), the game's own fonts in assets/fonts and the small test fonts in
//   tests/engine/text/data (made by make_test_fonts.py).
// Does not: open any other system font; the tests must run on a machine set up by scripts/setup.sh.
// Needs: nothing; GLIM_ROOT (set by ctest) or the build's source folder to find the repository.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/text/font.h"

namespace eng::test {

inline const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline std::string repo_path(const std::string& relative) {
  const char* root = std::getenv("GLIM_ROOT");
  return std::string(root ? root : GLIM_ROOT_DIR) + "/" + relative;
}

inline std::string data_path(const std::string& name) {
  return repo_path("tests/engine/text/data/" + name);
}
inline std::string game_font(const std::string& name) {
  return repo_path("assets/fonts/" + name);
}

// The game's Japanese subset: kana, the kanji of our texts and ASCII (its CJK face of choice).
inline std::string cjk_font() {
  return game_font("NotoSansJP-Subset.otf");
}
// A collection of two faces: 0 holds only "日本", 1 only "한국".
inline std::string cjk_collection() {
  return data_path("cjk_pair.ttc");
}

// Fails the calling test with the file's name when a fixture file is missing, so a test stops with
// a message rather than using a null font. Use as ASSERT_TRUE(test::have_file(path)).
inline ::testing::AssertionResult have_file(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "test font missing: " << path;
}

// DejaVu Sans: 2048 units per em, ascender 1901, descender -483, no line gap.
constexpr float DEJAVU_UPEM = 2048.0f;

}  // namespace eng::test

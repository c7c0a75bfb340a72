// Fonts shared by the text tests: the system's DejaVu Sans, the CJK face of Noto Sans CJK and
// our own small variable font (tests/engine/text/data, made by make_test_fonts.py).
#pragma once

#include <cstdlib>
#include <string>

#include "engine/text/font.h"

namespace eng::test {

inline const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const char* NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

inline std::string data_path(const std::string& name) {
  const char* root = std::getenv("GLIM_ROOT");
  return std::string(root ? root : GLIM_ROOT_DIR) + "/tests/engine/text/data/" + name;
}

// DejaVu Sans: 2048 units per em, ascender 1901, descender -483, no line gap.
constexpr float DEJAVU_UPEM = 2048.0f;

}  // namespace eng::test

// Line breaking: text laid out into lines within a width, with a line limit and an ellipsis
// or a plain cut where it overruns. Breaks fall at spaces, after hyphens, between CJK
// characters (not before closing punctuation or small kana) and at hard line breaks.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font.h"

namespace eng {

enum class TextWrap { None, Word };
enum class TextOverrun { Clip, Ellipsis };
enum class TextAlign { Left, Center, Right };

struct LayoutOptions {
  float max_width = 0.0f;  // 0 = unlimited
  int max_lines = 0;       // 0 = unlimited
  TextWrap wrap = TextWrap::Word;
  TextOverrun overrun = TextOverrun::Clip;
  TextAlign align = TextAlign::Left;
  float line_spacing = 0.0f;  // extra space between lines, in the text's units
  TextOptions text;
};

struct TextLine {
  ShapedText run;
  float x = 0;         // left edge after alignment
  float baseline = 0;  // from the layout's top
  float width = 0;
  size_t byte_begin = 0, byte_end = 0;  // source range shown on this line
  bool ellipsis = false;
};

struct TextLayout {
  std::vector<TextLine> lines;
  glm::vec2 size{0.0f};   // width of the widest line (or max_width when aligned), height
  float line_height = 0;  // font height + line spacing
  FontMetrics metrics;
  bool truncated = false;  // text was left out (line limit or clip)
};

TextLayout layout_text(const Font& font, std::string_view text, float size,
                       const LayoutOptions& opt = {});

// Where a line may break: the indices i of code points that a line may start with (a break
// between text[i-1] and text[i]), in increasing order. Exposed for tests and text entry.
std::vector<size_t> line_break_opportunities(std::u32string_view text, std::string_view lang = "");

}  // namespace eng

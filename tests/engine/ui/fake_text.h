// A fixed-advance text service for layout tests: every code point is half the font size
// wide, a line is 1.25 x size high, and wrapping breaks at spaces. No font files needed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/ui/ui_text.h"

namespace eng::test {

class FixedText : public UiText {
 public:
  static float advance(float size) { return size * 0.5f; }
  static float line(float size) { return size * 1.25f; }

  FontMetrics metrics(const Font*, float size) override {
    FontMetrics m;
    m.ascent = size;
    m.descent = size * 0.25f;
    m.height = line(size);
    m.underline_position = size * 0.1f;
    m.underline_thickness = size * 0.05f;
    return m;
  }
  float width(const Font*, std::string_view text, float size, const TextOptions& o) override {
    // Letter spacing is added after every code point, the last included: "lines!" at size 20 with
    // spacing 2 is 6 x 12 = 72.
    return float(utf8_length(text)) * (advance(size) + o.letter_spacing);
  }
  ShapedText shape(const Font* f, std::string_view text, float size,
                   const TextOptions& o) override {
    ShapedText t;
    t.size = size;
    t.metrics = metrics(f, size);
    t.width = width(f, text, size, o);
    return t;
  }
  TextLayout layout(const Font* f, std::string_view text, float size,
                    const LayoutOptions& opt) override {
    TextLayout out;
    out.metrics = metrics(f, size);
    out.line_height = out.metrics.height + opt.line_spacing;
    float adv = advance(size) + opt.text.letter_spacing;
    auto w = [&](size_t a, size_t b) { return float(utf8_length(text.substr(a, b - a))) * adv; };
    std::vector<std::pair<size_t, size_t>> lines;  // byte ranges
    size_t start = 0;
    // One pass per paragraph. Empty text still yields one empty line, and so does a trailing
    // newline, so the height never drops to zero.
    while (true) {
      size_t nl = text.find('\n', start);
      size_t pend = nl == std::string_view::npos ? text.size() : nl;
      if (opt.wrap == TextWrap::Word && opt.max_width > 0) {
        // Greedy: extend the line word by word while it fits; spaces stay at line ends.
        size_t line_begin = start, line_end = start;
        size_t p = start;
        while (true) {
          size_t sp = text.find(' ', p);
          // A space beyond the newline belongs to a later paragraph, so the word is cut off at
          // pend.
          size_t word_end = (sp == std::string_view::npos || sp > pend) ? pend : sp;
          // The first test lets a word wider than max_width stand alone instead of pushing an
          // empty line before it. At advance 10 and width 100, "aaaa bbbb cccc" reaches 140 at its
          // third word, so bytes 0 to 9 are pushed and the next line begins at byte 10, leaving
          // out the space between.
          if (line_end > line_begin && w(line_begin, word_end) > opt.max_width) {
            lines.push_back({line_begin, line_end});
            line_begin = p;
          }
          line_end = word_end;
          if (word_end >= pend) break;
          p = word_end + 1;
        }
        lines.push_back({line_begin, line_end});
      } else {
        lines.push_back({start, pend});
      }
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    if (opt.max_lines > 0 && int(lines.size()) > opt.max_lines) {
      lines.resize(size_t(opt.max_lines));
      out.truncated = true;
    }
    float y = 0;
    for (auto [a, b] : lines) {
      TextLine tl;
      tl.byte_begin = a;
      tl.byte_end = b;
      tl.width = w(a, b);
      if (opt.max_width > 0 && tl.width > opt.max_width && opt.wrap == TextWrap::None) {
        tl.width = opt.max_width;
        tl.ellipsis = opt.overrun == TextOverrun::Ellipsis;
        out.truncated = true;
      }
      tl.baseline = y + out.metrics.ascent;
      out.size.x = std::max(out.size.x, tl.width);
      y += out.line_height;
      out.lines.push_back(tl);
    }
    // Spacing counts only between lines: two lines of 25 with spacing 4 give 2 x 29 - 4 = 54.
    out.size.y = lines.empty() ? 0.0f : float(lines.size()) * out.line_height - opt.line_spacing;
    return out;
  }
};

// Installs the fixed text for the life of a test fixture.
struct FixedTextScope {
  FixedText text;
  FixedTextScope() { set_ui_text(&text); }
  // The pointer is cleared before the text member is destroyed. It goes back to null and not to an
  // earlier service, so scopes must not be nested.
  ~FixedTextScope() { set_ui_text(nullptr); }
};

}  // namespace eng::test

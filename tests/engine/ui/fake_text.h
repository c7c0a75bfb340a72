// A fixed-advance text service for layout tests: every code point is half the font size
// wide, a line is 1.25 x size high, and wrapping breaks at spaces. No font files needed.
#pragma once

#include <string>
#include <string_view>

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
    return float(utf8_length(text)) * (advance(size) + o.letter_spacing);
  }
  TextLayout layout(const Font* f, std::string_view text, float size, const LayoutOptions& opt) override {
    TextLayout out;
    out.metrics = metrics(f, size);
    out.line_height = out.metrics.height + opt.line_spacing;
    float adv = advance(size) + opt.text.letter_spacing;
    std::vector<std::string> lines;
    // Hard breaks first, then words within the width.
    size_t start = 0;
    while (start <= text.size()) {
      size_t nl = text.find('\n', start);
      std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
      if (opt.wrap == TextWrap::Word && opt.max_width > 0) {
        std::string cur;
        size_t p = 0;
        while (p <= para.size()) {
          size_t sp = para.find(' ', p);
          std::string_view word = para.substr(p, sp == std::string_view::npos ? std::string_view::npos : sp - p);
          std::string trial = cur.empty() ? std::string(word) : cur + " " + std::string(word);
          if (!cur.empty() && float(utf8_length(trial)) * adv > opt.max_width) {
            lines.push_back(cur);
            cur = std::string(word);
          } else {
            cur = trial;
          }
          if (sp == std::string_view::npos) break;
          p = sp + 1;
        }
        lines.push_back(cur);
      } else {
        lines.emplace_back(para);
      }
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    if (opt.max_lines > 0 && int(lines.size()) > opt.max_lines) {
      lines.resize(size_t(opt.max_lines));
      out.truncated = true;
    }
    float y = 0;
    for (auto& l : lines) {
      TextLine tl;
      tl.width = float(utf8_length(l)) * adv;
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
    out.size.y = lines.empty() ? 0.0f : float(lines.size()) * out.line_height - opt.line_spacing;
    return out;
  }
};

// Installs the fixed text for the life of a test fixture.
struct FixedTextScope {
  FixedText text;
  FixedTextScope() { set_ui_text(&text); }
  ~FixedTextScope() { set_ui_text(nullptr); }
};

}  // namespace eng::test

/*
 * Turns text into positioned lines. Text is split at hard breaks, each paragraph is shaped once as
 * a whole, and wrapping slices the shaped glyphs instead of shaping each line again. The line
 * limit, ellipsis or plain cut follow, and alignment and baselines come last because they need the
 * final widths. Glyph clusters are byte offsets within their paragraph, while break opportunities
 * are code point indices, so the code converts between the two and adds the paragraph start to
 * reach the source text.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/utf8.h"

namespace eng {
namespace {

// Leaves out the no-break spaces U+00A0, U+2007 and U+202F, so lines do not wrap at them. The
// zero-width space U+200B counts, which lets text mark an invisible break.
bool is_space(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F || c == 0x200B;
}

// A break is allowed on either side of these characters unless the punctuation lists forbid it.
// Hangul is included, so Korean may break between syllables.
bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) ||  // radicals
         (c >= 0x3040 && c <= 0x30FF) ||  // hiragana, katakana
         (c >= 0x3100 && c <= 0x31FF) ||  // bopomofo, kana extensions
         (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x3000 && c <= 0x303F) ||  // CJK punctuation
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// Characters that must not start a line: closing punctuation, small kana, iteration marks.
bool no_break_before(char32_t c) {
  static constexpr char32_t LIST[] = {
      ')',    ']',    '}',    ',',    '.',    '!',    '?',    ':',    ';',    '%',    0x00BB,
      0x2019, 0x201D, 0x2026, 0x2025, 0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF09, 0xFF3D, 0xFF5D,
      0x300D, 0x300F, 0x3011, 0x3015, 0x3009, 0x300B, 0x3019, 0x3017, 0x301F, 0xFF01, 0xFF1F,
      0xFF1A, 0xFF1B, 0x30FB, 0x30FC, 0x309D, 0x309E, 0x30FD, 0x30FE, 0x3005, 0x303B, 0x301C,
      0xFF5E, 0x00B0, 0x2030, 0x2032, 0x2033, 0x2103, 0xFF05, 0x3041, 0x3043, 0x3045, 0x3047,
      0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3, 0x30A5,
      0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x31F0, 0x31F1,
      0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6, 0x31F7, 0x31F8, 0x31F9, 0x31FA, 0x31FB, 0x31FC,
      0x31FD, 0x31FE, 0x31FF, 0xFF67, 0xFF68, 0xFF69, 0xFF6A, 0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E,
      0xFF6F, 0xFF70, 0x00A0, 0x202F, 0x2060, 0xFEFF};
  // The extra range is combining marks, which must stay with their base letter.
  return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST) ||
         (c >= 0x0300 && c <= 0x036F);
}

// Characters that must not end a line: opening punctuation.
bool no_break_after(char32_t c) {
  // The last four entries, no-break spaces and joiners, are also in the list above, so they glue
  // the text on both sides.
  static constexpr char32_t LIST[] = {
      '(',    '[',    '{',    0x00AB, 0x2018, 0x201C, 0xFF08, 0xFF3B, 0xFF5B, 0x300C, 0x300E,
      0x3010, 0x3014, 0x3008, 0x300A, 0x3018, 0x3016, 0x301D, 0x00A0, 0x202F, 0x2060, 0xFEFF};
  return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST);
}

// Includes the soft hyphen U+00AD but not the non-breaking hyphen U+2011.
bool is_hyphen(char32_t c) {
  return c == '-' || c == 0x2010 || c == 0x2013 || c == 0x00AD;
}

bool is_letter_like(char32_t c) {
  // Beyond ASCII, everything from U+00C0 up to U+2000 counts as a letter, which covers accented
  // Latin, Greek and Cyrillic.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x00C0 && c < 0x2000);
}

struct Paragraph {
  size_t begin, end;  // bytes, without the line break
};

}  // namespace

// An index i in the result means a line may start at t[i]. The list is ascending and holds neither
// 0 nor t.size().
std::vector<size_t> line_break_opportunities(std::u32string_view t, std::string_view /*lang*/) {
  std::vector<size_t> out;
  for (size_t i = 1; i < t.size(); ++i) {
    char32_t prev = t[i - 1], c = t[i];
    // Tested first so that these bans win over the rules below. In a run of spaces only the end
    // breaks: "a  b" yields just 3.
    if (is_space(c) || no_break_before(c) || no_break_after(prev)) continue;
    if (c == '\n' || prev == '\n') continue;  // hard breaks are handled as paragraphs
    if (is_space(prev)) {
      out.push_back(i);
      continue;
    }
    if (is_hyphen(prev)) {
      // "well-known" breaks after the hyphen; "-5" or " - " does not.
      bool word_before = i >= 2 && is_letter_like(t[i - 2]);
      // In "well-known" this adds 5, the index of the "k".
      if (word_before && is_letter_like(c)) out.push_back(i);
      continue;
    }
    if (is_cjk(c) || is_cjk(prev)) {
      out.push_back(i);
      continue;
    }
  }
  return out;
}

TextLayout layout_text(const Font& font, std::string_view text, float size,
                       const LayoutOptions& opt) {
  TextLayout layout;
  layout.metrics = font.metrics(size);
  layout.line_height = layout.metrics.height + opt.line_spacing;
  // Zero stands for no width limit from here on, and negative widths are folded into it.
  const float max_w = opt.max_width > 0.0f ? opt.max_width : 0.0f;
  const bool wrap = opt.wrap == TextWrap::Word && max_w > 0.0f;

  // Paragraphs at hard line breaks ("\r\n", "\n", "\r").
  std::vector<Paragraph> paras;
  {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' || text[i] == '\r') {
        paras.push_back({start, i});
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    // Runs even after a final line break, so "a\n" gives two paragraphs and empty text gives one.
    paras.push_back({start, text.size()});
  }

  struct Pending {
    ShapedText run;
    size_t b, e;  // source bytes shown on the line
    size_t para;  // byte offset of its paragraph (glyph clusters count from there)
  };
  std::vector<Pending> lines;

  for (const Paragraph& para : paras) {
    std::string_view ptext = text.substr(para.begin, para.end - para.begin);
    // Shaping the whole paragraph keeps kerning and ligatures independent of where the lines fall.
    ShapedText run = font.shape(ptext, size, opt.text);
    if (!wrap) {
      lines.push_back({std::move(run), para.begin, para.end, para.begin});
      continue;
    }
    // Break opportunities as byte offsets within the paragraph.
    std::u32string cps;
    // Maps a code point index to its byte offset, the unit clusters use. In "é b" the break before
    // "b" is code point 2 but byte 3.
    std::vector<size_t> cp_bytes;
    for (size_t i = 0; i < ptext.size();) {
      char32_t c;
      size_t len = utf8_next(ptext, i, c);
      cps.push_back(c);
      cp_bytes.push_back(i);
      i += len;
    }
    std::vector<size_t> breaks_cp = line_break_opportunities(cps, opt.text.language);
    std::vector<bool> can_break(ptext.size() + 1, false);
    for (size_t k : breaks_cp) can_break[cp_bytes[k]] = true;
    std::vector<bool> space_at(ptext.size() + 1, false);
    for (size_t k = 0; k < cps.size(); ++k) space_at[cp_bytes[k]] = is_space(cps[k]);

    const auto& g = run.glyphs;
    size_t line_start = 0;  // glyph index
    while (line_start < g.size()) {
      // Skip spaces at the start of a wrapped line.
      if (line_start > 0)
        while (line_start < g.size() && space_at[g[line_start].cluster]) ++line_start;
      if (line_start >= g.size()) break;
      const float x0 = g[line_start].x;
      size_t best_break = 0;  // glyph index where the next line starts (0 = none)
      size_t end = line_start;
      while (end < g.size()) {
        const ShapedGlyph& gl = g[end];
        // Only the first glyph of a cluster may start a line. The check comes before the width
        // test, so a break right at the overflowing glyph still counts.
        if (end > line_start && can_break[gl.cluster] &&
            (end == 0 || g[end - 1].cluster != gl.cluster))
          best_break = end;
        // Measured from the line's first glyph, since positions in the run count from the
        // paragraph start.
        float right = gl.x + gl.advance - x0;
        // Spaces may hang past the edge.
        if (right > max_w + 1e-3f && !space_at[gl.cluster]) break;
        ++end;
      }
      size_t next;
      if (end >= g.size()) {
        next = g.size();
      } else if (best_break > line_start) {
        // With glyphs 10 wide and a limit of 50, "aaa bbb" overflows at glyph 5, and the last
        // break seen, glyph 4, starts the next line.
        next = best_break;
      } else {
        // One word wider than the line: cut it at the last whole cluster that fits.
        next = std::max(end, line_start + 1);
        while (next < g.size() && next > line_start + 1 && g[next].cluster == g[next - 1].cluster)
          --next;
        if (next == line_start) next = line_start + 1;
      }
      ShapedText part;
      part.size = run.size;
      part.metrics = run.metrics;
      // The whole face list is copied because each glyph refers to its face by index.
      part.faces = run.faces;
      float base = g[line_start].x;
      for (size_t k = line_start; k < next; ++k) {
        ShapedGlyph s = g[k];
        s.x -= base;
        part.glyphs.push_back(s);
      }
      // Width without trailing spaces.
      size_t last = next;
      while (last > line_start && space_at[g[last - 1].cluster]) --last;
      // Trailing spaces keep their glyphs but do not count, so they do not shift centred or
      // right-aligned lines.
      part.width = last > line_start ? g[last - 1].x + g[last - 1].advance - base : 0.0f;
      size_t b = para.begin + g[line_start].cluster;
      // The line's source range runs up to the next line's first glyph, so it includes trailing
      // spaces.
      size_t e = next < g.size() ? para.begin + g[next].cluster : para.end;
      lines.push_back({std::move(part), b, e, para.begin});
      line_start = next;
    }
    // An empty paragraph skipped the loop above; it still takes a line, so blank lines keep their
    // height.
    if (g.empty()) lines.push_back({std::move(run), para.begin, para.end, para.begin});
  }

  // Line limit.
  bool over_lines = opt.max_lines > 0 && int(lines.size()) > opt.max_lines;
  if (over_lines) {
    lines.resize(size_t(opt.max_lines));
    layout.truncated = true;
  }

  // Shortens a line and appends the ellipsis, returning whether it did so. `force` is for the last
  // kept line, which needs the ellipsis even when its own text fits.
  auto fit_ellipsis = [&](Pending& p, bool force) {
    ShapedText dots = font.shape("\u2026", size, opt.text);
    // Glyph 0 means the font has no ellipsis character, so three full stops replace it.
    bool has_dots = !dots.glyphs.empty() && dots.glyphs[0].glyph != 0;
    if (!has_dots) dots = font.shape("...", size, opt.text);
    // With a limit of 100 and dots 12 wide, the text itself may reach 88.
    float limit = max_w > 0.0f ? max_w - dots.width : 1e30f;
    auto& gl = p.run.glyphs;
    bool cut = force;
    // Drop glyphs (whole clusters) until the text plus the ellipsis fits, then trailing spaces.
    while (!gl.empty() && gl.back().x + gl.back().advance > limit + 1e-3f) {
      uint32_t cl = gl.back().cluster;
      while (!gl.empty() && gl.back().cluster == cl) gl.pop_back();
      cut = true;
    }
    if (!cut) return false;
    // Removes spaces before the dots, so "word " becomes "word…".
    while (!gl.empty() && gl.back().advance > 0.0f) {
      size_t off = p.para + gl.back().cluster;
      if (off < text.size() && (text[off] == ' ' || text[off] == '\t'))
        gl.pop_back();
      else
        break;
    }
    float x = gl.empty() ? 0.0f : gl.back().x + gl.back().advance;
    for (ShapedGlyph d : dots.glyphs) {
      // The dots were shaped separately and index their own face list. Each is mapped to the same
      // face in the line's list, which is extended if the face is absent.
      FaceInstance* f = dots.faces[d.face];
      auto it = std::find(p.run.faces.begin(), p.run.faces.end(), f);
      if (it == p.run.faces.end()) {
        p.run.faces.push_back(f);
        d.face = uint16_t(p.run.faces.size() - 1);
      } else {
        d.face = uint16_t(it - p.run.faces.begin());
      }
      d.x += x;
      // Points the dots at the end of the line's source range, counted from the paragraph like
      // other clusters.
      d.cluster = uint32_t(p.e - p.para);
      gl.push_back(d);
    }
    p.run.width = x + dots.width;
    return true;
  };

  for (size_t i = 0; i < lines.size(); ++i) {
    Pending& p = lines[i];
    bool last_kept = i + 1 == lines.size();
    // Mainly concerns unwrapped text; a wrapped line is too wide only when its first glyph alone
    // exceeds the limit.
    bool too_wide = max_w > 0.0f && p.run.width > max_w + 1e-3f;
    bool ellipsized = false;
    if (opt.overrun == TextOverrun::Ellipsis && ((last_kept && over_lines) || too_wide)) {
      ellipsized = fit_ellipsis(p, last_kept && over_lines);
      if (ellipsized) layout.truncated = true;
    } else if (too_wide) {
      // Plain cut: keep the glyphs that end inside the width.
      auto& gl = p.run.glyphs;
      while (!gl.empty() && gl.back().x + gl.back().advance > max_w + 1e-3f) gl.pop_back();
      p.run.width = gl.empty() ? 0.0f : gl.back().x + gl.back().advance;
      layout.truncated = true;
    }
    TextLine line;
    line.width = p.run.width;
    line.byte_begin = p.b;
    // Glyphs cut for width or an ellipsis do not shorten this range: it still covers their source
    // text.
    line.byte_end = p.e;
    line.ellipsis = ellipsized;
    line.run = std::move(p.run);
    layout.lines.push_back(std::move(line));
  }

  float widest = 0.0f;
  for (const TextLine& l : layout.lines) widest = std::max(widest, l.width);
  // Centred and right-aligned text uses the full given width; left-aligned or unlimited text
  // shrinks to its widest line.
  const float box_w = max_w > 0.0f && opt.align != TextAlign::Left ? max_w : widest;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    TextLine& l = layout.lines[i];
    // Rounds to half units: a 49.3 wide line in a box of 100 starts at 25.5 instead of 25.35.
    if (opt.align == TextAlign::Center)
      l.x = std::floor((box_w - l.width) * 0.5f * 2.0f + 0.5f) * 0.5f;
    else if (opt.align == TextAlign::Right)
      l.x = box_w - l.width;
    // With ascent 12 and line height 20, the baselines fall at 12, 32 and 52.
    l.baseline = layout.metrics.ascent + float(i) * layout.line_height;
  }
  size_t n = layout.lines.size();
  layout.size = glm::vec2(
      box_w, n == 0 ? 0.0f : float(n) * layout.metrics.height + float(n - 1) * opt.line_spacing);
  return layout;
}

}  // namespace eng

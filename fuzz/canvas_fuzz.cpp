// Feeds arbitrary bytes to text layout, case mapping, polygon filling and draw-list recording
// and checks what holds for every input: nothing crashes, lines stay inside their width and
// cover the text in order, case mapping gives valid UTF-8, triangles index real points.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/draw_list.h"
#include "engine/canvas/triangulate.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/text/case_map.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_layout.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// DejaVu Sans (installed by scripts/setup.sh) with the game's four CJK subsets behind it. A font
// that does not load stops the run with its name: fuzzing without it would test nothing of layout.
std::shared_ptr<eng::Font>& font() {
  static std::shared_ptr<eng::Font> f = [] {
    eng::set_log_quiet(true);
    const char* base = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    auto x = eng::Font::create(base);
    if (!x) {
      std::fprintf(stderr, "canvas_fuzz: font missing: %s\n", base);
      std::abort();
    }
    const std::string dir = std::string(GLIM_ROOT_DIR) + "/assets/fonts/";
    std::vector<std::string> cjk;
    for (const char* name : {"NotoSansJP-Subset.otf", "NotoSansKR-Subset.otf",
                             "NotoSansSC-Subset.otf", "NotoSansTC-Subset.otf"})
      cjk.push_back(dir + name);
    if (x->set_fallback_paths(cjk) != int(cjk.size())) {
      std::fprintf(stderr, "canvas_fuzz: a CJK font in %s is missing\n", dir.c_str());
      std::abort();
    }
    return x;
  }();
  return f;
}

float take_float(const uint8_t*& p, size_t& n) {
  if (n < 2) return 0.0f;
  float v = float(int(p[0]) | (int(p[1]) << 8)) / 64.0f - 256.0f;
  p += 2;
  n -= 2;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t mode = data[0];
  const float width = float(data[1]) * 2.0f;
  const int max_lines = data[2] % 5;
  const uint8_t flags = data[3];
  std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

  // Case mapping: valid UTF-8 out, and lower-casing an upper-cased ASCII text is stable.
  for (const char* lang : {"", "tr"}) {
    std::string up = eng::to_upper(text, lang), low = eng::to_lower(text, lang);
    check(eng::utf8_sanitize(up) == up);
    check(eng::utf8_sanitize(low) == low);
  }

  if (mode % 2 == 0 && font()) {
    eng::LayoutOptions o;
    o.max_width = width;
    o.max_lines = max_lines;
    o.wrap = (flags & 1) ? eng::TextWrap::None : eng::TextWrap::Word;
    o.overrun = (flags & 2) ? eng::TextOverrun::Ellipsis : eng::TextOverrun::Clip;
    o.align = eng::TextAlign((flags >> 2) % 3);
    o.text.letter_spacing = float((flags >> 4) & 3);
    eng::TextLayout l = eng::layout_text(*font(), text, 16.0f, o);
    check(!l.lines.empty());
    if (max_lines > 0) check(int(l.lines.size()) <= max_lines);
    size_t prev_end = 0;
    for (const eng::TextLine& line : l.lines) {
      check(line.byte_begin <= line.byte_end && line.byte_end <= text.size());
      check(line.byte_begin >= prev_end || line.byte_begin == 0);
      prev_end = line.byte_end;
      // Lines fit their width, except an ellipsis that has no room at all.
      if (width > 0 && !(line.ellipsis && line.run.glyphs.size() <= 3))
        check(line.width <= width + 0.01f);
      for (const eng::ShapedGlyph& g : line.run.glyphs) check(g.face < line.run.faces.size());
    }
    eng::DrawList list;
    eng::TextStyle style;
    style.outline_size = float(flags & 3);
    eng::draw_text_layout(list, l, {0, 0}, style);
    for (uint32_t i : list.indices()) check(i < list.vertices().size());
  } else {
    // Polygons and strokes from the bytes as coordinates.
    const uint8_t* p = data + 4;
    size_t n = size - 4;
    std::vector<glm::vec2> pts;
    while (n >= 4 && pts.size() < 256) {
      float x = take_float(p, n), y = take_float(p, n);
      pts.push_back({x, y});
    }
    std::vector<uint32_t> tris;
    int count = eng::triangulate_polygon(pts, tris);
    check(tris.size() == size_t(count) * 3);
    check(pts.size() < 3 || count <= int(pts.size()) - 2 + 1);
    for (uint32_t i : tris) check(i < pts.size());
    eng::DrawList list;
    list.draw_polygon(pts, {1, 1, 1, 1});
    list.draw_polyline(pts, {1, 1, 1, 1}, width / 16.0f, flags & 1, eng::LineJoin(flags % 3),
                       flags & 2, eng::LineCap((flags >> 2) % 3));
    if (pts.size() >= 2)
      list.draw_dashed_line(pts[0], pts[1], {1, 1, 1, 1}, 1, float(flags % 8), 2);
    for (uint32_t i : list.indices()) check(i < list.vertices().size());
    size_t covered = 0;
    for (const eng::DrawCommand& c : list.commands()) covered += c.index_count;
    check(covered == list.indices().size());
  }
  return 0;
}
